// One edit transaction for every command that rearranges the score: it
// ends done (with the command's undo step), with nothing to do, or taken
// back, and the undo list after each is what the musician expects: the
// notes placed before a command taken back or that had nothing to do come
// back off one by one with Ctrl+Z.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "document/guarded_edit.h"
#include "document/music_state.h"
#include "staves/staff_setup_ids.h"
#include "tests/app/music_input_fixture.h"
#include "tests/support/dialog_script.h"
#include "tests/support/log_capture.h"
#include "ui/dialog_box.h"
#include "ui/scroll_controls.h"

namespace {

using test::kQuarterId;
using test::ScriptScope;
using test::sNote;

constexpr const char *kTransactionToldNotDone =
    "Box: Music kept: The command was not done: it would have changed what the score plays.";

class EditTransaction : public test::MusicInputTest {
protected:
    void SetUp() override {
        MusicInputTest::SetUp();
        kept.emplace();
    }
    void TearDown() override {
        kept.reset();
        MusicInputTest::TearDown();
    }
    // The staff emptied and an empty undo list: each case starts alike.
    void Fresh() {
        Deselect();
        staff = dynamic_cast<StaffObject *>(FirstStaff());
        ASSERT_NE(staff, nullptr);
        staff->Clear(0);
        EditSession().undo->Clear();
    }
    // Three quarters clicked, then a fourth, each a step of the undo list.
    void FourNotesByHand() {
        ClickThreeNotes();
        Click(StaffX(220), StaffY(7));
        Deselect();
        ASSERT_EQ(Notes().size(), 4u);
    }
    void Transpose(int32_t semitones) { TransposeBySlider(semitones); }
    // A dialog answered with the button, then OK.
    static std::function<void(cDialogBox &)> Choose(uint32_t button) {
        return [button](cDialogBox &d) {
            if (button) d.Command(button);
            d.Command(kDialogOk);
        };
    }
public:
    void TakeStaffTool() { UseTool(ScoreObject::kStaffId); }
    using MusicInputTest::Deselect;

protected:
    void Stems(uint32_t button) {
        ScriptScope scope(Choose(button));
        win->OnStems();
    }

    std::optional<test::cKeptCommandState> kept;
};

// Every command that rearranges the score, each run from the window as the
// user runs it.  `prepare` runs before the notes are placed.
struct sCommand {
    const char *name;
    std::function<void()> prepare;
    std::function<void()> run;
};

std::vector<sCommand> Commands(EditTransaction &t, const std::function<void()> &stemsUp,
                               const std::function<void()> &transposeUp, MusicWin &win,
                               const std::function<tStatus(uint32_t)> &command) {
    return {
        {"Stems, all up", {}, stemsUp},
        {"Chords", {}, [&win] { win.OnChords(); }},
        {"Beams", {},
         [&win] {
             ScriptScope scope([](cDialogBox &d) { d.Command(kDialogOk); });
             win.OnBeams();
         }},
        {"Transpose up a tone", {}, transposeUp},
        {"Repeat of Stems", stemsUp, [&win] { win.OnRepeat(); }},
        {"Repeat of Transpose", transposeUp, [&win] { win.OnRepeat(); }},
        {"Lyrics", {}, [&win] { win.OnAlignLyrics(); }},
        {"Setup > Draw with the staff tool", {},
         [&t, command] {
             t.TakeStaffTool();
             ScriptScope scope([](cDialogBox &d) { d.Command(kDialogOk); });
             EXPECT_EQ(command(kCmdSetupDraw), RC_OK);
             t.Deselect();
         }},
    };
}

// A command taken back leaves the undo list as it stood: the notes placed
// before it come off again one by one, even after a second refusal and a
// repaint in between.  Stems, Chords, Beams and Transpose empty the list as
// they start; taken back, that emptying went with them.
TEST_F(EditTransaction, ACommandTakenBackLeavesTheUndoListAsItStood) {
    const auto commands = Commands(
        *this, [this] { Stems(103); }, [this] { Transpose(2); }, *win, [this](uint32_t id) { return Command(id); });
    for (const sCommand &c : commands) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Fresh());
        if (c.prepare) c.prepare();
        ASSERT_NO_FATAL_FAILURE(FourNotesByHand());
        const std::vector<sNote> four = Notes();
        const int32_t records = UndoRecords();
        ASSERT_GT(records, 0);
        test::LogCapture log("transaction_taken_back");
        for (int round = 0; round < 2; ++round) {
            cGuardedEdit::commandRan = &test::cKeptCommandState::LowerFirstNote;
            c.run();
            cGuardedEdit::commandRan = nullptr;
            Deselect();
            Paint();
            EXPECT_EQ(Notes(), four) << "the score as it was";
            EXPECT_EQ(UndoRecords(), records) << "the undo list as it stood, round " << round;
        }
        EXPECT_EQ(test::Occurrences(log.Text(), kTransactionToldNotDone), 2u) << log.Text();
        staff = dynamic_cast<StaffObject *>(FirstStaff());
        ASSERT_NE(staff, nullptr);
        Undo();
        const std::vector<sNote> three(four.begin(), four.begin() + 3);
        EXPECT_EQ(Notes(), three) << "Ctrl+Z takes the last note placed back";
        Undo();
        EXPECT_EQ(Notes().size(), 2u) << "and the one before";
    }
}

