// Format > Chords and Format > Stems on chords built with the tools: a
// chord of two voices holding a tied note of the other voice between its
// outer notes keeps its stems when they are reversed, and a chord that
// takes a note beginning a two-ended symbol, moving it onto its stem,
// leaves the score as a save and reopen reads it.  Each command runs under
// the window's guard, which must find the music kept and let it stand.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "document/guarded_edit.h"
#include "document/music_base.h"
#include "document/music_commands.h"
#include "foundation/text_util.h"
#include "notation/symbol_classes.h"
#include "tests/staves/note_values.h"
#include "tests/staves/staff_fixture.h"
#include "tests/support/tool_built_scores.h"
#include "tests/test_support.h"

namespace chord_format_keeps_music {

using namespace test::notes;

class ChordFormatKeepsMusic : public test::TrebleStaffTest {
protected:
    void SetUp() override {
        TrebleStaffTest::SetUp();
        folder = test::MakeTempFolder("chord_format");
    }
    void TearDown() override {
        test::RemoveTree(folder);
        EditSession().commandTakenBack = false;
        TrebleStaffTest::TearDown();
    }

    // An empty score with a treble staff, where each case starts: a case
    // ends with the score opened from its saved file.
    void NewStaff() {
        root->Clear(0);
        staff = AddTrebleStaffAt(kTop);
    }
    // A two-ended tool pressed on the first note and dragged over the
    // others, as the score window sends it.
    void Drag(int16_t tool, const std::vector<cPObjPoint *> &over) { test::cScoreHand(*root, *window).Drag(tool, over); }

    // The command as the window sends it: under the guard, which answers
    // whether it stood.
    eEditEnd Guarded(const std::function<void()> &command) {
        return cGuardedEdit::Run(*root, cMusicRule::Same(), command, eUndoStep::kFreshList);
    }
    eEditEnd Chords() { return Guarded([this] { cMusicBase::MakeChords(root.get(), nullptr); }); }
    eEditEnd StemsReversed() { return Guarded([this] { cMusicBase::SetStems(root.get(), 1, nullptr); }); }

    // The chords of the staff, in its order.
    std::vector<NoteChordObject *> ChordsIn(cPObjOwnBase &owner) {
        std::vector<NoteChordObject *> chords;
        for (uint16_t i = 0; i < owner.GetChildSlots(); ++i) {
            cPObjPoint *child = owner.GetChild(i);
            if (auto *chord = dynamic_cast<NoteChordObject *>(child)) chords.push_back(chord);
            if (cPObjOwnBase *inner = child && !dynamic_cast<NoteChordObject *>(child) ? AsOwner(child) : nullptr)
                for (NoteChordObject *held : ChordsIn(*inner)) chords.push_back(held);
        }
        return chords;
    }
    // Each member's stem, from the top head down: "u" up, "d" down.
    static std::string Stems(NoteChordObject &chord) {
        std::vector<cMusicBase *> members;
        for (uint16_t i = 0; i < chord.GetChildCount(); ++i) members.push_back(AsMusic(chord.GetChild(i)));
        std::stable_sort(members.begin(), members.end(), [](cMusicBase *a, cMusicBase *b) {
            return a && b && a->GetHeadY() < b->GetHeadY();
        });
        std::string stems;
        for (cMusicBase *member : members) stems += member ? (member->IsStemUp() ? "u" : "d") : "?";
        return stems;
    }

    // Saved in both forms and opened from each: it plays as `played` and
    // holds the symbols it was saved with.  Under ASSERT_NO_FATAL_FAILURE.
    void ExpectReopensAsSaved(const std::vector<std::string> &played) {
        SavedScore saved;
        ASSERT_NO_FATAL_FAILURE(SaveInBothForms(folder, u"chord", &saved));
        for (const std::u16string &path : {saved.text, saved.file}) {
            root->Clear(0);
            ASSERT_EQ(root->LoadFile(path.c_str()), 0);
            EXPECT_EQ(SortedCsvRows(), played) << "saved and opened from " << ToUtf8(path);
            EXPECT_EQ(Symbols(), saved.symbols) << "saved and opened from " << ToUtf8(path);
        }
    }

