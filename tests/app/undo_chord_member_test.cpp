// One note of a chord deleted and given back with one Ctrl+Z, the chord in a
// tie, a beam or a tuplet: the text form is as it was, the note back in its
// place among the chord's notes.  A tie's begin stands a line below its note
// there, at the height of the next note down, so the two sort alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/menu_commands.h"
#include "notation/symbol_classes.h"
#include "tests/app/music_input_fixture.h"
#include "tests/support/tool_built_scores.h"

namespace {

using test::MusicInputTest;

class UndoChordMember : public MusicInputTest {
protected:
    enum class eHolder { kTieOnTop, kTieOnEach, kBeam, kTuplet };

    // The symbol tree of the text form.
    std::string TreeNow() { return Tree(TextExport()); }
    // Columns of notes a third apart (top first), joined into chords by
    // Format > Chords after the holder is drawn over them.  Answers the
    // first column's notes.
    std::vector<cPObjPoint *> Build(size_t notes, eHolder holder) {
        const bool quarters = holder == eHolder::kTieOnTop || holder == eHolder::kTieOnEach;
        const int16_t value = quarters ? Note14::kClassId : Note18::kClassId;
        const size_t columns = holder == eHolder::kTuplet ? 3 : 2;
        std::vector<std::vector<cPObjPoint *>> column(columns);
        for (size_t c = 0; c < columns; ++c)
            for (size_t i = 0; i < notes; ++i)
                column[c].push_back(Place(value, StaffX(100 + 60 * int32_t(c)), StaffY(3 + 2 * int32_t(i))));
        Place(Note14::kClassId, StaffX(300), StaffY(5));
        test::cScoreHand hand(*score, *win);
        switch (holder) {
        case eHolder::kTieOnTop: hand.Drag(cTieBeg::kClassId, {column[0][0], column[1][0]}); break;
        case eHolder::kTieOnEach:
            for (size_t i = 0; i < notes; ++i) hand.Drag(cTieBeg::kClassId, {column[0][i], column[1][i]});
            break;
        case eHolder::kBeam: hand.Drag(cBeam::kClassId, {column[0][0], column[1][0]}); break;
        case eHolder::kTuplet: hand.Drag(cTupletBeg::kClassId, {column[0][0], column[1][0], column[2][0]}); break;
        }
        Deselect();
        EXPECT_EQ(Command(kCmdFormatChords), RC_OK);
        Deselect();
        return column[0];
    }
};

// Each note of the first chord, of two and of three, tied (the top note or
// every note), beamed or in a triplet: deleted, the score saved, and one
// Ctrl+Z gives back the text form and the notes as they were.
TEST_F(UndoChordMember, EachNoteOfATiedBeamedOrTupletedChordComesBackInItsPlace) {
    const struct {
        const char *name;
        eHolder holder;
    } kHolders[] = {
        {"the top note tied", eHolder::kTieOnTop},
        {"every note tied", eHolder::kTieOnEach},
        {"beamed", eHolder::kBeam},
        {"in a triplet", eHolder::kTuplet},
    };
    for (const auto &h : kHolders)
        for (const size_t notes : {size_t(2), size_t(3)})
            for (size_t deleted = 0; deleted < notes; ++deleted) {
                SCOPED_TRACE(std::string(h.name) + ", chord of " + std::to_string(notes) + ", note " +
                             std::to_string(deleted) + " deleted");
                Deselect();
                staff->Clear(0);
                EditSession().undo->Clear();
                const std::vector<cPObjPoint *> first = Build(notes, h.holder);
                ASSERT_NE(first[deleted]->FindOwner(NoteChordObject::kClassId, 0), nullptr) << "the column is a chord";
                const std::string csv = Csv(), text = TreeNow();
                Pick(first[deleted]);
                ASSERT_EQ(Command(kCmdDelete), RC_OK);
                ASSERT_NE(TreeNow(), text) << "nothing was deleted";
                ASSERT_EQ(win->SaveScore((folder + u"deleted.pmr").c_str()), RC_OK);
                Undo();
                EXPECT_EQ(Csv(), csv);
                EXPECT_EQ(TreeNow(), text);
            }
}

}  // namespace
