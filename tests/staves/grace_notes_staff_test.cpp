// Grace-note groups on a real staff, made with the grace tool as the score
// window does: the grace note sounds for its short length just before the
// main note (read from the recording track), a group on the piece's first
// note sounds with it and moves nothing on, the group refuses notes that
// already belong to one, a drag moves the grace note sideways or along the staff, a stored
// group without its grace head gets one on loading, and the class data goes
// through both file forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/commands.h"
#include "document/music_commands.h"
#include "foundation/ascii_file.h"
#include "foundation/binary_file.h"
#include "midi/midi_file.h"
#include "midi/music_track.h"
#include "midi/music_track_csv.h"
#include "tests/midi/memory_file.h"
#include "tests/midi/timed_events.h"
#include "tests/staves/note_values.h"
#include "tests/staves/staff_fixture.h"
#include "tests/support/recording_music_track.h"
#include "tests/support/test_menu.h"
#include "tests/test_support.h"

namespace {

using namespace test::notes;

class GraceNotesOnStaff : public test::TrebleStaffTest {
protected:
    void TearDown() override {
        EditSession().editMode = kEditMove;
        gGraceArcFactor = cGraceNote::kDefaultArcFactor;
        TrebleStaffTest::TearDown();
    }

    cPObjPoint *Put(int16_t id, int32_t px, int32_t step = 7) { return Note(id, px, step); }

    // The grace tool clicked on the symbol and released; answers what the
    // click took.
    cPObjPoint *ClickOn(cPObjPoint *obj) { return TrebleStaffTest::ClickOn(cGraceNote::kClassId, obj); }
    // A group made by the tool on the note; null (and a failure) when none.
    cGraceNote *GroupOn(cPObjPoint *note) {
        auto *group = dynamic_cast<cGraceNote *>(ClickOn(note));
        EXPECT_NE(group, nullptr) << "the tool made no group";
        return group;
    }
    uint16_t Groups() { return staff->CountOfKind(cGraceNote::kClassId, 0); }

    // "pitch start length" of each note played, sorted by start.
    std::vector<std::string> Played(cPObjPoint *from = nullptr) {
        test::cRecordingMusicTrack player;
        cMusicBase::ExportMidi(root.get(), &player, nullptr, nullptr, nullptr, from);
        std::vector<std::string> notes = player.Notes();
        std::stable_sort(notes.begin(), notes.end(), [](const std::string &a, const std::string &b) {
            return std::stoi(a.substr(a.find(' ') + 1)) < std::stoi(b.substr(b.find(' ') + 1));
        });
        return notes;
    }
    static std::string Timing(const std::string &note) { return note.substr(note.find(' ') + 1); }

};

// ---- Making a group ---------------------------------------------------------------------

TEST_F(GraceNotesOnStaff, TheToolMakesAGroupWhoseLinkStandsInTheMainNotesPlace) {
    cPObjPoint *note = Put(kQuarter, 140);
    cGraceNote *group = GroupOn(note);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->FindOwner(0, 0), staff);
    ASSERT_NE(group->GraceHead(), nullptr);
    EXPECT_EQ(group->GraceHead()->GetTypeId(), GraceNoteHead::kClassId);
    EXPECT_EQ(group->GraceHead()->GetDurationTicks(), 60);
    EXPECT_EQ(group->GraceHead()->GetX(), note->GetX());
    ASSERT_EQ(group->GetLinkCount(), 1);
    auto *end = dynamic_cast<cGraceNoteEnd *>(group->GetLink(0));
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->Note(), note);
    EXPECT_EQ(end->FindOwner(0, 0), staff);
    EXPECT_EQ(group->MainNote(), dynamic_cast<cMusicBase *>(note));
    // Both answer for ornaments besides their notes.
    EXPECT_TRUE(group->GetTypeFlags(0) & kTypeOrnament);
    EXPECT_TRUE(end->GetTypeFlags(0) & kTypeOrnament);
    EXPECT_EQ(group->CheckNotEmpty(), 0);
    EXPECT_EQ(end->CheckNotEmpty(), 0);
}

