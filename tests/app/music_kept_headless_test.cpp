// The score window's commands that rearrange the score keep what it plays.
// Each command spoiled on purpose (through the guard's seam the first note
// goes a step lower once the command has run) is taken back whole, and the
// window says it was not done; the same command unspoiled is done, and
// nothing is said.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/menu_commands.h"
#include "document/guarded_edit.h"
#include "document/music_state.h"
#include "staves/staff_setup_ids.h"
#include "tests/app/music_input_fixture.h"
#include "tests/support/dialog_script.h"
#include "tests/support/log_capture.h"
#include "ui/dialog_box.h"
#include "ui/scroll_controls.h"

namespace {

using test::ScriptScope;

constexpr const char *kToldNotDone =
    "Box: Music kept: The command was not done: it would have changed what the score plays.";

class MusicKeptInWindow : public test::MusicWinTest {
protected:
    void SetUp() override {
        MusicWinTest::SetUp();
        ASSERT_EQ(win->Open(), RC_OK);
        kept.emplace();
    }
    void TearDown() override {
        kept.reset();
        MusicWinTest::TearDown();
    }
    StaffObject *Staff() { return dynamic_cast<StaffObject *>(FirstStaff()); }
    // A measure of eighths, a chord's two notes standing apart at one x,
    // and a measure of quarters: music every Format command has work in.
    void PutMusic() {
        StaffObject *staff = Staff();
        ASSERT_NE(staff, nullptr);
        staff->Clear(0);
        const int32_t left = staff->GetContentLeft(), half = staff->LineSpacing() / 2;
        // Stems of both directions: every stem command has one to turn.
        for (int32_t i = 0; i < 8; ++i)
            PutOn(staff, i < 4 ? Note18Up::kClassId : Note18::kClassId, left + 20 + 24 * i, staff->GetY() + 5 * half);
        PutOn(staff, Bar::kClassId, left + 215, staff->GetY());
        PutOn(staff, Note14::kClassId, left + 240, staff->GetY() + 3 * half);
        PutOn(staff, Note14::kClassId, left + 240, staff->GetY() + 7 * half);
        for (int32_t i = 1; i < 4; ++i) PutOn(staff, Note14::kClassId, left + 240 + 45 * i, staff->GetY() + 4 * half);
        PutOn(staff, Bar::kClassId, left + 420, staff->GetY());
    }
    std::string Symbols() {
        const std::string text = win->GetScore()->ComposeTextForm();
        const size_t from = text.find("[file]"), to = text.find("[fonts]");
        return text.substr(from, to - from);
    }

