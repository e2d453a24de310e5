// The dialog "Setup Percussion Staff" without a window system: a script
// plays the user through the controls' item states while the dialog is
// "open".
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "midi/music_track.h"
#include "midi/pitch.h"
#include "staves/percussion_sets.h"
#include "tests/staves/percussion_fixture.h"
#include "tests/support/dialog_script.h"
#include "tests/support/recording_music_track.h"
#include "ui/dialog_box.h"
#include "ui/list_controls.h"
#include "ui/scroll_controls.h"

namespace {

using test::kHighTomLine;
constexpr int32_t kCowbellLine = 22;  // key 56

// Each test stores sets in the settings, calls Run with a script, and checks afterwards what the
// script copied out, what the settings hold and what was compiled. The script changes a control's
// item state first and then sends the event, because the dialog reads the state while it handles
// the event. A script ends the dialog itself, with Command(1) for OK or Command(2) for Cancel.
class PercussionDialogTest : public test::PercussionTest {
protected:
    void SetUp() override {
        PercussionTest::SetUp();
        Build();
        // A run with a player leaves 480 in this global, so the value is kept here and put back in
        // TearDown for the tests that follow.
        keptTicks = gTicksPerQuarter;
    }
    void TearDown() override {
        gTicksPerQuarter = keptTicks;
        PercussionTest::TearDown();
    }

    // Runs the dialog with the script and the player; answers the dialog's
    // answer and how it ended.
    int32_t Run(const std::function<void(cDialogBox &)> &script, cMusicTrack *player = nullptr) {
        // The two ids are read before the script and the end code after it, since it is the
        // script's last command that ends the dialog. The wrapper stores them in the fixture,
        // where a test can read them once Run has returned.
        test::ScriptScope scope([&](cDialogBox &d) {
            templateId = d.GetTemplateId();
            helpTopic = d.GetHelpTopic();
            script(d);
            endCode = d.GetEndCode();
        });
        cPercussionSetup setup(player);
        return setup.Dialog(window.get());
    }

    static cComboBox &Sets(cDialogBox &d) { return *dynamic_cast<cComboBox *>(d.FindControl(106)); }
    static cListBox &Instruments(cDialogBox &d) { return *dynamic_cast<cListBox *>(d.FindControl(109)); }
    // The user types a name into the set box; the next event reads it.
    static void Type(cDialogBox &d, const char16_t *name) {
        // Selection -1 stands for text that matches no entry, as after typing. Nothing is made
        // yet: the set appears only when the next command arrives, so a script must send one
        // before it relies on the new name.
        Sets(d).Item().text = name;
        Sets(d).Item().selection = -1;
    }
    // The selection has to be in place before the command, which makes the dialog read it. Code 1
    // is the list box's notice of a changed selection, LBN_SELCHANGE.
    static void Pick(cDialogBox &d, int32_t line) {
        Instruments(d).Item().selection = line;
        d.Command(109, 1);
    }
    // The slider's thumb dropped at the value.
    static void Slide(cDialogBox &d, int32_t value) {
        cGuiControl *slider = d.FindControl(107);
        ASSERT_NE(slider->GetWindowHandle(), nullptr);
        // The low word 4 is SB_THUMBPOSITION and the high word is the thumb's place counted from
        // 35, the slider's low end: value 60 travels as 25, value 35 as 0. The slider's own handle
        // goes in the last parameter, as a scroll bar control sends it.
        sWinMessage record(kMsgVScroll, tWParam(uint32_t(value - 35) << 16 | 4),
                           reinterpret_cast<tLParam>(slider->GetWindowHandle()));
        slider->OnMessage(kMsgVScroll, record);
    }

