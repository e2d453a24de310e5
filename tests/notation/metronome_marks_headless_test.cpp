// The metronome mark's set-up dialog without a window system: a script
// plays the user while the metronome beats on the fake driver.  Its timers
// fire on the driver's thread after a thousandth of their delay, so the
// script checks the beat lengths asked for, never the time they took.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "document/music_base.h"
#include "document/music_commands.h"
#include "midi/midi_track.h"
#include "tests/midi/fake_midi_driver.h"
#include "tests/notation/catalogue_fixture.h"
#include "tests/support/dialog_script.h"
#include "ui/dialog_box.h"
#include "ui/scroll_controls.h"

namespace {

using namespace std::chrono_literals;

class MetronomeMarkDialog : public test::CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        Build();
        driver.threadedTimers = true;
        previous = gSoundOutput;
        gSoundOutput = &track;
    }
    void TearDown() override {
        gSoundOutput = previous;
        CatalogueTest::TearDown();
    }

    // Waits (generously) until the driver fired at least n timers.
    bool WaitForFirings(uint32_t n) {
        for (int i = 0; i < 20000; ++i) {
            if (driver.TimerFirings() >= n) return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }
    // The delay of the newest timer the metronome asked for.
    uint32_t LastBeat() {
        auto timers = driver.TimersSet();
        return timers.empty() ? 0 : timers.back().delay;
    }

    static std::unique_ptr<MMSym> Make() {
        return std::unique_ptr<MMSym>(dynamic_cast<MMSym *>(cPObjBase::NewById(MMSym::kClassId)));
    }

    test::cFakeDriverScope fake;
    test::cFakeMidiDriver &driver = fake.driver;
    cMidiTrack track{480, 1024};
    cMusicTrack *previous = nullptr;
};

// What the dialog showed and what the user did in it.
struct sMarkScript {
    uint32_t click = 0;    // a unit button, 0: none
    int32_t slideTo = 0;   // 0: leave the slider
    uint32_t end = kDialogOk;
    // Seen.
    uint32_t templateId = 0, helpTopic = 0;
    uint32_t checked = 0;  // the unit button checked at the start
    int32_t slider = -1;
    std::u16string text;
    std::u16string hints[4];
    std::u16string sliderHint;
    uint32_t beatBefore = 0, beatAfter = 0;
    bool ranWhileOpen = false;
};

std::u16string ControlHint(cDialogBox &d, uint32_t id) {
    cGuiControl *control = d.FindControl(id);
    const char16_t *hint = control ? control->GetHint() : nullptr;
    return hint ? hint : u"";
}

