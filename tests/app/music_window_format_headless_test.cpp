// The Format commands of the score window with scripted dialogs: what each
// dialog offers, what OK sends, that Cancel sends nothing, and the kept
// command that Repeat sends again.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/menu_commands.h"
#include "document/music_commands.h"
#include "document/music_state.h"
#include "notation/beams.h"
#include "notation/clefs.h"
#include "notation/texts.h"
#include "tests/app/music_window_fixture.h"
#include "tests/support/dialog_script.h"
#include "ui/dialog_box.h"
#include "ui/button_controls.h"
#include "ui/list_controls.h"
#include "ui/menu_item.h"
#include "ui/view_port_top.h"

namespace {

using test::ScriptScope;

// Runs the score window's Format commands from menu or method call to result. A typical test
// writes symbols on the first staff, installs a script that answers the dialog, calls the window,
// and then checks the staff's members, the values the dialog showed and the command kept for
// Repeat. The script has to be in place before the call, because the dialog is answered while the
// call is still running. The music state, the edit session and the last and repeat commands are
// global, so the fixture clears or restores them around each test, and tests that loop over cases
// reset what the previous case left. The beam proposal arithmetic is tested first, without a
// window.
class FormatCommands : public test::MusicWinTest {
protected:
    // The base class has to make the frame and the window before Open can give the score a staff
    // to find. If no staff is found, the fatal assertion makes GoogleTest skip the test body, so
    // the tests use staff without checking it. The music state is copied after Open and before a
    // test changes its time word.
    void SetUp() override {
        MusicWinTest::SetUp();
        win->Open();
        staff = dynamic_cast<StaffObject *>(FirstStaff());
        ASSERT_NE(staff, nullptr);
        savedState = gMusicState;
        cPObjBase::SetLastCommand(nullptr);
        cPObjBase::SetRepeatCommand(nullptr);
    }
    // The globals are put back while the window still exists; the base TearDown, which destroys
    // it, comes last. The edit flags are cleared here because the Move All test ends with a bit
    // still set.
    void TearDown() override {
        gMusicState = savedState;
        cPObjBase::SetLastCommand(nullptr);
        cPObjBase::SetRepeatCommand(nullptr);
        cPObjBase::SetEditFlags(0);
        MusicWinTest::TearDown();
    }

    // The two coordinates are counted differently: dx starts at the left edge of the staff's
    // content, while py is used as it is, so callers add staff->GetY() themselves.
    cPObjPoint *Put(int16_t classId, int32_t dx, int32_t py) {
        return PutOn(staff, classId, staff->GetContentLeft() + dx, py);
    }
    // Lists the classes in slot order. Empty slots are skipped, so an index into the result equals
    // a slot number only when no slot before it is empty.
    std::vector<int16_t> MemberIds() {
        std::vector<int16_t> ids;
        for (uint16_t i = 0; i < staff->GetChildSlots(); ++i)
            if (cPObjPoint *c = staff->GetChild(i)) ids.push_back(c->GetTypeId());
        return ids;
    }
    // One step between neighbouring note positions, from a line to the next space. The tests give
    // note heights as multiples of it, so they do not depend on the staff's size.
    int32_t HalfSpace() { return staff->LineSpacing() / 2; }
    // Format > Stems with "All stems point up".
    void StemsUp() {
        // Button 103 is pressed before OK, since the dialog starts at "reverse". With nothing
        // selected the command reaches every note on the staff.
        ScriptScope scope([](cDialogBox &d) {
            d.Command(103);
            d.Command(kDialogOk);
        });
        win->OnStems();
    }
    // Collects heights in the order of the score's children, passing over children that are not
    // staffs. Two lists taken before and after a command can therefore be compared entry by entry.
    std::vector<int32_t> StaffYs() {
        std::vector<int32_t> ys;
        ScoreObject *score = win->GetScore();
        for (int32_t i = 0; i < score->GetChildCount(); ++i)
            if (score->GetChild(i)->GetTypeId() == ScoreObject::kStaffId) ys.push_back(score->GetChild(i)->GetY());
        return ys;
    }