    uint32_t templateId = 0, helpTopic = 0;
    int32_t endCode = 0;
    uint32_t keptTicks = 0;
};

TEST_F(PercussionDialogTest, TheDialogHasEveryControlWithItsHint) {
    Store(u"Jazz", kHeadKindOval, 0, u"RideBell");
    std::vector<std::u16string> sets, instruments;
    std::vector<std::pair<uint32_t, std::u16string>> hints;
    int32_t position = 0;
    EXPECT_EQ(Run([&](cDialogBox &d) {
                  // Control 108, the preview, is not in this list; it is checked by its type
                  // below, and as the buddy of slider 107.
                  for (uint32_t id : {106, 111, 101, 102, 103, 104, 105, 109, 107, 110, 112}) {
                      cGuiControl *control = d.FindControl(id);
                      ASSERT_NE(control, nullptr) << id;
                      hints.emplace_back(id, control->GetHint());
                  }
                  ASSERT_NE(dynamic_cast<cPercussionSetup::cPercOwnerDraw *>(d.FindControl(108)), nullptr);
                  EXPECT_EQ(d.FindControl(107)->GetBuddy(), d.FindControl(108));
                  sets = Sets(d).Item().entries;
                  instruments = Instruments(d).Item().entries;
                  position = d.FindControl(107)->GetValueInt();
                  EXPECT_EQ(d.FindControl(101)->Item().checked, 1u);
                  d.Command(2);
              }),
              0);
    EXPECT_EQ(templateId, 1027u);
    EXPECT_EQ(helpTopic, 1046u);
    EXPECT_EQ(sets, std::vector<std::u16string>{u"Jazz"});
    // The line without a name and the 47 keys from 35 to 81.
    ASSERT_EQ(instruments.size(), 48u);
    EXPECT_EQ(instruments[0], u"  --  ");
    EXPECT_EQ(instruments[kHighTomLine], u"HighTom");
    // Slider value 60 is staff position 0, the middle line.
    EXPECT_EQ(position, 60);
    const std::vector<std::pair<uint32_t, std::u16string>> expected = {
        {106, u"Instrument sets"},   {111, u"Delete instrument set"},
        {101, u"Oval note head"},    {102, u"Diamond note head"},
        {103, u"Triangle note head"}, {104, u"Cross note head"},
        {105, u"Circled cross note head"}, {109, u"Select instrument"},
        {107, u"Move the slider to select position"}, {110, u"Add instrument"},
        {112, u"Remove instrument"},
    };
    EXPECT_EQ(hints, expected);
}

TEST_F(PercussionDialogTest, WithoutSetsTheDialogOffersANewOne) {
    std::vector<std::u16string> sets;
    Run([&](cDialogBox &d) {
        sets = Sets(d).Item().entries;
        d.Command(2);
    });
    EXPECT_EQ(sets, std::vector<std::u16string>{u"New Percussion Set"});
    // The offered name stands only in the box; after Cancel the settings still hold no set.
    EXPECT_EQ(SetsText(), u"");
}

TEST_F(PercussionDialogTest, ATypedNameMakesTheSetAtTheFirstEvent) {
    Store(u"Jazz", kHeadKindOval, 0, u"RideBell");
    bool before = true, after = false;
    std::vector<std::u16string> sets;
    int32_t shown = -1;
    Run([&](cDialogBox &d) {
        Type(d, u"Rock");
        // Oval is the head checked at opening, so its section is the one to look for before the
        // event; Command(104) then switches to Cross, and the section is made for that kind.
        before = cPercussionSetup::FindSetNode(u"Rock", kHeadKindOval, 0) != nullptr;
        d.Command(104);
        after = cPercussionSetup::FindSetNode(u"Rock", kHeadKindCross, 0) != nullptr;
        sets = Sets(d).Item().entries;
        shown = Sets(d).Item().selection;
        d.Command(1);
    });
    EXPECT_FALSE(before);
    EXPECT_TRUE(after);
    EXPECT_EQ(sets, (std::vector<std::u16string>{u"Jazz", u"Rock"}));
    EXPECT_EQ(shown, 1);
    // OK keeps it, with nothing stored yet, and compiles every set.
    EXPECT_NE(cPercussionSetup::FindSetNode(u"Rock", kHeadKindCross, 0), nullptr);
    ASSERT_EQ(gPercussionSets.size(), 2u);
    EXPECT_EQ(gPercussionSets[0]->name, u"Jazz");
    EXPECT_EQ(gPercussionSets[1]->name, u"Rock");
}

TEST_F(PercussionDialogTest, AddStoresTheInstrumentAtTheSliderAndOkCompilesIt) {
    struct sCase {
        int32_t slider;
        int32_t position;
    };
    // The position is 60 less the slider value, so the slider runs against the staff position: 58
    // gives 2, 35 gives 25 and 81 gives -21.
    for (const sCase &c : {sCase{60, 0}, sCase{58, 2}, sCase{35, 25}, sCase{81, -21}}) {
        SCOPED_TRACE(c.slider);
        ClearSets();
        Run([&](cDialogBox &d) {
            Type(d, u"Rock");
            // This command does two things: it makes the typed set and chooses the Cross head.
            // Both must be done before Add, which stores the instrument under the current set,
            // head and slider position.
            d.Command(104);
            if (c.slider != 60) Slide(d, c.slider);
            Pick(d, kHighTomLine);
            d.Command(110);
            d.Command(1);
        });
        EXPECT_EQ(endCode, 1);
        EXPECT_EQ(Stored(u"Rock", kHeadKindCross, c.position), u"HighTom");
        EXPECT_EQ(Stored(u"Rock", kHeadKindOval, c.position), u"");
        // Positions beyond the table stay in the settings without sounding.
        const int32_t mapped = c.position <= cPercussionSetup::kHighestPosition ? -10 : c.position;
        EXPECT_EQ(cPercussionSetup::MapPosition(c.position, 48, u"Rock"), mapped);
        // Class 43 is an oval head, whose row stays empty because Add wrote to the Cross section
        // alone.
        EXPECT_EQ(cPercussionSetup::MapPosition(c.position, 43, u"Rock"), c.position);
        // The settings file was written on OK.
        EXPECT_EQ(StoredInFile(u"Rock", u"Cross", c.position), u"HighTom");
    }
}

TEST_F(PercussionDialogTest, TheInstrumentListShowsWhatTheSetStoresAtTheSlider) {
    Store(u"Rock", kHeadKindCross, 0, u"HighTom");
    Store(u"Rock", kHeadKindCross, 2, u"cowbell");
    Store(u"Rock", kHeadKindOval, 0, u"Kazoo");
    std::vector<int32_t> shown;
    Run([&](cDialogBox &d) {
        // Notes the selected line after each step, so the order of the calls below is the order of
        // the expected values.
        auto selection = [&] { shown.push_back(Instruments(d).Item().selection); };
        d.Command(104);  // Cross at 60
        selection();
        Slide(d, 58);  // position 2, any case
        selection();
        Slide(d, 59);  // nothing stored
        selection();
        Slide(d, 60);
        d.Command(101);  // Oval: an unknown name shows the first line
        selection();
        d.Command(104);
        d.Command(112);  // Remove
        selection();
        d.Command(2);
    });
    EXPECT_EQ(shown, (std::vector<int32_t>{kHighTomLine, kCowbellLine, 0, 0, 0}));
    // Cancel brought the removed entry back.
    EXPECT_EQ(Stored(u"Rock", kHeadKindCross, 0), u"HighTom");
}

TEST_F(PercussionDialogTest, RemoveTakesTheEntryOutAndDeleteNeedsASecondSet) {
    Store(u"Rock", kHeadKindCross, 0, u"HighTom");
    Store(u"Rock", kHeadKindCross, 1, u"Claves");
    std::vector<std::u16string> afterRefusal, afterDelete;
    Run([&](cDialogBox &d) {
        d.Command(104);
        d.Command(112);
        d.Command(111);  // the only set: refused
        afterRefusal = Sets(d).Item().entries;
        Type(d, u"Jazz");
        // Any event would do here; it makes Jazz from the typed text before the next line replaces
        // the selection. With Jazz there are two sets, so Rock can be deleted.
        d.Command(101);
        Sets(d).Item().selection = 0;  // Rock
        d.Command(106, 1);
        d.Command(111);
        afterDelete = Sets(d).Item().entries;
        d.Command(1);
    });
    EXPECT_EQ(afterRefusal, std::vector<std::u16string>{u"Rock"});
    EXPECT_EQ(afterDelete, std::vector<std::u16string>{u"Jazz"});
    EXPECT_EQ(cPercussionSetup::FindSetNode(u"Rock", kHeadKindCross, 0), nullptr);
    ASSERT_EQ(gPercussionSets.size(), 1u);
    EXPECT_EQ(gPercussionSets[0]->name, u"Jazz");
}

TEST_F(PercussionDialogTest, CancelPutsTheSetsBackAlsoWhenTheSaveBeforeFailed) {
    struct sCase {
        const char *name;
        std::u16string fileName;  // relative to the test folder; "-" for none
    };
    // Cancel must restore the sets whether or not the settings could be saved at opening: one name
    // can be written, one lies in a folder that does not exist, and one is empty.
    const sCase cases[] = {
        {"saved", u"PelmoraSetup.ini"},
        {"unwritable", u"no such folder\\PelmoraSetup.ini"},
        {"unnamed", u"-"},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.name);
        ClearSets();
        Settings().SetFileName(c.fileName == u"-" ? u"" : (folder + c.fileName).c_str());
        Store(u"Jazz", kHeadKindOval, 0, u"RideBell");
        Store(u"Rock", kHeadKindCross, 0, u"HighTom");
        Store(u"Waltz", kHeadKindDiamond, -3, u"Claves");
        Settings().SetValue(u"Sound", u"1");
        // Taken after all the stores and before the dialog opens, so it is the exact text Cancel
        // has to bring back, order of the sets included.
        const std::u16string before = SetsText();
        const std::string fileBefore = c.fileName == u"-" ? "" : test::ReadFileBytes(folder + c.fileName);
        // The script changes the sets in three ways before it cancels: Polka is added with an
        // entry, Jazz loses its entry at position 0, and Rock is deleted whole.
        Run([&](cDialogBox &d) {
            Type(d, u"Polka");
            d.Command(103);
            Pick(d, kCowbellLine);
            d.Command(110);
            Sets(d).Item().selection = 0;  // Jazz, from Jazz, Rock, Waltz, Polka
            d.Command(106, 1);
            d.Command(101);
            d.Command(112);
            Sets(d).Item().selection = 1;  // Rock
            d.Command(106, 1);
            d.Command(111);
            Settings().SetValue(u"Sound", u"0");  // not a set: Cancel leaves it
            d.Command(2);
        });
        EXPECT_EQ(endCode, 2);
        EXPECT_EQ(SetsText(), before);
        EXPECT_EQ(std::u16string(Settings().GetValue(u"Sound")), u"0");
        // Only OK compiles the sets; ClearSets emptied the table and Cancel leaves it so.
        EXPECT_TRUE(gPercussionSets.empty());
        if (c.fileName == u"PelmoraSetup.ini") {
            // The file written at opening holds the state before the dialog.
            EXPECT_EQ(StoredInFile(u"Rock", u"Cross", 0), u"HighTom");
            EXPECT_EQ(StoredInFile(u"Polka", u"Triangle", 0), u"");
        } else if (c.fileName != u"-") {
            EXPECT_EQ(test::ReadFileBytes(folder + c.fileName), fileBefore);
        }
    }
}