TEST_F(MetronomeMarkDialog, OkStoresTheUnitAndTheSliderCancelStoresNothing) {
    struct sCase {
        int32_t tempo, unit;  // the mark's
        uint32_t click;
        int32_t slideTo;
        uint32_t end;
        uint32_t checked;
        int32_t tempoAfter, unitAfter;
    };
    const sCase cases[] = {
        {120, 480, 102, 90, kDialogOk, 103, 90, 720},      // dotted quarters at 90
        {120, 480, 102, 90, kDialogCancel, 103, 120, 480},  // Cancel after both
        {60, 960, 104, 0, kDialogOk, 101, 60, 240},         // only the unit
        {100, 240, 0, 220, kDialogOk, 104, 220, 240},       // only the tempo, to the top
        {66, 720, 101, 40, kDialogOk, 102, 40, 960},        // to the bottom, half notes
        {200, 30, 103, 0, kDialogOk, 0, 200, 480},          // no button for sixty-fourths
    };
    for (const sCase &c : cases) {
        sMarkScript user;
        test::ScriptScope scope([&](cDialogBox &d) {
            user.templateId = d.GetTemplateId();
            user.helpTopic = d.GetHelpTopic();
            for (uint32_t id = 101; id <= 104; ++id) {
                if (d.FindControl(id) && d.FindControl(id)->Item().checked == 1) user.checked = id;
                user.hints[id - 101] = ControlHint(d, id);
            }
            user.sliderHint = ControlHint(d, 105);
            user.slider = d.GetControlInt(105);
            const char16_t *text = d.GetControlText(106);
            user.text = text ? text : u"";
            // The metronome beats at the mark's tempo before anything moves.
            ASSERT_TRUE(WaitForFirings(driver.TimerFirings() + 1));
            user.beatBefore = LastBeat();
            if (c.click) d.Command(c.click);
            if (c.slideTo) {
                cGuiControl *slider = d.FindControl(105);
                sWinMessage record(kMsgHScroll, tWParam(uint32_t(c.slideTo - 40) << 16 | 4),
                                   reinterpret_cast<tLParam>(slider->GetWindowHandle()));
                slider->OnMessage(kMsgHScroll, record);
                // The beat after next is armed at the new tempo.
                ASSERT_TRUE(WaitForFirings(driver.TimerFirings() + 2));
                user.beatAfter = LastBeat();
            }
            user.ranWhileOpen = WaitForFirings(driver.TimerFirings() + 1);
            d.Command(c.end);
        });
        auto mark = Make();
        mark->SetTempo(c.tempo, c.unit);
        const std::u16string textBefore = mark->GetText();
        const std::string label = std::to_string(c.tempo) + "/" + std::to_string(c.unit) + " click " +
                                  std::to_string(c.click) + " slide " + std::to_string(c.slideTo);

        // The set-up path: the record of the mark, the dialog, the record back.
        const tStatus result = mark->RunObjectSetup(nullptr);
        EXPECT_EQ(result == 0, c.end == kDialogOk) << label;
        EXPECT_EQ(mark->GetTempo(), c.tempoAfter) << label;
        EXPECT_EQ(mark->GetUnit(), c.unitAfter) << label;
        if (c.end == kDialogCancel) {
            EXPECT_EQ(std::u16string(mark->GetText()), textBefore) << label;
        }
        if (c.end == kDialogOk) {
            EXPECT_EQ(std::u16string(mark->GetText()), MMSym::MarkText(c.tempoAfter, c.unitAfter)) << label;
        }

        EXPECT_EQ(user.templateId, 1022u);
        EXPECT_EQ(user.helpTopic, 1050u);
        EXPECT_EQ(user.checked, c.checked) << label;
        EXPECT_EQ(user.slider, c.tempo) << label;
        const std::string digits = std::to_string(c.tempo);
        EXPECT_EQ(user.text, std::u16string(digits.begin(), digits.end())) << label;
        EXPECT_EQ(user.hints[0], u"Half-notes per minute");
        EXPECT_EQ(user.hints[1], u"Dotted Quarter-notes per minute");
        EXPECT_EQ(user.hints[2], u"Quarter-notes per minute");
        EXPECT_EQ(user.hints[3], u"Eighth-notes per minute");
        EXPECT_EQ(user.sliderHint, u"Select the beats per minute");
        EXPECT_EQ(user.beatBefore, 60000u / uint32_t(c.tempo)) << label;
        if (c.slideTo) {
            EXPECT_EQ(user.beatAfter, 60000u / uint32_t(c.slideTo)) << label;
        }
        // The metronome beat only while the dialog was open.
        EXPECT_TRUE(user.ranWhileOpen) << label;
        EXPECT_EQ(driver.PendingTimers(), 0u) << label;
    }
}

TEST_F(MetronomeMarkDialog, OkFillsTheRecordItWasGiven) {
    test::ScriptScope scope([&](cDialogBox &d) {
        d.Command(102);
        d.Command(kDialogOk);
    });
    auto mark = Make();
    MMSym::sCmdSetupMMSym record;
    record.tempo = 77;
    record.unit = 960;
    EXPECT_EQ(mark->Setup(&record), 1);
    EXPECT_EQ(record.unit, 720);
    EXPECT_EQ(record.tempo, 77);
    // Setup fills the record only: the mark changes when the record is set.
    EXPECT_EQ(mark->GetTempo(), 120);
    EXPECT_EQ(mark->GetUnit(), 480);
}

TEST_F(MetronomeMarkDialog, NoDialogOpensForAnotherRecordOrWithoutAScoreWindow) {
    bool opened = false;
    test::ScriptScope scope([&](cDialogBox &d) {
        opened = true;
        d.Command(kDialogOk);
    });
    auto mark = Make();
    MMSym::sCmdSetupMMSym wrong;
    wrong.familyId = kCmdSetupTimeC;
    EXPECT_EQ(mark->Setup(&wrong), 0);
    EXPECT_EQ(mark->Setup(nullptr), 0);
    MMSym::sCmdSetupMMSym record;
    {
        cPObjBase::cCurrentWindowScope none(nullptr);
        EXPECT_EQ(mark->Setup(&record), 0);
    }
    EXPECT_FALSE(opened);
    EXPECT_TRUE(driver.TimersSet().empty()) << "no dialog, no metronome";
}

}  // namespace