// The three ends of a transaction and the undo list after each, for every
// kind of undo step a command leaves; then one Ctrl+Z.
TEST_F(EditTransaction, EachEndLeavesTheUndoListItsOwnWay) {
    enum class eUndone { kTheCommand, kTheCommandThenTheLastNote, kTheLastNote, kNothing };
    // A text plays nothing: put in, the score changes and its music stays.
    const auto text = [this] { return PutOn(staff, MusicText::kClassId, StaffX(60), StaffY(-8)); };
    const auto textRecorded = [this, text] { EditSession().undo->RecordCreate(text()); };
    // A launcher that empties the list as it starts (Stems, Chords, Beams,
    // Transpose) runs with the list set aside.
    const auto textListEmptied = [this, text] {
        EditSession().undo->Clear();
        text();
    };
    const auto spoiled = [this] { test::cKeptCommandState::LowerFirstNote(*score); };
    const auto spoiledListEmptied = [this] {
        EditSession().undo->Clear();
        test::cKeptCommandState::LowerFirstNote(*score);
    };
    const struct {
        const char *name;
        eUndoStep step;
        std::function<void()> command;
        eEditEnd end;
        // The records after it: -1 for as many as before, -2 for one more.
        int32_t records;
        eUndone undone;
    } kCases[] = {
        {"a text put in with its record", eUndoStep::kOwnRecords, textRecorded, eEditEnd::kDone, -2,
         eUndone::kTheCommand},
        {"a text put in, the list afresh", eUndoStep::kFreshList, textListEmptied, eEditEnd::kDone, 0,
         eUndone::kNothing},
        {"a text put in, the whole score one step", eUndoStep::kWholeScore, [text] { text(); }, eEditEnd::kDone, 1,
         eUndone::kTheCommandThenTheLastNote},
        {"a text put in with its record, the whole score one step", eUndoStep::kWholeScore, textRecorded,
         eEditEnd::kDone, 1, eUndone::kTheCommandThenTheLastNote},
        {"nothing done, own records", eUndoStep::kOwnRecords, [] {}, eEditEnd::kNothingToDo, -1,
         eUndone::kTheLastNote},
        {"the list emptied and nothing else, the list afresh", eUndoStep::kFreshList,
         [] { EditSession().undo->Clear(); }, eEditEnd::kNothingToDo, -1, eUndone::kTheLastNote},
        {"chords where there are none, the list afresh", eUndoStep::kFreshList,
         [this] { cMusicBase::MakeChords(score, nullptr); }, eEditEnd::kNothingToDo, -1, eUndone::kTheLastNote},
        {"nothing done, the whole score one step", eUndoStep::kWholeScore, [] {}, eEditEnd::kNothingToDo, -1,
         eUndone::kTheLastNote},
        {"spoiled, own records", eUndoStep::kOwnRecords, spoiled, eEditEnd::kTakenBack, -1, eUndone::kTheLastNote},
        {"spoiled with the list emptied, the list afresh", eUndoStep::kFreshList, spoiledListEmptied,
         eEditEnd::kTakenBack, -1, eUndone::kTheLastNote},
        {"spoiled, the whole score one step", eUndoStep::kWholeScore, spoiled, eEditEnd::kTakenBack, -1,
         eUndone::kTheLastNote},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Fresh());
        ASSERT_NO_FATAL_FAILURE(FourNotesByHand());
        const std::vector<sNote> four = Notes();
        const std::string tree = Tree(score->ComposeTextForm());
        const int32_t records = UndoRecords();
        const cPObjPoint *staffBefore = staff;
        eEditEnd end;
        {
            cGuardedEdit transaction(win->GetSession(), *score, cMusicRule::Same(), c.step);
            c.command();
            end = transaction.Finish();
        }
        EditSession().commandTakenBack = false;
        EXPECT_EQ(int(end), int(c.end));
        EXPECT_EQ(UndoRecords(), c.records == -1 ? records : c.records == -2 ? records + 1 : c.records);
        const std::string left = Tree(score->ComposeTextForm());
        EXPECT_EQ(left != tree, c.end == eEditEnd::kDone) << "the score changed only when done";
        // With nothing done the symbols are the ones that stood: a window,
        // a block or a dialog that holds one holds it still.
        if (c.end == eEditEnd::kNothingToDo) {
            EXPECT_EQ(FirstStaff(), staffBefore) << "nothing was read back";
        }
        staff = dynamic_cast<StaffObject *>(FirstStaff());
        ASSERT_NE(staff, nullptr);
        // The musician's way to Ctrl+Z: the score saved and a click on an
        // empty place first.
        EXPECT_EQ(win->SaveScore((folder + u"between.pmr").c_str()), RC_OK);
        Click(StaffX(400), StaffY(-12));
        Deselect();
        EXPECT_EQ(UndoRecords(), c.records == -1 ? records : c.records == -2 ? records + 1 : c.records)
            << "a save and a click keep the list";
        Undo();
        staff = dynamic_cast<StaffObject *>(FirstStaff());
        ASSERT_NE(staff, nullptr);
        switch (c.undone) {
        case eUndone::kTheCommand:
            EXPECT_EQ(Tree(score->ComposeTextForm()), tree) << "Ctrl+Z takes the command back";
            break;
        case eUndone::kTheCommandThenTheLastNote:
            EXPECT_EQ(Tree(score->ComposeTextForm()), tree) << "Ctrl+Z takes the command back";
            staff = dynamic_cast<StaffObject *>(FirstStaff());
            ASSERT_NE(staff, nullptr);
            Undo();
            EXPECT_EQ(Notes(), std::vector<sNote>(four.begin(), four.begin() + 3))
                << "the next Ctrl+Z takes the last note placed before the command";
            break;
        case eUndone::kTheLastNote:
            EXPECT_EQ(Notes(), std::vector<sNote>(four.begin(), four.begin() + 3)) << "Ctrl+Z takes the last note";
            break;
        case eUndone::kNothing: EXPECT_EQ(Tree(score->ComposeTextForm()), left) << "an empty list does nothing"; break;
        }
    }
}