TEST_F(GraceNotesOnStaff, TheToolOnAMainNoteOrOnAGraceNoteMakesNoSecondGroup) {
    cPObjPoint *note = Put(kQuarter, 140);
    cGraceNote *group = GroupOn(note);
    ASSERT_NE(group, nullptr);
    // The grace note is drawn left of the main note: a click on the main
    // note makes no second group, and a click where the grace note is drawn
    // takes the group.
    ClickOn(note);
    EXPECT_EQ(Groups(), 1);
    const cRectangl drawn = *group->GraceHead()->GetBounds();
    EXPECT_LT(drawn.Right(), note->GetX());
    EXPECT_EQ(Click(cGraceNote::kClassId, (drawn.Left() + drawn.Right()) / 2, note->GetY()), group);
    EXPECT_EQ(Groups(), 1);
    // The grace note moved to the left: a click on either makes no group.
    EditSession().editMode = kEditMove;
    group->MoveBy(-20, 0);
    ASSERT_EQ(group->GraceHead()->GetX(), note->GetX() - 20);
    ClickOn(dynamic_cast<cPObjPoint *>(group->GraceHead()));
    EXPECT_EQ(Groups(), 1);
    ClickOn(note);
    EXPECT_EQ(Groups(), 1);
    EXPECT_EQ(group->GetLinkCount(), 1);
    // Nor does the group's own resolution take either.
    auto *prototype = dynamic_cast<cGraceNote *>(cPObjBase::PrototypeById(cGraceNote::kClassId));
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(prototype->ResolveAttachTarget(note), nullptr);
    EXPECT_EQ(prototype->ResolveAttachTarget(group->GetLink(0)), nullptr);
    EXPECT_EQ(prototype->ResolveAttachTarget(dynamic_cast<cPObjPoint *>(group->GraceHead())), nullptr);
}

// A note outside every staff has no staff for the group's begin.
TEST_F(GraceNotesOnStaff, ANoteOutsideAStaffIsRefusedWithoutAFault) {
    // A chord that belongs to no staff, as a damaged file may leave one.
    std::unique_ptr<cPObjPoint> chordMade(cPObjBase::NewById(NoteChordObject::kClassId));
    auto *chord = dynamic_cast<cPObjOwnBase *>(chordMade.get());
    ASSERT_NE(chord, nullptr);
    auto *loose = dynamic_cast<cPObjPoint *>(cPObjBase::NewById(kQuarter));
    ASSERT_NE(loose, nullptr);
    loose->SetPosition(400, 20);
    ASSERT_TRUE(chord->InsertChild(loose));
    std::unique_ptr<cPObjPoint> made(cPObjBase::NewById(cGraceNote::kClassId));
    auto *group = dynamic_cast<cGraceNote *>(made.get());
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->AttachChild(loose));
    EXPECT_EQ(loose->FindOwner(0, 0), chord);
    EXPECT_EQ(chord->GetChildCount(), 1u);
    EXPECT_EQ(group->GetLinkCount(), 0);
}

// ---- Playback ---------------------------------------------------------------------------

TEST_F(GraceNotesOnStaff, TheGraceNoteSoundsJustBeforeTheMainNote) {
    Put(kQuarter, 100);
    cPObjPoint *main = Put(kQuarter, 160);
    cGraceNote *group = GroupOn(main);
    ASSERT_NE(group, nullptr);
    EditSession().editMode = kEditResize;
    group->MoveBy(-20, -3 * half);
    const std::vector<std::string> played = Played();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(Timing(played[0]), "0 480");
    EXPECT_EQ(Timing(played[1]), "420 60");
    EXPECT_EQ(Timing(played[2]), "480 480");
    // The grace note sounds its own pitch, three steps above the main note.
    EXPECT_NE(played[1].substr(0, played[1].find(' ')), played[2].substr(0, played[2].find(' ')));
}

