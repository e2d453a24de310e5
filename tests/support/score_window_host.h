// What the headless score window needs around it, shared by the score
// window's tests and its fuzz target: a frame with the five status parts and
// menu 1000 as the main menu, a MIDI driver without a device and a recording
// print spooler with one printer, so that the window opens as it does in the
// program.
#pragma once

#include <string>
#include <vector>

#include "tests/midi/fake_midi_driver.h"
#include "tests/support/fake_spooler.h"
#include "tests/support/main_menu_tree.h"
#include "ui/status_bar.h"
#include "ui/view_port.h"
#include "ui/win_print.h"
#include "tests/test_support.h"

namespace test {

// The frame as far as the score window needs it: the five status parts and
// menu 1000 as the main menu.
class cTestFrame : public cViewPort {
public:
    cTestFrame() : cViewPort(nullptr, 0, u"TestFrame") {
        Open();
        auto *bar = new cStatusBar(this, 0);
        ReplaceStatusBar(bar);
        const int32_t parts[][3] = {{320, 0, 1}, {120, 0, 1}, {70, 100, 0}, {73, 100, 0}, {120, 0, 1}};
        for (const auto &p : parts) bar->AppendPart(p[0], p[1], p[2]);
        bar->Open();
        SetMainMenu(test::BuildMainMenuTree(this, &installs));
    }
    ~cTestFrame() override { SetMainMenu(nullptr); }

    // The title is kept here too: without a window system the frame has no
    // window text to keep it in.
    tStatus SetWindowTitle(const char16_t *text) override {
        title = text ? text : u"";
        return cViewPort::SetWindowTitle(text);
    }
    const char16_t *GetWindowTitle() override { return title.empty() ? nullptr : title.c_str(); }

    std::u16string Part(int32_t index) {
        return S(dynamic_cast<cStatusBarBase *>(GetStatusBar())->GetPartText(index));
    }

    std::vector<test::cTestMenu::sInstall> installs;
    std::u16string title;
};

// The devices the score window plays and prints on while it lives: the
// player on a driver without a device (the system's own would look for an
// output device), the printer on a recording spooler with one printer.
class cScoreWindowDevices {
public:
    cScoreWindowDevices() : previousSpooler(SetPrintSpooler(&spooler)) {
        spooler.defaultPrinter = u"Laser";
        spooler.local = {test::cFakeSpooler::Printer(u"Laser")};
    }
    ~cScoreWindowDevices() { SetPrintSpooler(previousSpooler); }
    cScoreWindowDevices(const cScoreWindowDevices &) = delete;
    cScoreWindowDevices &operator=(const cScoreWindowDevices &) = delete;

    test::cFakeDriverScope midi;
    test::cFakeSpooler spooler;

private:
    cPrintSpooler *previousSpooler = nullptr;
};

}  // namespace test