    // Borrowed from the window's score: it is set anew for each test and not deleted here.
    StaffObject *staff = nullptr;
    sMusicState savedState;
};

// What a script saw of the dialog it answered.
struct sFormatSeen {
    // Counted rather than flagged, so that a test can tell one dialog from two, or from none at
    // all.
    int opened = 0;
    uint32_t templateId = 0, helpTopic = 0;
};

// 1 while the radio button's variable holds the button's own value.
int32_t RadioChecked(cDialogBox &d, uint32_t id) {
    // A control that is missing or is no radio button gives a null pointer here and so counts as
    // 0, the same as a button that is not checked.
    auto *radio = dynamic_cast<cRadioButton *>(d.FindControl(id));
    return radio && radio->GetValueInt() == radio->GetButtonValue() ? 1 : 0;
}

// Scripts call this before they press anything, so the record describes the dialog as it opened.
// If several dialogs open, the count grows and the two ids are those of the last one.
void Note(sFormatSeen &seen, cDialogBox &d) {
    ++seen.opened;
    seen.templateId = d.GetTemplateId();
    seen.helpTopic = d.GetHelpTopic();
}

// ---- Beams ------------------------------------------------------------------------------

TEST(BeamProposal, HalfTheMeasureWithinAListAsLongAsTheNumerator) {
    // The high byte of the word is the numerator and the low byte the power of two of the
    // denominator: 0x603 is 6 over 2^3, or 6/8. The choice is an index from 0, so choice 2 means
    // three beats; an eighth has 240 ticks, which makes the group 720. The rows with up to three
    // beats propose the whole measure, the longer ones half of it rounded up, as in 5/4 with three
    // beats.
    const struct {
        const char *name;
        uint16_t word;
        int32_t beats, choice, group;
    } cases[] = {
        {"4/4", 0x402, 4, 1, 960},
        {"6/8", 0x603, 6, 2, 720},
        {"2/4", 0x202, 2, 1, 960},
        {"12/8", 0xC03, 12, 5, 1440},
        {"3/4", 0x302, 3, 2, 1440},
        {"2/2", 0x201, 2, 1, 1920},
        {"5/4", 0x502, 5, 2, 1440},
        {"16/16", 0x1004, 16, 7, 960},
        // A numerator of 0 would propose index -1 and a group of no length.
        {"0/4", 0x002, 1, 0, 480},
        // Past the sixteen texts (a MIDI import writes up to 127).
        {"24/4", 0x1802, 16, 7, 3840},
        {"127/8", 0x7F03, 16, 7, 1920},
        // A denominator past the tick resolution is taken as a 64th.
        {"4/2^40", 0x428, 4, 1, 60},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const sBeamProposal p = ProposeBeams(c.word);
        EXPECT_EQ(p.beats, c.beats);
        EXPECT_EQ(p.choice, c.choice);
        // The range is checked apart from the exact value because the choice is an index into a
        // list of that many beats; outside it the dialog would have no entry to select.
        EXPECT_GE(p.choice, 0);
        EXPECT_LT(p.choice, p.beats);
        EXPECT_EQ(BeamGroupLength(c.word, p.choice), c.group);
    }
    // A list with nothing chosen (-1) beams by one beat, never by none.
    EXPECT_EQ(BeamGroupLength(0x402, -1), 480);
}

TEST_F(FormatCommands, BeamsOffersTheNumeratorsCountsAndSendsTheChosenGroup) {
    // The column "shown" is the entry selected when the dialog opens and does not depend on the
    // pick. With 4/4 and pick 3 the dialog still opens at 1, while the group sent is four beats of
    // 480, or 1920 ticks.
    const struct {
        const char *name;
        uint16_t word;
        int32_t entries;
        int32_t pick;  // -1 keeps the proposal
        int32_t shown, group;
    } cases[] = {
        {"4/4 proposal", 0x402, 4, -1, 1, 960},
        {"6/8 proposal", 0x603, 6, -1, 2, 720},
        {"12/8 proposal", 0xC03, 12, -1, 5, 1440},
        {"4/4 one beat", 0x402, 4, 0, 1, 480},
        {"4/4 whole bar", 0x402, 4, 3, 1, 1920},
        {"0/4", 0x002, 1, -1, 0, 480},
        {"24/4", 0x1802, 16, -1, 7, 3840},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a case that sent nothing would find the command of the case before it and
        // could pass on that.
        cPObjBase::SetRepeatCommand(nullptr);
        gMusicState.timeWord = c.word;
        sFormatSeen seen;
        std::vector<std::u16string> texts;
        // -2 shows that the script never read the list; -1 would not do, since that is a list with
        // nothing chosen.
        int32_t selected = -2;
        std::u16string hint;
        ScriptScope scope([&](cDialogBox &d) {
            Note(seen, d);
            auto *list = dynamic_cast<cListBoxBase *>(d.FindControl(101));
            ASSERT_NE(list, nullptr);
            for (int32_t i = 0; i < list->EntryCount(); ++i) texts.push_back(list->EntryAt(i));
            // The proposal has to be read before the pick overwrites it.
            selected = d.GetControlInt(101);
            hint = test::S(list->GetHint());
            if (c.pick >= 0) d.SetControlInt(101, c.pick);
            d.Command(kDialogOk);
        });
        win->OnBeams();
        EXPECT_EQ(seen.opened, 1);
        EXPECT_EQ(seen.templateId, 1013u);
        EXPECT_EQ(seen.helpTopic, 1000u);
        // Fatal, because the loop below indexes texts up to the expected count.
        ASSERT_EQ(int32_t(texts.size()), c.entries);
        // The entries are the plain numbers from 1, so the text is always one more than its index.
        for (int32_t i = 0; i < c.entries; ++i) EXPECT_EQ(texts[size_t(i)], test::S(FormatInt(i + 1).c_str()));
        EXPECT_EQ(selected, c.shown);
        EXPECT_EQ(hint, u"Select number of beats to beam together");
        auto *kept = dynamic_cast<cMusicBase::sCmdBeams *>(cPObjBase::GetRepeatCommand());
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->groupLength, c.group);
        // This value is the same in every case, whatever the time signature and the group; it is
        // one tick less than the 480 of a quarter.
        EXPECT_EQ(kept->maxStep, 479);
        EXPECT_EQ(kept->reserved, 2);
    }
}

