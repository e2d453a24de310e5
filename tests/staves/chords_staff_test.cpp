// Chords on a real staff: Format > Chords joins the notes of one column, the
// chord takes only notes that fit its one or two voices, removing a note of
// two takes the chord, a member dragged sideways takes the chord along, two
// voices keep their stems under Format > Stems, the far end dragged in
// resize mode collects a note, old files stored the chord's left edge, the
// members play together, and the stem drawn joins every head.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/music_commands.h"
#include "platform/op_sys_base.h"
#include "tests/midi/memory_file.h"
#include "tests/staves/note_values.h"
#include "tests/staves/staff_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_music_track.h"
#include "ui/graph_dvc.h"

namespace {

using namespace test::notes;

class ChordsOnStaff : public test::TrebleStaffTest {
protected:
    void SetUp() override {
        TrebleStaffTest::SetUp();
        EditSession().selected = nullptr;
        savedMode = EditSession().editMode;
    }
    void TearDown() override {
        EditSession().editMode = savedMode;
        TrebleStaffTest::TearDown();
    }

    // Notes of the classes at the steps, all at x, joined by Format > Chords;
    // the chord that holds them (null, and a failure, without one).
    NoteChordObject *ChordOf(std::vector<std::pair<int16_t, int32_t>> notes, int32_t px = 100) {
        for (const auto &[id, step] : notes) Note(id, px, step);
        cMusicBase::MakeChords(root.get(), nullptr);
        NoteChordObject *chord = FirstChord();
        EXPECT_NE(chord, nullptr);
        if (chord) {
            EXPECT_EQ(chord->GetChildCount(), notes.size());
        }
        return chord;
    }

    NoteChordObject *FirstChord() {
        for (uint16_t i = 0; i < staff->GetChildSlots(); ++i)
            if (auto *chord = dynamic_cast<NoteChordObject *>(staff->GetChild(i))) return chord;
        return nullptr;
    }

    // The staff's members in order: "n" a loose note, "|" a bar line,
    // "c<members>" a chord.
    std::string Layout() {
        std::string text;
        for (uint16_t i = 0; i < staff->GetChildSlots(); ++i) {
            cPObjPoint *c = staff->GetChild(i);
            if (!c) continue;
            if (!text.empty()) text += ' ';
            if (auto *chord = dynamic_cast<NoteChordObject *>(c))
                text += "c" + std::to_string(chord->GetChildCount());
            else if (c->GetTypeFlags(0) & kTypeBar)
                text += "|";
            else if (c->GetTypeFlags(0) & kTypeNote)
                text += "n";
            else
                text += "?";
        }
        return text;
    }

    // The notes the played score sounds: "pitch start duration" each, in
    // the order sent.
    std::vector<std::string> Played() {
        test::cRecordingMusicTrack player;
        cMusicBase::ExportMidi(root.get(), &player, nullptr, nullptr);
        return player.Notes();
    }

    // A note of the class at the step, outside the score: what a chord is
    // offered.
    std::unique_ptr<cPObjPoint> Loose(int16_t id, int32_t step, int32_t px = 100) {
        std::unique_ptr<cPObjPoint> note(cPObjBase::NewById(id));
        EXPECT_NE(note, nullptr) << id;
        if (note) note->SetPosition(px, StepY(step));
        return note;
    }