    std::u16string folder;
};

// ---- A tied note of the other voice inside a chord, stems reversed ----------------------

// Where the tie of the middle note runs: from a note before the chord into
// it, from it to a note after the chord, or both.
enum class eTie { kInto, kOutOf, kThrough };

struct sVoiceCase {
    const char *name;
    eTie tie;
    bool beamed;   // the upper outer note inside a beam of its voice
    bool outerUp;  // the outer notes' stems; the tied note's point the other way
};

const sVoiceCase kVoiceCases[] = {
    {"tie into the chord, outer stems up", eTie::kInto, false, true},
    {"tie into the chord, outer stems down", eTie::kInto, false, false},
    {"tie out of the chord, outer stems up", eTie::kOutOf, false, true},
    {"tie out of the chord, outer stems down", eTie::kOutOf, false, false},
    {"tie through the chord, outer stems up", eTie::kThrough, false, true},
    {"tie through the chord, outer stems down", eTie::kThrough, false, false},
    {"tie into the chord under a beam, outer stems up", eTie::kInto, true, true},
    {"tie into the chord under a beam, outer stems down", eTie::kInto, true, false},
    {"tie out of the chord under a beam, outer stems up", eTie::kOutOf, true, true},
    {"tie through the chord under a beam, outer stems down", eTie::kThrough, true, false},
};

// A chord of two voices: two notes of one voice two steps either side of a
// note of the other, which is tied to a note of its own voice before the
// chord, after it, or both.  The tied note stands a unit right of the
// others, after them in the list, so that Chords meets it between them
// (met below a note with its stem down, a note with its stem up stays
// out).  Under a beam, the notes are eighths and the upper outer note
// stands inside a beam of its voice, with a note before and after it,
// before Format > Chords joins the column, as Beams leaves them.  Stems
// reversed turns the tie's notes outside the chord, and with the tie its
// note in the chord, first where the tie comes in; the chord must still
// read itself as two voices and keep its stems.
TEST_F(ChordFormatKeepsMusic, StemsReversedKeepTheStemsOfAChordHoldingATiedNoteOfTheOtherVoice) {
    for (const sVoiceCase &c : kVoiceCases) [&] {
        SCOPED_TRACE(c.name);
        NewStaff();
        const int16_t outer = c.beamed ? (c.outerUp ? kEighthUp : kEighth) : (c.outerUp ? kQuarterUp : kQuarter);
        const int16_t inner = c.beamed ? (c.outerUp ? kEighth : kEighthUp) : (c.outerUp ? kQuarter : kQuarterUp);
        cPObjPoint *before = Note(inner, 100, 5);
        cPObjPoint *top = Note(outer, 160, 2);
        cPObjPoint *tied = Note(inner, 161, 5);
        Note(outer, 160, 8);
        cPObjPoint *after = Note(inner, 250, 5);
        if (c.beamed) Drag(cBeam::kClassId, {Note(outer, 130, 3), top, Note(outer, 190, 3)});
        if (c.tie != eTie::kOutOf) Drag(cTieBeg::kClassId, {before, tied});
        if (c.tie != eTie::kInto) Drag(cTieBeg::kClassId, {tied, after});
        const std::vector<std::string> played = SortedCsvRows();
        ASSERT_EQ(Chords(), eEditEnd::kDone);
        std::vector<NoteChordObject *> chords = ChordsIn(*staff);
        ASSERT_EQ(chords.size(), 1u) << "the column is a chord";
        ASSERT_EQ(chords[0]->GetChildCount(), 3u) << "of both voices";
        const std::string stems = Stems(*chords[0]);
        ASSERT_EQ(stems, c.outerUp ? "udu" : "dud") << "the tied note stands in the other voice";
        EXPECT_EQ(SortedCsvRows(), played) << "after Chords";

        EXPECT_EQ(StemsReversed(), eEditEnd::kDone) << "Stems reversed was taken back";
        chords = ChordsIn(*staff);
        ASSERT_EQ(chords.size(), 1u);
        EXPECT_EQ(Stems(*chords[0]), stems) << "a chord of two voices keeps its stems";
        EXPECT_EQ(SortedCsvRows(), played) << "after Stems reversed";
        ExpectReopensAsSaved(played);
    }();
}

// ---- A chord taking a note that begins a two-ended symbol --------------------------------

// Every two-ended symbol whose begin a note holds when Chords takes it:
// the tool dragged over the note and the notes after it, of their value.
// (A grace note's begin holds its own small note, which no chord takes;
// the main note holds only the group's end.)
struct sBeginKind {
    const char *name;
    int16_t tool;
    bool eighths;  // the notes' value: eighths, else quarters
    int32_t count;
};

const sBeginKind kBeginKinds[] = {
    {"tie", cTieBeg::kClassId, false, 2},
    {"beam", cBeam::kClassId, true, 3},
    {"tuplet", cTupletBeg::kClassId, true, 3},
};

// A column of two notes whose stems stand on the heads' two sides: the
// chord's stem is its first note's, and the other note, which begins the
// symbol, comes onto it a head's width from where it stood.  The stems
// down below stems up, and stems up above stems down (that note a unit to
// the right, after the other in the list, so that it is the one to move).
// After Chords the score reads as the file saved from it reads opened
// again, in both forms, and plays as before.
TEST_F(ChordFormatKeepsMusic, ChordsTakingTheNoteThatBeginsATwoEndedSymbolLeaveTheScoreAsReopeningReadsIt) {
    for (const sBeginKind &kind : kBeginKinds) {
        for (const bool beginUp : {false, true}) [&] {
            SCOPED_TRACE(testing::Message() << kind.name << (beginUp ? ", stem up above" : ", stem down below"));
            NewStaff();
            const int16_t up = kind.eighths ? kEighthUp : kQuarterUp, down = kind.eighths ? kEighth : kQuarter;
            const int16_t value = beginUp ? up : down;
            Note(beginUp ? down : up, 100, beginUp ? 8 : 2);
            std::vector<cPObjPoint *> over{Note(value, beginUp ? 101 : 100, beginUp ? 3 : 7)};
            for (int32_t i = 1; i < kind.count; ++i) over.push_back(Note(value, 100 + 40 * i, beginUp ? 3 : 7));
            Drag(kind.tool, over);
            ASSERT_NE(over[0]->FindOwner(kind.tool, 0), nullptr) << "the note holds the begin";
            const int32_t stoodAt = over[0]->GetX();
            const std::vector<std::string> played = SortedCsvRows();
            ASSERT_EQ(Chords(), eEditEnd::kDone);
            std::vector<NoteChordObject *> chords = ChordsIn(*staff);
            ASSERT_EQ(chords.size(), 1u) << "the column is a chord";
            ASSERT_EQ(chords[0]->GetChildCount(), 2u);
            EXPECT_NE(over[0]->GetX(), stoodAt) << "the begin's note came onto the chord's stem";
            EXPECT_EQ(SortedCsvRows(), played) << "after Chords";
            ExpectReopensAsSaved(played);
        }();
    }
}

}  // namespace chord_format_keeps_music