TEST_F(FormatCommands, BeamsWithTheProposalMakeTwoBeamsOfFourEighthsIn44) {
    // In 4/4 the proposal is a group of 960 ticks and an eighth has 240, so each group holds four
    // of the eight notes.
    gMusicState.timeWord = 0x402;
    const int32_t y = staff->GetY() + 3 * HalfSpace();
    for (int32_t i = 0; i < 8; ++i) Put(Note18::kClassId, 20 + 30 * i, y);
    Put(Bar::kClassId, 20 + 30 * 8, staff->GetY());
    ScriptScope scope([](cDialogBox &d) { d.Command(kDialogOk); });
    win->OnBeams();
    std::vector<int32_t> beams;
    // Beams are members of the staff like other symbols. The cast picks them out in slot order,
    // and each one's note count shows where the groups were cut.
    for (uint16_t i = 0; i < staff->GetChildSlots(); ++i)
        if (auto *beam = dynamic_cast<cBeam *>(staff->GetChild(i))) beams.push_back(beam->NoteCount());
    EXPECT_EQ(beams, (std::vector<int32_t>{4, 4}));
}

// Format > Lyrics through the window's command: the syllables after the
// selected one take its height, and nothing moves while a print runs.
TEST_F(FormatCommands, LyricsBringsTheLaterSyllablesToTheSelectedOnesHeightExceptWhilePrinting) {
    const int32_t y = staff->GetY() + 3 * HalfSpace();
    for (int32_t i = 0; i < 4; ++i) Put(Note14::kClassId, 20 + 40 * i, y);
    win->GetScore()->EnterLyrics(u"one two three four");
    std::vector<MusicSing *> syllables;
    for (uint16_t i = 0; i < staff->GetChildSlots(); ++i)
        if (auto *s = dynamic_cast<MusicSing *>(staff->GetChild(i))) syllables.push_back(s);
    ASSERT_EQ(syllables.size(), 4u);
    // The height that EnterLyrics gave the first syllable is the reference. The second is moved 12
    // below it, so a syllable that follows the selection can be told from one that stayed.
    const int32_t line = syllables[0]->GetY();
    syllables[1]->SetY(line + 12);
    EditSession().selected = syllables[1];

    // Busy is the state the window has while a print runs.
    win->SetBusy(true);
    sWinMessage record(kMsgCommand, kCmdFormatLyrics, 0);
    // The command reports RC_OK although it does nothing, so only the syllables' heights can show
    // that it was held back. The last syllable is enough here, as it would have moved to line +
    // 12.
    EXPECT_EQ(win->OnCommand(record), RC_OK);
    EXPECT_EQ(syllables[3]->GetY(), line);
    win->SetBusy(false);

    EXPECT_EQ(win->OnCommand(record), RC_OK);
    EditSession().selected = nullptr;
    // The syllable before the selected one keeps its height; the two after it go down by 12.
    const std::vector<int32_t> expected = {line, line + 12, line + 12, line + 12};
    for (size_t i = 0; i < syllables.size(); ++i) EXPECT_EQ(syllables[i]->GetY(), expected[i]) << i;
}