// The grace note sounds its own pitch, never "no pitch": played with the
// main note selected before the group was ever walked (the walk does not
// pass the group first) and after Format > Spacing, in the player and in
// the CSV list.
TEST_F(GraceNotesOnStaff, TheGraceNoteNeverSoundsWithoutItsPitch) {
    Put(kQuarter, 100);
    cPObjPoint *main = Put(kQuarter, 160);
    cGraceNote *group = GroupOn(main);
    ASSERT_NE(group, nullptr);
    ASSERT_NE(dynamic_cast<cGraceNoteEnd *>(main->FindOwner(0, 0)), nullptr);
    EditSession().editMode = kEditResize;
    group->MoveBy(0, -3 * half);
    EditSession().editMode = kEditMove;
    for (bool spaced : {false, true}) {
        if (spaced) root->SendCondense(3, kFailed, nullptr);
        for (bool selected : {true, false}) {
            SCOPED_TRACE(std::string(spaced ? "after spacing" : "before spacing") +
                         (selected ? ", the main note selected" : ", the whole score"));
            // Clicked, the main note selects the group's link in its place.
            cPObjPoint *from = selected ? dynamic_cast<cPObjPoint *>(main->FindOwner(0, 0)) : nullptr;
            // F4 is 15, the grace note three steps up B4, 30.
            const std::vector<std::string> played = Played(from);
            const std::vector<std::string> expected =
                selected ? std::vector<std::string>{"15 0 480", "30 0 60"}
                         : std::vector<std::string>{"15 0 480", "30 420 60", "15 480 480"};
            EXPECT_EQ(played, expected);

            std::ostringstream csv;
            {
                cMusicTrackCsv list(&csv, 480, 1024, nullptr);
                cMusicBase::ExportMidi(root.get(), &list, nullptr, nullptr, nullptr, from);
            }
            // channel, patch, pitch, ...: every pitch written is one of the two.
            std::istringstream lines(csv.str());
            size_t count = 0;
            for (std::string line; std::getline(lines, line); ++count) {
                std::istringstream cells(line);
                std::string cell;
                for (int i = 0; i < 3; ++i) std::getline(cells, cell, ',');
                EXPECT_TRUE(cell == "15" || cell == "30") << line;
            }
            EXPECT_EQ(count, expected.size()) << csv.str();
        }
    }
}

// A grace note on a key that a longer note of the staff still sounds: in
// the file the longer note ends before the grace note starts, and the key
// never has two note-ons without a note-off between them.
TEST_F(GraceNotesOnStaff, AGraceNoteOnASoundingKeyEndsThatNoteFirst) {
    Put(Note12::kClassId, 100);     // F4, a half
    Put(kQuarter, 103, 5);          // A4 with it
    cPObjPoint *main = Put(kQuarter, 160, 2);  // D5 after the quarter
    cGraceNote *group = GroupOn(main);
    ASSERT_NE(group, nullptr);
    EditSession().editMode = kEditResize;
    group->MoveBy(0, StepY(7) - group->GetY());  // down to F4
    EditSession().editMode = kEditMove;
    // The walk hands on what is written.
    EXPECT_EQ(Played(), (std::vector<std::string>{"15 0 960", "25 0 480", "15 420 60", "40 480 480"}));

    const std::u16string folder = test::MakeTempFolder("grace_key");
    const std::u16string path = folder + u"grace.mid";
    {
        cMidiFile file(path.c_str(), 480);
        cMusicBase::ExportMidi(root.get(), nullptr, &file, nullptr);
    }
    const std::string bytes = test::ReadFileBytes(path);
    test::RemoveTree(folder);
    // The part's track: after the header, the second "MTrk" chunk.
    const size_t part = bytes.find("MTrk", bytes.find("MTrk") + 4);
    ASSERT_NE(part, std::string::npos);
    EXPECT_EQ(test::TimedNotes(bytes.substr(part + 8)),
              (std::vector<std::string>{"0 on 65", "0 on 69", "420 off 65", "420 on 65", "476 off 69", "476 off 65",
                                        "480 on 74", "956 off 74"}));
    // The CSV list ends the half the same way (pitch, start and duration of
    // each line, in the order the walk gave the notes).
    std::ostringstream csv;
    {
        cMusicTrackCsv list(&csv, 480, 1024, nullptr);
        cMusicBase::ExportMidi(root.get(), &list, nullptr, nullptr);
    }
    std::vector<std::string> lines;
    std::istringstream rows(csv.str());
    for (std::string line; std::getline(rows, line);) {
        std::vector<std::string> cells;
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, ',');) cells.push_back(cell);
        ASSERT_EQ(cells.size(), 9u) << line;
        lines.push_back(cells[2] + ' ' + cells[4] + ' ' + cells[5]);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"15 0 420", "25 0 480", "40 480 480", "15 420 60"}));
}

