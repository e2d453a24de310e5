// The score window on the headless device chain (and under Wine): a test
// frame with the five status parts and menu 1000 as the main menu, a MIDI
// driver without a device and a recording print spooler, so that the window
// opens as it does in the program.
#pragma once

#include "app/music_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/block_mark.h"
#include "foundation/text_util.h"
#include "midi/midi_track.h"
#include "platform/op_sys_base.h"
#include "platform/version_word.h"
#include "tests/midi/fake_midi_driver.h"
#include "tests/staves/staff_fixture.h"
#include "tests/support/fake_spooler.h"
#include "tests/support/log_capture.h"
#include "tests/support/main_menu_tree.h"
#include "tests/support/score_window_host.h"
#include "tests/test_support.h"
#include "ui/font_table.h"
#include "ui/status_bar.h"
#include "ui/status_slider.h"
#include "ui/win_print.h"

namespace test {

constexpr int32_t kOk = 1;
constexpr int32_t kYes = 6;
constexpr int32_t kNo = 7;

// The score window's tests: the devices (midi, spooler) live as long as the
// fixture.
class MusicWinTest : public StaffTest, protected cScoreWindowDevices {
protected:
    void SetUp() override {
        // The font table as the first device makes it, the stock font
        // alone: the fonts an earlier test's windows and files added would
        // stand in this test's files.
        cFontTable::ResetToStockFont();
        StaffTest::SetUp();
        // A box that shows up is answered (and logged), never left waiting.
        gOpSys->SetScriptedBoxAnswer(kOk);
        frame = std::make_unique<cTestFrame>();
        win = std::make_unique<MusicWin>(frame.get());
    }
    void TearDown() override {
        // The window's registry goes with it: its classes' data back to
        // what the program starts with first (test::ResetSymbolState).
        cPObjBase::ResetPrototypes();
        gOpSys->SetScriptedBoxAnswer(0);
        gOpSys->SetTranslateMode(false);
        gProgramStatus.SetDebugMode(false);
        EditSession().selected = nullptr;
        win.reset();
        StaffTest::TearDown();
        frame.reset();
    }
    void Paint() {
        sWinMessage record;
        win->OnPaint(record);
    }
    cPObjPoint *FirstStaff() {
        ScoreObject *score = win->GetScore();
        for (int32_t i = 0; i < score->GetChildCount(); ++i)
            if (score->GetChild(i)->GetTypeId() == ScoreObject::kStaffId) return score->GetChild(i);
        return nullptr;
    }
    bool Enabled(uint32_t id) { return gMainMenu->IsCommandEnabled(id); }
    tStatus Command(uint32_t id) {
        sWinMessage record(kMsgCommand, id, 0);
        return win->OnCommand(record);
    }

    std::unique_ptr<cTestFrame> frame;
    std::unique_ptr<MusicWin> win;
};

}  // namespace test