TEST_F(FormatCommands, CancelOrAPrintSendsNoBeamsStemsOrChordsWhileTransposeAndSpacingStillAsk) {
    const int32_t y = staff->GetY() + 3 * HalfSpace();
    for (int32_t i = 0; i < 4; ++i) Put(Note18::kClassId, 20 + 30 * i, y);
    // This quarter shares its column with the first eighth, so OnChords would have two notes to
    // join if the busy window let it through.
    Put(Note14::kClassId, 20, y + 4 * HalfSpace());
    const std::vector<int16_t> before = MemberIds();
    int opened = 0;
    // One script serves the whole test, and its counter is set back to 0 between the two halves.
    // It answers Cancel each time, so the staff has to stay as it was throughout.
    ScriptScope scope([&](cDialogBox &d) {
        ++opened;
        d.Command(kDialogCancel);
    });
    win->OnBeams();
    win->OnStems();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(MemberIds(), before);
    EXPECT_EQ(cPObjBase::GetRepeatCommand(), nullptr);

    // While printing not even a dialog opens.
    opened = 0;
    win->SetBusy(true);
    win->OnBeams();
    win->OnStems();
    // Chords sends its command without a dialog, so for it the unchanged members and the empty
    // repeat command are the proof, not the counter.
    win->OnChords();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(MemberIds(), before);
    EXPECT_EQ(cPObjBase::GetRepeatCommand(), nullptr);
    // Transpose and Spacing still ask.
    win->OnTranspose();
    win->OnSpacing();
    win->SetBusy(false);
    // Two dialogs, one each for Transpose and Spacing. Beams, Stems and Chords added none while
    // the window was busy.
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(MemberIds(), before);
}

// ---- Stems and Repeat ---------------------------------------------------------------------

TEST_F(FormatCommands, StemsOffersThreeDirectionsStartingAtReverse) {
    // Each row starts with a stem-down quarter followed by a stem-up one. "Up" makes both up and
    // "down" both down, while the untouched start value swaps them, so the three results differ
    // and no direction can pass for another.
    const struct {
        uint32_t click;  // 0 keeps the start value
        std::vector<int16_t> after;
    } cases[] = {
        {103, {Note14Up::kClassId, Note14Up::kClassId}},
        {0, {Note14Up::kClassId, Note14::kClassId}},
        {101, {Note14::kClassId, Note14::kClassId}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.click);
        // The previous row has already turned its notes, so each row needs a fresh pair.
        staff->Clear(0);
        Put(Note14::kClassId, 20, staff->GetY() + 2 * HalfSpace());
        Put(Note14Up::kClassId, 60, staff->GetY() + 2 * HalfSpace());
        sFormatSeen seen;
        std::vector<int32_t> states;
        std::vector<std::u16string> hints;
        ScriptScope scope([&](cDialogBox &d) {
            Note(seen, d);
            // The buttons are read in the order 103, 102, 101, and the expected states and hints
            // below follow it: the middle entry is "reverse", the one checked at the start.
            for (uint32_t id : {103u, 102u, 101u}) {
                states.push_back(RadioChecked(d, id));
                hints.push_back(test::S(d.FindControl(id) ? d.FindControl(id)->GetHint() : nullptr));
            }
            if (c.click) d.Command(c.click);
            d.Command(kDialogOk);
        });
        win->OnStems();
        EXPECT_EQ(seen.templateId, 1012u);
        EXPECT_EQ(seen.helpTopic, 1035u);
        EXPECT_EQ(states, (std::vector<int32_t>{0, 1, 0}));
        EXPECT_EQ(hints, (std::vector<std::u16string>{u"All stems point up", u"Reverse all stems",
                                                      u"All stems point down"}));
        EXPECT_EQ(MemberIds(), c.after);
    }
}

TEST_F(FormatCommands, RepeatSendsTheKeptStemsToANewSelection) {
    const int32_t y = staff->GetY() + 2 * HalfSpace();
    Put(Note14::kClassId, 20, y);
    StemsUp();
    ASSERT_EQ(MemberIds(), (std::vector<int16_t>{Note14Up::kClassId}));
    // Both notes are written after the first command, so neither was there when it was sent. Only
    // this one is selected; the next serves as the control that must not turn.
    cPObjPoint *later = Put(Note14::kClassId, 80, y);
    Put(Note14::kClassId, 140, y);
    EditSession().selected = later;
    EXPECT_EQ(Command(507), RC_OK);
    // Only the selection turns...
    EXPECT_EQ(MemberIds(), (std::vector<int16_t>{Note14Up::kClassId, Note14Up::kClassId, Note14::kClassId}));
    // ...and the kept command is "up", which a second time leaves it up
    // where the start value "reverse" would turn it back.  (The turned note
    // is a symbol of another class: it is selected again.)
    EditSession().selected = staff->GetChild(1);
    // MemberIds skips empty slots, so it does not prove that slot 1 holds the note. With a null
    // selection the repeat would go to the whole staff and turn the third note as well.
    ASSERT_NE(EditSession().selected, nullptr);
    EXPECT_EQ(Command(507), RC_OK);
    EXPECT_EQ(MemberIds(), (std::vector<int16_t>{Note14Up::kClassId, Note14Up::kClassId, Note14::kClassId}));
    EditSession().selected = nullptr;
}