    uint32_t savedMode = 0;
};

struct sOffer {
    const char *what;
    int16_t id;
    int32_t step;
    bool taken;
};

void ExpectOffers(NoteChordObject *chord, const std::vector<sOffer> &offers,
                  const std::function<std::unique_ptr<cPObjPoint>(int16_t, int32_t)> &make) {
    for (const sOffer &o : offers) {
        SCOPED_TRACE(o.what);
        std::unique_ptr<cPObjPoint> note = make(o.id, o.step);
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(chord->AcceptsChild(note.get(), kAcceptMember), o.taken ? note.get() : nullptr);
    }
}

// ---- Which notes a chord takes -------------------------------------------------------

TEST_F(ChordsOnStaff, TwoStemUpQuartersTakeTheirVoiceAboveAndAStemDownVoiceBelow) {
    NoteChordObject *chord = ChordOf({{kQuarterUp, 4}, {kQuarterUp, 6}});
    ASSERT_NE(chord, nullptr);
    EXPECT_EQ(Layout(), "c2");
    const auto make = [this](int16_t id, int32_t step) { return Loose(id, step); };
    // One voice of stem-up quarters: above only its own kind; below a lower
    // voice of stems down may start, of any value but the whole.
    ExpectOffers(chord, {
                            {"stem-up quarter above", kQuarterUp, 2, true},
                            {"stem-up half above", kHalfUp, 2, false},
                            {"stem-down quarter above", kQuarter, 2, false},
                            {"stem-up eighth above", kEighthUp, 2, false},
                            {"stem-up quarter below", kQuarterUp, 8, true},
                            {"stem-up half below", kHalfUp, 8, false},
                            {"stem-down quarter below", kQuarter, 8, true},
                            {"stem-down half below", kHalf, 8, true},
                            {"stem-down quarter between", kQuarter, 5, true},
                            {"stem-up half between", kHalfUp, 5, false},
                            {"whole note above", kWhole, 2, false},
                            {"whole note below", kWhole, 8, false},
                            {"whole note between", kWhole, 5, false},
                        },
                 make);
    // Its own member and another chord are never taken.
    EXPECT_EQ(chord->AcceptsChild(chord->GetChild(0), kAcceptMember), nullptr);
    std::unique_ptr<cPObjPoint> other(cPObjBase::NewById(NoteChordObject::kClassId));
    EXPECT_EQ(chord->AcceptsChild(other.get(), kAcceptMember), nullptr);

    // A stem-down half below opens the lower voice, its stem on the chord's.
    cPObjPoint *lower = Note(kHalf, 100, 9);
    ASSERT_EQ(chord->AcceptsChild(lower, kAcceptMember), lower);
    ASSERT_TRUE(chord->InsertChild(lower->Detach(0)));
    EXPECT_EQ(chord->GetChildCount(), 3);
    EXPECT_EQ(chord->GetChild(2), lower);
    EXPECT_EQ(lower->GetStemXAtFlip(), chord->GetX());
    // Now further notes below must be stem-down halves, above stem-up
    // quarters; between, either value.
    ExpectOffers(chord, {
                            {"stem-down half below", kHalf, 11, true},
                            {"stem-down quarter below", kQuarter, 11, false},
                            {"stem-up half below", kHalfUp, 11, false},
                            {"stem-up quarter above", kQuarterUp, 2, true},
                            {"stem-up half above", kHalfUp, 2, false},
                            {"stem-down quarter above", kQuarter, 2, false},
                            {"quarter between", kQuarter, 7, true},
                            {"half between", kHalfUp, 7, true},
                            {"eighth between", kEighth, 7, false},
                            {"whole note below", kWhole, 11, false},
                        },
                 make);
}

TEST_F(ChordsOnStaff, FormatChordsJoinsOneColumnOfOneMeasureAndNeverAWholeNote) {
    const struct {
        const char *name;
        std::vector<std::pair<int16_t, int32_t>> column;  // at x 100
        const char *layout;
    } cases[] = {
        {"a whole note stays out", {{kQuarter, 4}, {kQuarter, 6}, {kWhole, 8}}, "c2 n"},
        {"a whole note alone keeps no chord", {{kQuarter, 4}, {kWhole, 8}}, "n n"},
        {"another value of one voice stays out", {{kEighth, 4}, {kQuarter, 8}}, "n n"},
        {"two voices", {{kQuarterUp, 4}, {kHalf, 8}}, "c2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        staff->Clear(0);
        for (const auto &[id, step] : c.column) Note(id, 100, step);
        cMusicBase::MakeChords(root.get(), nullptr);
        EXPECT_EQ(Layout(), c.layout);
    }
}

TEST_F(ChordsOnStaff, ChordsNeverJoinNotesOfTwoMeasures) {
    // The last note of a measure and the first of the next stand so close
    // that each head lies in the other's column.
    Note(kQuarter, 100, 4);
    Note(kQuarter, 100, 6);
    cPObjPoint *before = Note(kQuarter, 150, 4);
    PutOn(staff, Bar::kClassId, 152, kTop);
    cPObjPoint *after = Note(kQuarter, 154, 6);
    ASSERT_TRUE(group_building::InColumnOf(after, before));
    cMusicBase::MakeChords(root.get(), nullptr);
    EXPECT_EQ(Layout(), "c2 n | n");
    EXPECT_EQ(before->FindOwner(0, 0), staff);
    EXPECT_EQ(after->FindOwner(0, 0), staff);
}

// ---- Removing, moving, stems ----------------------------------------------------------

TEST_F(ChordsOnStaff, RemovingANoteOfTwoTakesTheChordOfThreeTheNote) {
    NoteChordObject *chord = ChordOf({{kQuarter, 4}, {kQuarter, 6}, {kQuarter, 8}});
    ASSERT_NE(chord, nullptr);
    cPObjPoint *top = chord->GetChild(0);
    EXPECT_EQ(chord->GetRemovalTarget(top), top);
    delete top->Detach(0);
    ASSERT_EQ(Layout(), "c2");
    cPObjPoint *middle = chord->GetChild(0);
    cPObjPoint *bottom = chord->GetChild(1);
    EXPECT_EQ(chord->GetRemovalTarget(middle), chord);
    EXPECT_EQ(chord->GetRemovalTarget(bottom), chord);
    // The chord goes, the other note stays in its place.
    delete middle->Detach(0);
    EXPECT_EQ(Layout(), "n");
    EXPECT_EQ(staff->GetChild(0), bottom);
    EXPECT_EQ(bottom->FindOwner(0, 0), staff);
}

TEST_F(ChordsOnStaff, DeletingANoteOfTwoIsUndoneInTwoSteps) {
    NoteChordObject *chord = ChordOf({{kQuarter, 4}, {kQuarter, 6}});
    ASSERT_NE(chord, nullptr);
    ASSERT_NE(EditSession().undo, nullptr);
    EditSession().undo->Clear();
    cPObjPoint *top = chord->GetChild(0);
    cPObjPoint *bottom = chord->GetChild(1);
    EXPECT_EQ(top->Detach(1), top);
    EXPECT_EQ(Layout(), "n");
    EXPECT_EQ(bottom->FindOwner(0, 0), staff);
    // The note comes back first, then the chord around both.
    ASSERT_EQ(EditSession().undo->GetRecordCount(), 2);
    EditSession().undo->Undo();
    EXPECT_EQ(Layout(), "n n");
    EditSession().undo->Undo();
    ASSERT_EQ(Layout(), "c2");
    EXPECT_EQ(top->FindOwner(0, 0), chord);
    EXPECT_EQ(bottom->FindOwner(0, 0), chord);
}

TEST_F(ChordsOnStaff, AMemberDraggedSidewaysMovesTheChordUpOrDownOnlyItself) {
    NoteChordObject *chord = ChordOf({{kQuarter, 4}, {kQuarter, 6}, {kQuarter, 8}});
    ASSERT_NE(chord, nullptr);
    std::vector<int32_t> xs;
    for (uint16_t i = 0; i < 3; ++i) xs.push_back(chord->GetChild(i)->GetX());
    const int32_t chordX = chord->GetX();
    EditSession().editMode = kEditMove;
    chord->GetChild(1)->MoveBy(10, 0);
    for (uint16_t i = 0; i < 3; ++i) EXPECT_EQ(chord->GetChild(i)->GetX(), xs[i] + 10) << i;
    EXPECT_EQ(chord->GetX(), chordX + 10);

    // A step up: the top note alone, and the chord's extent.
    EditSession().editMode = kEditResize;
    cPObjPoint *top = chord->GetChild(0);
    top->MoveBy(0, -half);
    EXPECT_EQ(top->GetY(), StepY(3));
    EXPECT_EQ(chord->GetChild(1)->GetY(), StepY(6));
    EXPECT_EQ(chord->GetChild(2)->GetY(), StepY(8));
    EXPECT_EQ(chord->GetY(), StepY(3));
    EXPECT_EQ(chord->GetSizeHeight(), StepY(8) - StepY(3));
    EXPECT_EQ(chord->GetX(), chordX + 10);
}

TEST_F(ChordsOnStaff, TwoVoicesKeepTheirStemsUnderFormatStemsOneVoiceTurns) {
    NoteChordObject *chord = ChordOf({{kQuarterUp, 4}, {kHalf, 8}});
    ASSERT_NE(chord, nullptr);
    // Started on the stem-up quarter, the chord's extent runs up from the
    // lowest head; Stems up runs it up, Stems down down from the highest,
    // though the two voices keep their stems.
    EXPECT_EQ(chord->GetSizeHeight(), StepY(4) - StepY(8));
    EXPECT_EQ(chord->GetY(), StepY(8));
    const struct {
        int32_t direction;
        int32_t sign;  // of the chord's height afterwards
    } cases[] = {{1, 1}, {1, -1}, {2, 1}, {0, -1}, {0, -1}, {2, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.direction);
        cMusicBase::SetStems(root.get(), c.direction, nullptr);
        ASSERT_EQ(chord->GetChildCount(), 2);
        EXPECT_EQ(chord->GetChild(0)->GetTypeId(), kQuarterUp);
        EXPECT_EQ(chord->GetChild(1)->GetTypeId(), kHalf);
        EXPECT_EQ(chord->GetSizeHeight(), c.sign * (StepY(8) - StepY(4)));
    }

    staff->Clear(0);
    chord = ChordOf({{kQuarter, 4}, {kQuarter, 6}});
    ASSERT_NE(chord, nullptr);
    cMusicBase::SetStems(root.get(), 0, nullptr);
    ASSERT_EQ(chord->GetChildCount(), 2);
    for (uint16_t i = 0; i < 2; ++i) {
        EXPECT_EQ(chord->GetChild(i)->GetTypeId(), kQuarterUp) << i;
        EXPECT_EQ(chord->GetChild(i)->GetStemXAtFlip(), chord->GetX()) << i;
    }
}

TEST_F(ChordsOnStaff, TheFarEndDraggedOntoAFreeNoteInResizeModeTakesIt) {
    NoteChordObject *chord = ChordOf({{kQuarter, 4}, {kQuarter, 6}});
    ASSERT_NE(chord, nullptr);
    cPObjPoint *free = Note(kQuarter, 100, 9);
    cPObjPoint *other = Note(kHalf, 100, 12);
    ASSERT_EQ(chord->GetSizeHeight(), 2 * half);
    test::LogCapture log("chord_far_end_log");
    window->StoreMousePos(chord->GetX(), StepY(9));
    EditSession().editMode = kEditResize;
    // Onto nothing: the end follows the mouse alone.
    chord->MoveBy(0, half);
    EXPECT_EQ(chord->GetChildCount(), 2);
    EXPECT_EQ(log.Text(), "");
    chord->MoveBy(0, 2 * half);
    ASSERT_EQ(chord->GetChildCount(), 3);
    EXPECT_EQ(chord->GetChild(2), free);
    EXPECT_EQ(free->FindOwner(0, 0), chord);
    EXPECT_EQ(chord->GetSizeHeight(), StepY(9) - StepY(4));
    EXPECT_NE(log.Text().find("Mouse="), std::string::npos) << log.Text();
    // A half note does not fit the voice of quarters.
    chord->MoveBy(0, 3 * half);
    EXPECT_EQ(chord->GetChildCount(), 3);
    EXPECT_EQ(other->FindOwner(0, 0), staff);
}

TEST_F(ChordsOnStaff, ReSpacingMovesAChordAsOneSymbol) {
    Note(kQuarter, 40, 6);
    NoteChordObject *chord = ChordOf({{kQuarter, 4}, {kQuarter, 6}, {kQuarter, 8}}, 200);
    ASSERT_NE(chord, nullptr);
    std::vector<int32_t> offsets;
    for (uint16_t i = 0; i < 3; ++i) offsets.push_back(chord->GetChild(i)->GetX() - chord->GetX());
    const int32_t before = chord->GetX();
    staff->SendCondense(10, kFailed, nullptr);
    EXPECT_NE(chord->GetX(), before);
    for (uint16_t i = 0; i < 3; ++i) {
        EXPECT_EQ(chord->GetChild(i)->GetX() - chord->GetX(), offsets[i]) << i;
        EXPECT_EQ(chord->GetChild(i)->GetStemXAtFlip(), chord->GetX()) << i;
    }
}

TEST_F(ChordsOnStaff, TheFarEndLeavesTheNotesOfAnotherChord) {
    NoteChordObject *chord = ChordOf({{kQuarter, 4}, {kQuarter, 6}});
    ASSERT_NE(chord, nullptr);
    // A second chord of quarters in the same column, further down.
    auto *other = dynamic_cast<cPObjOwnBase *>(PutOn(staff, NoteChordObject::kClassId, 100, StepY(9)));
    ASSERT_NE(other, nullptr);
    for (int32_t step : {9, 11}) ASSERT_TRUE(other->InsertChild(Note(kQuarter, 100, step)->Detach(0)));
    ASSERT_EQ(other->GetChildCount(), 2);
    EditSession().editMode = kEditResize;
    chord->MoveBy(0, 3 * half);
    EXPECT_EQ(chord->GetChildCount(), 2);
    EXPECT_EQ(other->GetChildCount(), 2);
}

// The chord tool clicked on a note and dragged down onto another: a chord
// of both; released over nothing, the one note is left as it was.
TEST_F(ChordsOnStaff, TheChordToolDraggedFromNoteToNoteJoinsThem) {
    cPObjPoint *upper = Note(kQuarter, 100, 4);
    cPObjPoint *lower = Note(kQuarter, 100, 7);
    const auto drag = [this](cPObjPoint *from, int32_t toY) {
        window->StoreMousePos(from->GetX(), from->GetY());
        cPObjPoint *taken = root->OnMouseDown(EditSession(), NoteChordObject::kClassId, from->GetX(), from->GetY());
        root->OnMouseMove(EditSession(), window->GetMouseX(), toY);
        root->OnMouseUp(EditSession());
        EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
        return taken;
    };
    cPObjPoint *taken = drag(upper, StepY(7));
    auto *chord = dynamic_cast<NoteChordObject *>(taken);
    ASSERT_NE(chord, nullptr);
    EXPECT_EQ(Layout(), "c2");
    EXPECT_EQ(upper->FindOwner(0, 0), chord);
    EXPECT_EQ(lower->FindOwner(0, 0), chord);

    staff->Clear(0);
    cPObjPoint *alone = Note(kQuarter, 100, 4);
    drag(alone, StepY(12));
    EXPECT_EQ(Layout(), "n");
    EXPECT_EQ(alone->FindOwner(0, 0), staff);
}

// ---- Duration, playback, files ----------------------------------------------------------

TEST_F(ChordsOnStaff, AChordLastsItsShortestMemberAndAnEmptyOne15360) {
    std::unique_ptr<cPObjPoint> made(cPObjBase::NewById(NoteChordObject::kClassId));
    auto *empty = dynamic_cast<NoteChordObject *>(made.get());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetDurationTicks(), 15360);
    EXPECT_EQ(empty->GetTypeFlags(0), uint32_t(kTypeNote | kTypeChord));
    EXPECT_EQ(empty->GetHelpTopic(), 1019);

    NoteChordObject *chord = ChordOf({{kEighthUp, 4}, {kHalf, 8}});
    ASSERT_NE(chord, nullptr);
    EXPECT_EQ(chord->GetDurationTicks(), 240);
}

TEST_F(ChordsOnStaff, TheMembersPlayTogetherEachForItsOwnLength) {
    ASSERT_NE(ChordOf({{kQuarterUp, 6}, {kHalf, 10}}), nullptr);
    Note(kQuarter, 160, 8);
    std::vector<std::string> played = Played();
    // G4 and middle C start together; the next note follows the quarter.
    EXPECT_EQ(played, (std::vector<std::string>{"20 0 480", "0 0 960", "10 480 480"}));
}

TEST_F(ChordsOnStaff, FilesBefore2_10_1StoredTheLeftEdgeAndTheExtent) {
    const struct {
        uint32_t version;
        int32_t width;
        int32_t x;         // after loading
        int32_t widthNow;  // after loading
    } cases[] = {
        {0x2090500, 12, 111, 1},  {0x2090500, -12, 89, 1}, {0x20A00FF, 12, 111, 1},
        {0x20A0100, 12, 100, 12}, {0x20A01FF, 12, 100, 12}, {0x20C0500, 1, 100, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        gFileVersion = c.version;
        NoteChordObject stored;
        stored.SetPosition(100, 130);
        stored.SetSize(c.width, 6);
        test::cMemoryFile out({}, cBinaryFileBase::kWrite);
        cPObjBase::sCmdFileSave save(&out);
        ASSERT_EQ(stored.SaveBinary(&save), 0);
        const std::string bytes = out.Bytes();
        NoteChordObject loaded;
        test::cMemoryFile in(bytes);
        ASSERT_EQ(loaded.LoadBinary(&in, uint16_t(bytes.size())), 0);
        EXPECT_EQ(loaded.GetX(), c.x);
        EXPECT_EQ(loaded.GetSizeWidth(), c.widthNow);
        EXPECT_EQ(loaded.GetY(), 130);
        EXPECT_EQ(loaded.GetUnitFlag(), 1);
    }
}

TEST_F(ChordsOnStaff, AChordSavedAndLoadedKeepsItsMembersAndStem) {
    NoteChordObject *chord = ChordOf({{kQuarterUp, 4}, {kHalf, 8}});
    ASSERT_NE(chord, nullptr);
    const int32_t x = chord->GetX(), y = chord->GetY(), height = chord->GetSizeHeight();
    const std::u16string path = test::MakeTempFolder("chord_file") + u"chord.pmr";
    ASSERT_EQ(cPObjPoint::SaveFile(root.get(), path.c_str(), nullptr), 0);
    ASSERT_EQ(root->LoadFile(path.c_str()), 0);
    ASSERT_EQ(root->GetChildCount(), 1);
    staff = dynamic_cast<StaffObject *>(root->GetChild(0));
    ASSERT_NE(staff, nullptr);
    chord = FirstChord();
    ASSERT_NE(chord, nullptr);
    EXPECT_EQ(Layout(), "c2");
    EXPECT_EQ(chord->GetX(), x);
    EXPECT_EQ(chord->GetY(), y);
    EXPECT_EQ(chord->GetSizeHeight(), height);
    EXPECT_EQ(chord->GetSizeWidth(), 1);
    EXPECT_EQ(chord->GetChild(0)->GetTypeId(), kQuarterUp);
    EXPECT_EQ(chord->GetChild(1)->GetTypeId(), kHalf);
}

#if !defined(_WIN32)
TEST_F(ChordsOnStaff, OneStemJoinsEveryHeadAndTheOuterNoteAddsItsEnd) {
    NoteChordObject *chord = ChordOf({{kQuarter, 4}, {kQuarter, 6}, {kQuarter, 8}});
    ASSERT_NE(chord, nullptr);
    auto *top = dynamic_cast<MusicBitMapNote *>(chord->GetChild(0));
    auto *bottom = dynamic_cast<MusicBitMapNote *>(chord->GetChild(2));
    ASSERT_TRUE(top && bottom);
    window->ClearRecords();
    chord->Draw();
    const std::vector<sDrawRecord> drawn = window->Records();
    // The heads' stem line from the top head to the bottom one, then the
    // bottom note's own stem, whose end is free.
    const int32_t topLeft = top->GetX() - top->GetHotSpotX(), topTop = top->GetY() - top->GetHotSpotY();
    EXPECT_TRUE(test::HasLine(drawn, {topLeft, topTop, topLeft, bottom->GetY()}));
    const int32_t bottomLeft = bottom->GetX() - bottom->GetHotSpotX();
    const int32_t bottomTop = bottom->GetY() - bottom->GetHotSpotY();
    EXPECT_TRUE(test::HasLine(drawn, {bottomLeft, bottomTop, bottomLeft, bottomTop + 20}));
}
#endif

}  // namespace