TEST_F(PercussionDialogTest, ChoosingAnInstrumentSoundsItOnThePlayer) {
    Store(u"Rock", kHeadKindOval, 0, u"HighTom");
    {
        // No player: the choice is kept and nothing sounds.
        int32_t chosen = -1;
        Run([&](cDialogBox &d) {
            Pick(d, kHighTomLine);
            chosen = Instruments(d).Item().selection;
            d.Command(2);
        });
        EXPECT_EQ(chosen, kHighTomLine);
    }
    struct sCase {
        int32_t line;
        int32_t key;  // 0: nothing sounds
    };
    for (const sCase &c : {sCase{kHighTomLine, 50}, sCase{1, 35}, sCase{47, 81}, sCase{0, 0}}) {
        SCOPED_TRACE(c.line);
        test::cRecordingMusicTrack player(96);
        // Set anew for each case, because the run before left 480; starting from 96 shows that the
        // dialog itself changes the value.
        gTicksPerQuarter = 96;
        Run(
            [&](cDialogBox &d) {
                Pick(d, c.line);
                d.Command(2);
            },
            &player);
        if (!c.key) {
            EXPECT_TRUE(player.events.empty());
            continue;
        }
        const std::vector<std::string> expected = {
            "tempo 120", "program 0 0", "channel 9",
            "note " + std::to_string(SemitoneToPitch(c.key - 60, 0)) + " 0 240", "end"};
        EXPECT_EQ(player.events, expected);
        EXPECT_EQ(gTicksPerQuarter, 480u);
    }
}