TEST_F(FormatCommands, RepeatWithoutAKeptCommandChangesNothing) {
    Put(Note14::kClassId, 20, staff->GetY() + 2 * HalfSpace());
    // Brings the first status part up to date beforehand, so that a difference afterwards can only
    // come from Repeat.
    win->UpdateStatusText();
    const std::u16string status = frame->Part(0);
    EXPECT_EQ(Command(507), RC_OK);
    EXPECT_EQ(MemberIds(), (std::vector<int16_t>{Note14::kClassId}));
    EXPECT_EQ(frame->Part(0), status);
}

TEST_F(FormatCommands, AChordsRefusedForTheSelectionLeavesTheKeptCommand) {
    const int32_t y = staff->GetY() + 2 * HalfSpace();
    Put(Note14::kClassId, 20, y);
    StemsUp();
    ASSERT_NE(cPObjBase::GetRepeatCommand(), nullptr);
    // A bar line selected takes no chords: nothing is sent, and Repeat must
    // still turn stems rather than send some older record.
    EditSession().selected = Put(Bar::kClassId, 200, staff->GetY());
    // The result is not looked at; what counts is that the stems command is still the kept one.
    Command(502);
    ASSERT_NE(cPObjBase::GetRepeatCommand(), nullptr);
    EXPECT_EQ(cPObjBase::GetRepeatCommand()->commandId, kCmdStems);
    EditSession().selected = nullptr;
}

TEST_F(FormatCommands, ChordsJoinTwoNotesAtOneX) {
    const int32_t y = staff->GetY() + 2 * HalfSpace();
    Put(Note14::kClassId, 20, y);
    Put(Note14::kClassId, 20, y + 4 * HalfSpace());
    Put(Note14::kClassId, 80, y);
    EXPECT_EQ(Command(502), RC_OK);
    std::vector<int16_t> ids = MemberIds();
    // The two notes at one x become a single member and the note at 80 stays by itself, so three
    // symbols turn into two. The check is fatal because ids[0] is read next.
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], cMusicBase::kChordTypeId);
    ASSERT_NE(cPObjBase::GetRepeatCommand(), nullptr);
    EXPECT_EQ(cPObjBase::GetRepeatCommand()->commandId, kCmdMakeChords);
}

// ---- Repeat ----------------------------------------------------------------------------------

// The staff's members as the page shows them: class, place and, for a
// group, its own members.
std::string Shape(cPObjPoint *symbol) {
    // Builds a text such as "id@x,y", followed for an owner by its members in brackets, each with
    // a space after it: "id@x,y[id@x,y id@x,y ]". The call for each member is recursive, so groups
    // within groups are written out too.
    std::string text = std::to_string(symbol->GetTypeId()) + "@" + std::to_string(symbol->GetX()) + "," +
                       std::to_string(symbol->GetY());
    if (auto *owner = dynamic_cast<cPObjOwnBase *>(symbol)) {
        text += "[";
        for (uint16_t i = 0; i < owner->GetChildSlots(); ++i)
            if (cPObjPoint *c = owner->GetChild(i)) text += Shape(c) + " ";
        text += "]";
    }
    return text;
}

// Texts are compared instead of pointers because the staff is cleared and written again between
// the two results; the symbols are then different objects though the page looks the same.
std::vector<std::string> StaffShape(StaffObject *staff) {
    std::vector<std::string> shape;
    for (uint16_t i = 0; i < staff->GetChildSlots(); ++i)
        if (cPObjPoint *c = staff->GetChild(i)) shape.push_back(Shape(c));
    return shape;
}