// Nothing comes before the piece's first note: its grace note sounds with
// it, and the staff's time stays where the notes are written (a staff of
// a system would otherwise play behind the others).
TEST_F(GraceNotesOnStaff, AGroupOnTheFirstNoteSoundsWithItAndMovesNothingOn) {
    cPObjPoint *main = Put(kQuarter, 100);
    Put(kQuarter, 160);
    ASSERT_NE(GroupOn(main), nullptr);
    const std::vector<std::string> played = Played();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(Timing(played[0]), "0 480");
    EXPECT_EQ(Timing(played[1]), "0 60");
    EXPECT_EQ(Timing(played[2]), "480 480");
}

TEST_F(GraceNotesOnStaff, TheGroupsLengthIsHalfTheMainNotesUpTo60) {
    const struct {
        int16_t main;
        int32_t length;
    } cases[] = {
        {kQuarter, 60}, {Note18::kClassId, 60}, {Note116::kClassId, 60}, {Note132::kClassId, 30},
        {Note164::kClassId, 15},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.main);
        staff->Clear(0);
        cGraceNote *group = GroupOn(Put(c.main, 140));
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->GetDurationTicks(), c.length);
        EXPECT_EQ(group->GetTimeStep(), 0);
        EXPECT_EQ(group->GetBaseDuration(), 60);
    }
    std::unique_ptr<cPObjPoint> made(cPObjBase::NewById(cGraceNote::kClassId));
    auto *alone = dynamic_cast<cGraceNote *>(made.get());
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->GetDurationTicks(), 60);
    EXPECT_EQ(alone->GetBaseDuration(), 0);
    EXPECT_NE(alone->CheckNotEmpty(), 0);
}

// ---- Dragging ---------------------------------------------------------------------------

// A placement output that notes what it was asked to sound.
class cSoundCatcher : public test::cRecordingMusicTrack {
public:
    int32_t GetPlayState() override { return 0; }
};

TEST_F(GraceNotesOnStaff, AVerticalDragMovesTheGraceNoteOnlyInResizeModeAndSoundsIt) {
    std::vector<test::cTestMenu::sInstall> installs;
    test::cTestMenu menu{nullptr, 1, nullptr, &installs};
    menu.Sub(u"Setup", 600)->Leaf(u"Sound", kSoundCommand);
    menu.CheckCommand(kSoundCommand);
    gMainMenu = &menu;
    cSoundCatcher output;
    cMusicTrack *const previous = gSoundOutput;
    gSoundOutput = &output;

    cPObjPoint *main = Put(kQuarter, 140);
    cGraceNote *group = GroupOn(main);
    ASSERT_NE(group, nullptr);
    const int32_t y0 = group->GetY();
    output.events.clear();
    EditSession().editMode = kEditMove;
    group->MoveBy(-10, 2 * half);
    EXPECT_EQ(group->GetY(), y0);
    EXPECT_EQ(group->GraceHead()->GetY(), y0);
    EXPECT_EQ(group->GraceHead()->GetX(), main->GetX() - 10);
    EXPECT_TRUE(output.Notes().empty());
    // The main note stays.
    EXPECT_EQ(main->GetY(), StepY(7));

    EditSession().editMode = kEditResize;
    group->MoveBy(0, 2 * half);
    EXPECT_EQ(group->GetY(), y0 + 2 * half);
    EXPECT_EQ(group->GraceHead()->GetY(), y0 + 2 * half);
    EXPECT_EQ(output.Notes().size(), 1u);
    EXPECT_EQ(main->GetY(), StepY(7));

    gSoundOutput = previous;
    gMainMenu = nullptr;
}