// The two roads a musician walks with the mouse and the keys: a bar line
// dragged in Resize All (F7 and F9) and a block cut with Ctrl+X.  Each end
// either can reach, then the score saved and an empty place clicked, then
// Ctrl+Z: a drag or a cut that was done is one step, which gives the score
// back as it stood, to its text form, and the next Ctrl+Z takes the last
// note placed before it; one that did nothing or was taken back is no step,
// and the first Ctrl+Z takes that note.
TEST_F(EditTransaction, ABarLinesDragAndACutEndEachWayAndCtrlZTakesOneStepAtATime) {
    enum class eRoad { kBarDrag, kCut };
    const struct {
        const char *name;
        eRoad road;
        int32_t dx;     // how far the bar line is dragged; the block's start
        bool spoiled;   // the seam spoils the command before it is judged
        eEditEnd end;
    } kCases[] = {
        {"the bar line stretched 20 right", eRoad::kBarDrag, 20, false, eEditEnd::kDone},
        {"the bar line squeezed 10 left", eRoad::kBarDrag, -10, false, eEditEnd::kDone},
        {"the bar line pressed and let go where it stands", eRoad::kBarDrag, 0, false, eEditEnd::kNothingToDo},
        {"the bar line stretched, the drag spoiled", eRoad::kBarDrag, 20, true, eEditEnd::kTakenBack},
        {"a block over the first two notes cut", eRoad::kCut, 80, false, eEditEnd::kDone},
        {"a block over no symbol cut", eRoad::kCut, 280, false, eEditEnd::kNothingToDo},
        {"a block over the first two notes cut, the cut spoiled", eRoad::kCut, 80, true, eEditEnd::kTakenBack},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Fresh());
        // Three notes, a bar line and a fourth note, each placed by a click:
        // four steps of the list.
        ClickThreeNotes();
        UseTool(Bar::kClassId);
        Click(StaffX(205), StaffY(4));
        UseTool(kQuarterId);
        Click(StaffX(250), StaffY(7));
        Deselect();
        cPObjPoint *bar = staff->FirstChildOfKind(0, kTypeBar);
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(Notes().size(), 4u);
        const std::vector<sNote> four = Notes();
        const std::string tree = Tree(score->ComposeTextForm());
        const int32_t records = UndoRecords();
        ASSERT_GE(records, 4);
        test::LogCapture log("transaction_roads");
        cGuardedEdit::commandRan = c.spoiled ? &test::cKeptCommandState::LowerFirstNote : nullptr;
        if (c.road == eRoad::kBarDrag) {
            ASSERT_NO_FATAL_FAILURE(DragBar(bar, c.dx, eBarDrag::kResizeAll));
        } else {
            MarkBlock(StaffX(c.dx), StaffY(-2), StaffX(c.dx + 70), StaffY(12));
            ASSERT_NE(EditSession().blockMark, nullptr);
            Key(24);
            ASSERT_EQ(Command(kCmdRemoveBlocks), RC_OK);
        }
        cGuardedEdit::commandRan = nullptr;
        Deselect();
        staff = dynamic_cast<StaffObject *>(FirstStaff());
        ASSERT_NE(staff, nullptr);
        const std::string left = Tree(score->ComposeTextForm());
        EXPECT_EQ(test::Occurrences(log.Text(), kTransactionToldNotDone), c.end == eEditEnd::kTakenBack ? 1u : 0u)
            << log.Text();
        EXPECT_EQ(left != tree, c.end == eEditEnd::kDone) << "the score changed only when done";
        if (c.road == eRoad::kCut && c.end == eEditEnd::kDone) {
            EXPECT_EQ(Notes().size(), 2u) << "two notes were cut";
        } else {
            EXPECT_EQ(Notes(), four) << "the same notes at the same times";
        }
        const int32_t after = c.end == eEditEnd::kDone ? 1 : records;
        EXPECT_EQ(UndoRecords(), after) << "one step holding the older ones, or the list as it stood";
        // The musician's way to Ctrl+Z: the score saved and a click on an
        // empty place first.
        EXPECT_EQ(win->SaveScore((folder + u"between.pmr").c_str()), RC_OK);
        Click(StaffX(400), StaffY(-12));
        Deselect();
        EXPECT_EQ(UndoRecords(), after) << "a save and a click keep the list";
        Undo();
        staff = dynamic_cast<StaffObject *>(FirstStaff());
        ASSERT_NE(staff, nullptr);
        if (c.end == eEditEnd::kDone) {
            ASSERT_EQ(Command(kCmdRemoveBlocks), RC_OK);
            EXPECT_EQ(Tree(score->ComposeTextForm()), tree) << "Ctrl+Z gives the score back as it stood";
            EXPECT_EQ(UndoRecords(), records) << "the older steps are the list's steps again";
            Undo();
            staff = dynamic_cast<StaffObject *>(FirstStaff());
            ASSERT_NE(staff, nullptr);
        }
        EXPECT_EQ(Notes(), std::vector<sNote>(four.begin(), four.begin() + 3))
            << "Ctrl+Z takes the last note placed before the command";
        Undo();
        staff = dynamic_cast<StaffObject *>(FirstStaff());
        ASSERT_NE(staff, nullptr);
        EXPECT_EQ(staff->FirstChildOfKind(0, kTypeBar), nullptr) << "the next Ctrl+Z takes the bar line";
        EXPECT_EQ(Notes().size(), 3u);
        Undo();
        EXPECT_EQ(Notes().size(), 2u) << "and the next the third note";
    }
}

}  // namespace