// Repeat sends the command as it was first sent, not as its last walk left
// it: a walk keeps its open group and its last loose note in the record, and
// the notes they name may be gone when Repeat comes (here the whole staff is
// written again), so that a repeat read a deleted note.
TEST_F(FormatCommands, RepeatDoesWhatTheFirstSendDidAfterItsSymbolsAreGone) {
    const struct {
        const char *name;
        uint32_t command;
        // Left empty for a command that opens no dialog; the loop then installs no script.
        std::function<void(cDialogBox &)> answer;
    } cases[] = {
        {"beams", kCmdFormatBeams, [](cDialogBox &d) { d.Command(kDialogOk); }},
        {"chords", kCmdFormatChords, nullptr},
        {"stems up", kCmdFormatStems,
         [](cDialogBox &d) {
             d.Command(103);
             d.Command(kDialogOk);
         }},
        {"transpose", kCmdFormatTranspose,
         [](cDialogBox &d) {
             test::SlideTo(d, 102, 12, -12);
             d.Command(kDialogOk);
         }},
        {"spacing", kCmdFormatSpacing,
         [](cDialogBox &d) {
             d.Command(kSpacingNotesBox);
             d.Command(kDialogOk);
         }},
    };
    // Fixes the group at 960 ticks, so that the four eighths written below make one beam.
    gMusicState.timeWord = 0x402;
    // Eighths to beam, two notes of one column to join, and a quarter last,
    // which no beam takes and which the beam walk remembers.
    auto write = [&] {
        // Clearing first removes the notes the last command worked on, and the same calls then
        // build the same page. That makes the result of Repeat comparable with that of the first
        // send.
        staff->Clear(0);
        const int32_t y = staff->GetY() + 3 * HalfSpace();
        for (int32_t i = 0; i < 4; ++i) Put(Note18::kClassId, 20 + 30 * i, y);
        Put(Note14::kClassId, 140, y);
        Put(Note14::kClassId, 140, y + 4 * HalfSpace());
        Put(Bar::kClassId, 170, staff->GetY());
        Put(Note14::kClassId, 200, y);
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        cPObjBase::SetRepeatCommand(nullptr);
        write();
        // Optional, since a scope can only be made where there is an answer. It lasts until the
        // end of the case and so covers both repeats as well.
        std::optional<ScriptScope> scope;
        if (c.answer) scope.emplace(c.answer);
        EXPECT_EQ(Command(c.command), RC_OK);
        // Taken before the staff is written again; this is the result that both repeats have to
        // reach.
        const std::vector<std::string> first = StaffShape(staff);
        ASSERT_NE(cPObjBase::GetRepeatCommand(), nullptr);
        write();
        EXPECT_EQ(Command(kCmdRepeat), RC_OK);
        EXPECT_EQ(StaffShape(staff), first);
        // And again: the repeat leaves the kept command as it found it.
        write();
        EXPECT_EQ(Command(kCmdRepeat), RC_OK);
        EXPECT_EQ(StaffShape(staff), first);
    }
}

// The beam walk's last loose note belongs to its staff: the first eighths
// of the next staff, in the column of the last quarter of the one above,
// are beamed as they are on a staff of their own.
TEST_F(FormatCommands, BeamsOnTheNextStaffDoNotLookAtTheLastNoteOfTheStaffAbove) {
    gMusicState.timeWord = 0x402;
    auto *second = new StaffObject;
    second->SetPosition(0, staff->GetY() + 300);
    // The second staff has to be in the score before the command runs, as the beam walk goes
    // through the score's staffs. The test keeps using the pointer after the insertion and does
    // not delete it.
    ASSERT_TRUE(win->GetScore()->InsertChild(second));
    const int32_t x = staff->GetContentLeft() + 20;
    PutOn(staff, Note14::kClassId, x, staff->GetY() + 3 * HalfSpace());
    // The first eighth stands at the same x as the quarter above it. The four together fill 4 *
    // 240 = 960 ticks, one whole group in 4/4, so a single beam of four is expected.
    for (int32_t i = 0; i < 4; ++i) PutOn(second, Note18::kClassId, x + 30 * i, second->GetY() + 3 * HalfSpace());
    ScriptScope scope([](cDialogBox &d) { d.Command(kDialogOk); });
    win->OnBeams();
    std::vector<int32_t> beams;
    for (uint16_t i = 0; i < second->GetChildSlots(); ++i)
        if (auto *beam = dynamic_cast<cBeam *>(second->GetChild(i))) beams.push_back(beam->NoteCount());
    EXPECT_EQ(beams, (std::vector<int32_t>{4}));
}

// ---- Transpose -------------------------------------------------------------------------------