TEST_F(GraceNotesOnStaff, UndoingADragPutsTheGraceNoteBackUpAndDown) {
    cGraceNote *group = GroupOn(Put(kQuarter, 140));
    ASSERT_NE(group, nullptr);
    const int32_t x0 = group->GetX(), y0 = group->GetY();
    EditSession().undo->Clear();
    EditSession().undo->RecordMove(group);
    EditSession().editMode = kEditResize;
    group->MoveBy(-12, 2 * half);
    ASSERT_EQ(group->GetY(), y0 + 2 * half);
    EditSession().undo->Undo();
    EXPECT_EQ(group->GetX(), x0);
    EXPECT_EQ(group->GetY(), y0);
    ASSERT_NE(group->GraceHead(), nullptr);
    EXPECT_EQ(group->GraceHead()->GetX(), x0);
    EXPECT_EQ(group->GraceHead()->GetY(), y0);
}

// ---- Loading and deleting ---------------------------------------------------------------

TEST_F(GraceNotesOnStaff, AStoredGroupWithoutItsHeadGetsANewOneOnLoading) {
    std::unique_ptr<cPObjPoint> made(cPObjBase::NewById(cGraceNote::kClassId));
    auto *group = dynamic_cast<cGraceNote *>(made.get());
    ASSERT_NE(group, nullptr);
    group->SetPosition(120, StepY(5));
    ASSERT_EQ(group->GraceHead(), nullptr);
    cPObjBase::sCmdLoaded loaded;
    group->OnCommand(kCmdLoaded, nullptr, &loaded);
    ASSERT_NE(group->GraceHead(), nullptr);
    EXPECT_EQ(group->GraceHead()->GetTypeId(), GraceNoteHead::kClassId);
    EXPECT_EQ(group->GraceHead()->GetX(), 120);
    EXPECT_EQ(group->GraceHead()->GetY(), StepY(5));
    EXPECT_EQ(group->GraceHead()->FindOwner(0, 0), group);
}

TEST_F(GraceNotesOnStaff, DeletingTheGroupGivesTheMainNoteBackAndTakesTheGraceNote) {
    cPObjPoint *main = Put(kQuarter, 140);
    cGraceNote *group = GroupOn(main);
    ASSERT_NE(group, nullptr);
    delete group->Detach(0);
    EXPECT_EQ(main->FindOwner(0, 0), staff);
    EXPECT_EQ(Groups(), 0);
    EXPECT_EQ(staff->CountOfKind(GraceNoteHead::kClassId, 0), 0);
    EXPECT_EQ(staff->CountOfKind(cGraceNoteEnd::kClassId, 0), 0);
    EXPECT_EQ(Played().size(), 1u);
}

TEST_F(GraceNotesOnStaff, DeletingTheGroupAndUndoingBringsItBackAroundTheMainNote) {
    cPObjPoint *main = Put(kQuarter, 140);
    cGraceNote *group = GroupOn(main);
    ASSERT_NE(group, nullptr);
    EditSession().undo->Clear();
    // Kept by the undo list, the group leaves whole with its grace note.
    EXPECT_EQ(group->Detach(1), group);
    EXPECT_EQ(main->FindOwner(0, 0), staff);
    EXPECT_EQ(Groups(), 0);
    EXPECT_EQ(staff->CountOfKind(cGraceNoteEnd::kClassId, 0), 0);

    EditSession().undo->Undo();
    EXPECT_EQ(Groups(), 1);
    EXPECT_EQ(group->FindOwner(0, 0), staff);
    ASSERT_EQ(group->GetLinkCount(), 1);
    EXPECT_EQ(group->GetLink(0)->Note(), main);
    EXPECT_EQ(main->FindOwner(0, 0), group->GetLink(0));
    EXPECT_EQ(group->GetLink(0)->FindOwner(0, 0), staff);
    ASSERT_NE(group->GraceHead(), nullptr);
    EXPECT_EQ(dynamic_cast<cPObjPoint *>(group->GraceHead())->FindOwner(0, 0), group);
    EXPECT_EQ(Played().size(), 2u);
}

