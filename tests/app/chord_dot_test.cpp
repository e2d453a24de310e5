// A dot clicked onto one note of a chord dots the chord: the notes of that
// voice all take a dot, so the chord plays as long as it reads and the next
// note of the staff starts after it.  One Ctrl+Z takes every dot back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/menu_commands.h"
#include "notation/symbol_classes.h"
#include "tests/app/music_input_fixture.h"

namespace {

using test::MusicInputTest;
using test::sNote;

class ChordDot : public MusicInputTest {
protected:
    enum class eMade { kFormatChords, kChordTool };

    // A column of quarters at the steps (top first) joined into a chord the
    // way the case says, and a quarter after it.  Answers the chord.
    NoteChordObject *Build(const std::vector<int32_t> &steps, eMade made) {
        std::vector<cPObjPoint *> column;
        for (const int32_t step : steps) column.push_back(Place(Note14::kClassId, StaffX(100), StaffY(step)));
        Place(Note14::kClassId, StaffX(170), StaffY(5));
        if (made == eMade::kFormatChords) {
            EXPECT_EQ(Command(kCmdFormatChords), RC_OK);
        } else {
            // Pressed on the lowest note and drawn straight up to the next.
            UseTool(NoteChordObject::kClassId);
            cPObjPoint *from = column.back(), *to = column[column.size() - 2];
            LeftDown(from->GetX(), from->GetY());
            for (int32_t y = from->GetY(); y != to->GetY(); MoveTo(from->GetX(), y)) y += to->GetY() > y ? 1 : -1;
            LeftUp(from->GetX(), to->GetY());
            Key(kKeyEscape);
        }
        Deselect();
        for (uint16_t i = 0; i < staff->GetChildSlots(); ++i)
            if (auto *chord = dynamic_cast<NoteChordObject *>(staff->GetChild(i))) return chord;
        return nullptr;
    }
    // The chord's notes themselves, top first, inside the signs they wear.
    static std::vector<cPObjPoint *> NotesOf(NoteChordObject *chord) {
        std::vector<cPObjPoint *> notes;
        for (uint16_t i = 0; i < chord->GetChildSlots(); ++i) {
            cPObjPoint *inner = chord->GetChild(i);
            while (auto *sign = dynamic_cast<SingleOwnerObject *>(inner)) inner = sign->GetAttached();
            if (inner) notes.push_back(inner);
        }
        return notes;
    }
    static int32_t DotsIn(cPObjOwnBase *owner) {
        int32_t dots = 0;
        for (uint16_t i = 0; i < owner->GetChildSlots(); ++i) {
            cPObjPoint *c = owner->GetChild(i);
            if (!c) continue;
            if (dynamic_cast<ArticDotObject *>(c)) ++dots;
            if (c->IsOwner()) dots += DotsIn(static_cast<cPObjOwnBase *>(c));
        }
        return dots;
    }
    // The dot tool clicked onto the note's head.
    void DotOn(cPObjPoint *note) { Place(ArticDotObject::kClassId, note->GetX() + 2, note->GetY()); }
};

// Chords of two and of three, made by Format > Chords and by the chord
// tool, each note dotted in turn: every note of the chord plays a dotted
// quarter, the quarter after it starts when the chord ends, and one Ctrl+Z,
// after a save, gives back the chord undotted.
TEST_F(ChordDot, ADotOnAnyNoteOfAChordDotsEveryNoteAndOneCtrlZTakesThemBack) {
    const struct {
        const char *name;
        std::vector<int32_t> steps;
        eMade made;
    } kChords[] = {
        {"two notes by Format > Chords", {4, 6}, eMade::kFormatChords},
        {"three notes by Format > Chords", {2, 4, 6}, eMade::kFormatChords},
        {"two notes by the chord tool", {4, 6}, eMade::kChordTool},
    };
    for (const auto &c : kChords)
        for (size_t dotted = 0; dotted < c.steps.size(); ++dotted) {
            SCOPED_TRACE(std::string(c.name) + ", note " + std::to_string(dotted) + " dotted");
            Deselect();
            staff->Clear(0);
            EditSession().undo->Clear();
            NoteChordObject *chord = Build(c.steps, c.made);
            ASSERT_NE(chord, nullptr);
            std::vector<cPObjPoint *> notes = NotesOf(chord);
            ASSERT_EQ(notes.size(), c.steps.size()) << "the column is one chord";
            const std::vector<sNote> undotted = Notes();
            ASSERT_EQ(undotted.size(), c.steps.size() + 1);
            ASSERT_EQ(undotted.back().start, 480);

            DotOn(notes[dotted]);
            EXPECT_EQ(DotsIn(chord), int32_t(c.steps.size())) << "every head of the chord carries a dot";
            const std::vector<sNote> played = Notes();
            ASSERT_EQ(played.size(), undotted.size());
            for (const sNote &n : played) {
                if (n.pitch == undotted.back().pitch && n.start != 0) {
                    EXPECT_EQ(n.start, 720) << "the quarter after the chord waits for its dotted length";
                } else {
                    EXPECT_EQ(n.start, 0);
                    EXPECT_EQ(n.duration, 720) << "pitch " << n.pitch;
                }
            }

            // A save between the dot and Ctrl+Z.
            ASSERT_EQ(win->SaveScore((folder + u"dotted.pmr").c_str()), RC_OK);
            Undo();
            EXPECT_EQ(Notes(), undotted);
            EXPECT_EQ(DotsIn(staff), 0);
        }
}

// In a chord of two voices the dot keeps to the voice of the note it was
// clicked on: the half note below the quarters keeps its length.
TEST_F(ChordDot, ADotInAChordOfTwoVoicesDotsOnlyItsOwnVoice) {
    Place(Note14Up::kClassId, StaffX(100), StaffY(2));
    Place(Note14Up::kClassId, StaffX(100), StaffY(4));
    Place(Note12::kClassId, StaffX(100), StaffY(9));
    Place(Note14::kClassId, StaffX(200), StaffY(5));
    ASSERT_EQ(Command(kCmdFormatChords), RC_OK);
    Deselect();
    NoteChordObject *chord = nullptr;
    for (uint16_t i = 0; i < staff->GetChildSlots() && !chord; ++i)
        chord = dynamic_cast<NoteChordObject *>(staff->GetChild(i));
    ASSERT_NE(chord, nullptr);
    const std::vector<cPObjPoint *> notes = NotesOf(chord);
    ASSERT_EQ(notes.size(), 3u) << "one chord of two voices";
    cPObjPoint *quarter = nullptr;
    for (cPObjPoint *n : notes)
        if (n->GetTypeId() == Note14Up::kClassId) quarter = n;
    ASSERT_NE(quarter, nullptr);
    DotOn(quarter);
    EXPECT_EQ(DotsIn(chord), 2);
    int32_t halves = 0, dottedQuarters = 0;
    for (const sNote &n : Notes()) {
        if (n.start != 0) continue;
        halves += n.duration == 960;
        dottedQuarters += n.duration == 720;
    }
    EXPECT_EQ(halves, 1);
    EXPECT_EQ(dottedQuarters, 2);
}

}  // namespace