TEST_F(FormatCommands, TransposeMovesByTheSliderAndChangesTheChosenClef) {
    // Steps count staff positions, not semitones: an octave down is 12 semitones but 7 positions,
    // a fifth up is 7 semitones and 4 positions, negative because y grows downwards. A target clef
    // of 0 means that the clef is kept.
    const struct {
        const char *name;
        int32_t semitones;
        uint32_t clefButton;  // 0 keeps the start value
        uint32_t end;
        int32_t targetClef;
        int32_t steps;  // the note's move in half spaces, down positive
    } cases[] = {
        {"octave down, same clef", -12, 0, kDialogOk, 0, 7},
        {"fifth up, same clef", 7, 103, kDialogOk, 0, -4},
        {"to bass", 0, 105, kDialogOk, ClefF::kClassId, 0},
        {"to treble octave", 0, 108, kDialogOk, ClefG8::kClassId, 0},
        {"to alto", 0, 106, kDialogOk, ClefAlto::kClassId, 0},
        {"to tenor", 0, 107, kDialogOk, ClefTenor::kClassId, 0},
        {"to treble", 0, 104, kDialogOk, ClefG::kClassId, 0},
        {"cancelled", -12, 105, kDialogCancel, -1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        staff->Clear(0);
        cPObjBase::SetRepeatCommand(nullptr);
        cPObjPoint *note = Put(Note14::kClassId, 40, staff->GetY() + 3 * HalfSpace());
        const int32_t y = note->GetY();
        sFormatSeen seen;
        // Both start at values the checks below reject, so a script that never ran cannot pass.
        int32_t start = 99, clefStart = -1;
        std::u16string shown, hint;
        ScriptScope scope([&](cDialogBox &d) {
            Note(seen, d);
            // The start values are read before the slider moves, the text after it, since that
            // text has to follow the slider.
            start = d.GetControlInt(102);
            clefStart = RadioChecked(d, 103);
            hint = test::S(d.FindControl(102) ? d.FindControl(102)->GetHint() : nullptr);
            test::SlideTo(d, 102, c.semitones, -12);
            shown = test::S(d.GetControlText(101));
            if (c.clefButton) d.Command(c.clefButton);
            d.Command(c.end);
        });
        win->OnTranspose();
        EXPECT_EQ(seen.templateId, 1005u);
        EXPECT_EQ(seen.helpTopic, 1053u);
        EXPECT_EQ(start, 0);
        EXPECT_EQ(clefStart, 1) << "Keep the same clef is checked";
        EXPECT_EQ(hint, u"Move the slider to transpose");
        EXPECT_EQ(shown, test::S(FormatInt(c.semitones).c_str())) << "the text follows the slider";
        auto *kept = dynamic_cast<cMusicBase::sCmdTranspose *>(cPObjBase::GetRepeatCommand());
        // A cancelled dialog leaves no kept command and the note in its place. The rest of the row
        // is skipped, so its target clef of -1 is never compared.
        if (c.end == kDialogCancel) {
            EXPECT_EQ(kept, nullptr);
            EXPECT_EQ(note->GetY(), y);
            continue;
        }
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->semitones, c.semitones);
        EXPECT_EQ(kept->targetClef, c.targetClef);
        // The note's height is compared only where the clef is kept; for the rows with a new clef
        // the command's fields are the whole check.
        if (c.targetClef == 0) {
            EXPECT_EQ(note->GetY(), y + c.steps * HalfSpace());
        }
    }
}

// ---- Spacing ---------------------------------------------------------------------------------

TEST_F(FormatCommands, SpacingSendsOnlyTheGapsWhoseBoxIsChecked) {
    // A null text leaves the field at its start value of 3, which is why the "notes" row expects a
    // gap of 3. For a box that is not checked the command carries kFailed in place of a gap,
    // whatever its field says.
    const struct {
        const char *name;
        bool notes, staves;
        const char16_t *noteText, *staffText;
        int32_t gapX, gapY;
    } cases[] = {
        {"neither", false, false, nullptr, nullptr, kFailed, kFailed},
        {"notes", true, false, nullptr, nullptr, 3, kFailed},
        {"staves", false, true, nullptr, u"12", kFailed, 12},
        {"both typed", true, true, u"5", u"7", 5, 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        cPObjBase::SetRepeatCommand(nullptr);
        sFormatSeen seen;
        std::u16string startNotes, startStaves;
        std::vector<int32_t> boxes;
        ScriptScope scope([&](cDialogBox &d) {
            Note(seen, d);
            startNotes = test::S(d.GetControlText(102));
            startStaves = test::S(d.GetControlText(103));
            boxes = {d.GetControlInt(kSpacingNotesBox), d.GetControlInt(kSpacingStavesBox)};
            if (c.notes) d.Command(kSpacingNotesBox);
            if (c.staves) d.Command(kSpacingStavesBox);
            if (c.noteText) d.SetControlText(102, c.noteText);
            if (c.staffText) d.SetControlText(103, c.staffText);
            d.Command(kDialogOk);
        });
        win->OnSpacing();
        EXPECT_EQ(seen.templateId, 1021u);
        EXPECT_EQ(seen.helpTopic, 1034u);
        EXPECT_EQ(startNotes, u"3");
        EXPECT_EQ(startStaves, u"3");
        EXPECT_EQ(boxes, (std::vector<int32_t>{0, 0}));
        auto *kept = dynamic_cast<cPObjBase::sCmdCondense *>(cPObjBase::GetRepeatCommand());
        // OK sends a command even with neither box checked; both gaps are then kFailed.
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->gapX, c.gapX);
        EXPECT_EQ(kept->gapY, c.gapY);
    }
}