TEST_F(PercussionDialogTest, ThePreviewDrawsTheStaffTheClefLedgerLinesAndTheHead) {
    struct sCase {
        int32_t slider;
        uint32_t radio;
        size_t ledgers;
    };
    // (v - 60) / 2 truncates toward zero: 55 and 65 need none.
    const sCase cases[] = {{60, 101, 0}, {35, 104, 10}, {81, 102, 8}, {55, 101, 0}, {65, 105, 0}, {54, 103, 1}};
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.slider);
        std::vector<sDrawRecord> drawn;
        Run([&](cDialogBox &d) {
            d.Command(c.radio);
            if (c.slider != 60) Slide(d, c.slider);
            auto *preview = dynamic_cast<cPercussionSetup::cPercOwnerDraw *>(d.FindControl(108));
            ASSERT_NE(preview, nullptr);
            EXPECT_EQ(preview->GetDrawValue(), c.slider);
            // Drops what was recorded while the dialog came up and the slider moved, so the
            // records hold this one paint.
            preview->ClearRecords();
            // The middle of this area is x 60, y 120, from which the expected coordinates below
            // are taken. The message carries only its address, so it must live until OnPaint
            // returns.
            sDeviceBox area{0, 0, 120, 240};
            sWinMessage record(kMsgDrawItem, 108, reinterpret_cast<tLParam>(&area));
            preview->OnPaint(record);
            drawn = preview->Records();
            d.Command(2);
        });
        const int32_t s = cStaffBase::CurrentLineSpacing();
        std::vector<std::vector<int32_t>> staff, ledgers;
        for (const sDrawRecord &r : drawn)
            if (r.op == "DrawLine") (r.args[0] == 0 ? staff : ledgers).push_back(r.args);
        ASSERT_EQ(staff.size(), 5u);
        for (int32_t i = 0; i < 5; ++i)
            EXPECT_EQ(staff[size_t(i)], (std::vector<int32_t>{0, 120 + (i - 2) * s, 120, 120 + (i - 2) * s}));
        EXPECT_EQ(ledgers.size(), c.ledgers);
        for (const auto &l : ledgers) {
            // A ledger line is 12 wide and centred on x 60. It must lie beyond the outer staff
            // lines, which are 2s from the middle.
            EXPECT_EQ(l[0], 54);
            EXPECT_EQ(l[2], 66);
            EXPECT_GT(std::abs(l[1] - 120), 2 * s);
        }
        EXPECT_FALSE(drawn.empty());
        // EXPECT_FALSE does not stop the test, so front() needs its own guard against an empty
        // list.
        if (!drawn.empty()) {
            EXPECT_EQ(drawn.front().op, "EraseRect");
        }
    }
}

}  // namespace