TEST_F(GraceNotesOnStaff, DiscardingTheUndoRecordOfADeletedGroupDeletesItsGraceNoteAndLink) {
    cPObjPoint *main = Put(kQuarter, 140);
    cGraceNote *group = GroupOn(main);
    ASSERT_NE(group, nullptr);
    EditSession().undo->Clear();
    group->Detach(1);
    const uint32_t live = gLiveSymbolCount;
    EditSession().undo->Clear();
    // The begin, its grace head and its link.
    EXPECT_EQ(gLiveSymbolCount, live - 3);
    EXPECT_EQ(main->FindOwner(0, 0), staff);
    EXPECT_EQ(Played().size(), 1u);
}

// ---- Drawing ----------------------------------------------------------------------------

#if !defined(_WIN32)
TEST_F(GraceNotesOnStaff, TheSlurRunsFromTheGraceNoteToTheMainNotesLeft) {
    cPObjPoint *main = Put(kQuarter, 140);
    cGraceNote *group = GroupOn(main);
    ASSERT_NE(group, nullptr);
    EditSession().editMode = kEditMove;
    group->MoveBy(-16, 0);
    window->ClearRecords();
    gDrawBudget = 100;
    group->DrawGroupParts();
    std::vector<sDrawRecord> arcs;
    for (const sDrawRecord &r : window->Records())
        if (r.op == "DrawArc") arcs.push_back(r);
    ASSERT_EQ(arcs.size(), 1u);
    ASSERT_EQ(arcs[0].args.size(), 8u);
    EXPECT_EQ(arcs[0].args[4], group->GetX());
    EXPECT_EQ(arcs[0].args[5], group->GetY());
    EXPECT_EQ(arcs[0].args[6], main->GetX() - group->GetHeadWidth() / 2);
    EXPECT_EQ(arcs[0].args[7], main->GetY());
    EXPECT_EQ(arcs[0].lineWidth, 1);
    // With the draw budget spent nothing is drawn.
    window->ClearRecords();
    gDrawBudget = 0;
    group->DrawGroupParts();
    EXPECT_TRUE(window->Records().empty());
    gDrawBudget = 100;
}
#endif

// ---- Class data -------------------------------------------------------------------------

TEST_F(GraceNotesOnStaff, ClassDataIsAFactorInBothForms) {
    auto *prototype = dynamic_cast<cGraceNote *>(cPObjBase::PrototypeById(cGraceNote::kClassId));
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(prototype->GetClassDataSize(), 4);
    gGraceArcFactor = 1.5f;
    test::cMemoryFile out({}, cBinaryFileBase::kWrite);
    prototype->SaveClassData(&out);
    ASSERT_EQ(out.Bytes().size(), 4u);
    gGraceArcFactor = 0;
    test::cMemoryFile in(out.Bytes());
    prototype->LoadClassData(&in, 4);
    EXPECT_EQ(gGraceArcFactor, 1.5f);
    gDblEndSerial = 3;
    std::ostringstream text;
    prototype->ExportClassData(text);
    EXPECT_EQ(text.str(), " = 3, 1.5");
    gGraceArcFactor = 0;
    const std::string line = text.str() + "\n";
    cAsciiFile reader(line.data(), line.size());
    EXPECT_EQ(prototype->ImportClassData(reader, {}), 0);
    EXPECT_EQ(gGraceArcFactor, 1.5f);
}

}  // namespace