TEST_F(FormatCommands, SpacingOnlyTheNotesLeavesEveryStaffWhereItIs) {
    auto *second = new StaffObject;
    second->SetPosition(0, staff->GetY() + 300);
    ASSERT_TRUE(win->GetScore()->InsertChild(second));
    // Both staffs full of wide measures, so that however tight the notes
    // come, each keeps music of its own.
    for (StaffObject *s : {staff, second}) {
        const int32_t left = s->GetContentLeft(), right = s->GetX() + s->GetWidth();
        int32_t x = left + 20;
        // Every fifth symbol is a bar line at the staff's top, the others are quarters two half
        // spaces lower, so n = 5, 10 and so on close measures of four quarters. The loop stops 40
        // short of the right edge.
        for (int32_t n = 1; x < right - 40; ++n, x += 50)
            PutOn(s, n % 5 ? Note14::kClassId : Bar::kClassId, x, s->GetY() + (n % 5 ? 2 * HalfSpace() : 0));
    }
    const std::vector<int32_t> before = StaffYs();
    ASSERT_EQ(before.size(), 2u);
    ScriptScope scope([](cDialogBox &d) {
        d.Command(kSpacingNotesBox);
        d.Command(kDialogOk);
    });
    win->OnSpacing();
    const std::vector<int32_t> after = StaffYs();
    // More staffs than the two are allowed after the command, so only the first two are compared.
    ASSERT_GE(after.size(), 2u);
    EXPECT_EQ(std::vector<int32_t>(after.begin(), after.begin() + 2), before);
}

// ---- Relocate and Move All -------------------------------------------------------------------

TEST_F(FormatCommands, RelocateFollowsTheCheckMarkBothWays) {
    // The test puts a main window of its own in place for the command. The previous one is kept
    // here and set again at the end, while the local window still exists, so that gOpSys is not
    // left pointing to an object that is gone.
    cViewPortTop *const previousMain = gOpSys->GetMainWindow();
    cViewPortTop main(0, u"Pelmora");
    // A known start: the command toggles, so the expected 1 and then 0 hold only from 0.
    cPObjBase::SetRelocate(0);
    EXPECT_FALSE(gMainMenu->IsCommandChecked(506));
    EXPECT_EQ(Command(506), RC_OK);
    EXPECT_EQ(EditSession().relocate, 1);
    EXPECT_TRUE(gMainMenu->IsCommandChecked(506));
    EXPECT_EQ(Command(506), RC_OK);
    EXPECT_EQ(EditSession().relocate, 0);
    EXPECT_FALSE(gMainMenu->IsCommandChecked(506));
    gOpSys->SetMainWindow(previousMain);
}

TEST_F(FormatCommands, MoveAllTwiceLeavesTheFlagsAndTheStatusAsTheyWere) {
    // A bit that Move All does not own is set first. The command must switch only 0x10, giving
    // 0x11 and then 0x1 again; code that assigned the flags instead would lose the 0x1.
    cPObjBase::SetEditFlags(0x1);
    win->UpdateStatusText();
    const std::u16string before = frame->Part(0);
    // The later search for the text proves something only if it was not there before the command.
    ASSERT_EQ(before.find(u"Move All"), std::u16string::npos);
    EXPECT_EQ(Command(508), RC_OK);
    EXPECT_EQ(EditSession().editFlags, 0x11u);
    // The status text is not refreshed by the test here, so the command itself has to bring it up
    // to date.
    EXPECT_NE(frame->Part(0).find(u"-Move All"), std::u16string::npos);
    EXPECT_EQ(Command(508), RC_OK);
    EXPECT_EQ(EditSession().editFlags, 0x1u);
    EXPECT_EQ(frame->Part(0), before);
}

}  // namespace