    std::optional<test::cKeptCommandState> kept;
};

// Answers a dialog with the button, then OK.
std::function<void(cDialogBox &)> Choose(uint32_t button) {
    return [button](cDialogBox &d) {
        if (button) d.Command(button);
        d.Command(kDialogOk);
    };
}

TEST_F(MusicKeptInWindow, EachCommandThatWouldChangeTheMusicIsTakenBackAndTold) {
    const struct {
        const char *name;
        std::function<void()> prepare;
        std::function<void()> run;
        // Whether the command, unspoiled, changes the score's symbols.
        bool changes;
    } kCommands[] = {
        {"Lyrics", {}, [this] { win->OnAlignLyrics(); }, false},
        {"Stems, all up", {},
         [this] {
             ScriptScope scope(Choose(103));
             win->OnStems();
         },
         true},
        {"Stems, reversed", {},
         [this] {
             ScriptScope scope(Choose(102));
             win->OnStems();
         },
         true},
        {"Stems, all down", {},
         [this] {
             ScriptScope scope(Choose(101));
             win->OnStems();
         },
         true},
        {"Chords", {}, [this] { win->OnChords(); }, true},
        {"Beams", {},
         [this] {
             ScriptScope scope(Choose(0));
             win->OnBeams();
         },
         true},
        {"Transpose up a fifth", {},
         [this] {
             ScriptScope scope([](cDialogBox &d) { test::TransposeBy(d, 7); });
             win->OnTranspose();
         },
         true},
        {"Repeat of Stems, all up",
         [this] {
             ScriptScope scope(Choose(103));
             win->OnStems();
             PutMusic();
         },
         [this] { win->OnRepeat(); }, true},
        {"Repeat of Transpose down an octave",
         [this] {
             ScriptScope scope([](cDialogBox &d) { test::TransposeBy(d, -12); });
             win->OnTranspose();
             PutMusic();
         },
         [this] { win->OnRepeat(); }, true},
        {"Setup > Draw on the staff, OK",
         [this] { Staff()->Select(); },
         [this] {
             ScriptScope scope(Choose(0));
             EXPECT_EQ(Command(kCmdSetupDraw), RC_OK);
         },
         false},
        {"Setup > Properties of the staff, OK",
         [this] { Staff()->Select(); },
         [this] {
             ScriptScope scope(Choose(0));
             EXPECT_EQ(Command(kCmdProperties), RC_OK);
         },
         false},
        {"Setup Draw from the staff's right-click menu, OK",
         [this] { win->SetRightClicked(Staff()); },
         [this] {
             ScriptScope scope(Choose(0));
             EXPECT_EQ(Command(kCmdSetupDraw), RC_OK);
         },
         false},
    };
    for (const auto &c : kCommands)
        for (const bool spoiled : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (spoiled ? ", spoiled" : ", as it is"));
            test::LogCapture log("music_kept");
            ASSERT_NO_FATAL_FAILURE(PutMusic());
            if (c.prepare) c.prepare();
            const std::string before = Symbols();
            cGuardedEdit::commandRan = spoiled ? &test::cKeptCommandState::LowerFirstNote : nullptr;
            c.run();
            cGuardedEdit::commandRan = nullptr;
            EditSession().selected = nullptr;
            EXPECT_FALSE(win->GetSession().commandTakenBack) << "told and forgotten";
            if (spoiled) {
                EXPECT_EQ(Symbols(), before) << "the score as it was";
                EXPECT_EQ(test::Occurrences(log.Text(), kToldNotDone), 1u) << log.Text();
            } else {
                EXPECT_EQ(Symbols() != before, c.changes) << "the command was done";
                EXPECT_EQ(test::Occurrences(log.Text(), kToldNotDone), 0u) << log.Text();
            }
        }
}

}  // namespace

namespace {

// A part given another instrument in Setup > Draw plays its notes with it:
// the guard lets the new sound through, at the same times.
TEST_F(MusicKeptInWindow, APartsNewInstrumentIsDoneAtTheSameTimes) {
    ASSERT_NO_FATAL_FAILURE(PutMusic());
    Staff()->Select();
    const cPlayedMusic before = cPlayedMusic::Of(*win->GetScore());
    test::LogCapture log("music_kept_instrument");
    {
        ScriptScope scope([](cDialogBox &d) {
            d.FindControl(kInstrumentList)->Item().selection = 3;
            d.Command(kInstrumentList, 1);
            d.Command(kReplaceButton);
            d.Command(kDialogOk);
        });
        EXPECT_EQ(Command(kCmdSetupDraw), RC_OK);
    }
    EditSession().selected = nullptr;
    const cPlayedMusic after = cPlayedMusic::Of(*win->GetScore());
    EXPECT_NE(after, before) << "the part sounds otherwise";
    EXPECT_TRUE(cMusicRule::SameTimes().Keeps(before, after));
    EXPECT_EQ(test::Occurrences(log.Text(), kToldNotDone), 0u) << log.Text();
}

}  // namespace

namespace {

// Transposed with one note selected, only that note moves: the guard judges
// by what the command reached, and the rest of the score plays as before.
TEST_F(MusicKeptInWindow, ATranspositionOfTheSelectionIsDone) {
    ASSERT_NO_FATAL_FAILURE(PutMusic());
    cPObjPoint *note = Staff()->FirstChildOfKind(0, kTypeNote);
    ASSERT_NE(note, nullptr);
    const int32_t y = note->GetY();
    const cPlayedMusic before = cPlayedMusic::Of(*win->GetScore());
    test::LogCapture log("music_kept_selection");
    win->GetSession().selected = note;
    {
        ScriptScope scope([](cDialogBox &d) { test::TransposeBy(d, 2); });
        win->OnTranspose();
    }
    win->GetSession().selected = nullptr;
    EXPECT_EQ(test::Occurrences(log.Text(), kToldNotDone), 0u) << log.Text();
    EXPECT_NE(note->GetY(), y) << "the selected note moved";
    const cPlayedMusic after = cPlayedMusic::Of(*win->GetScore());
    EXPECT_TRUE(cMusicRule::TransposedInPart(2).Keeps(before, after));
    EXPECT_FALSE(cMusicRule::Transposed(2).Keeps(before, after)) << "the rest of the score stays";
}

}  // namespace
