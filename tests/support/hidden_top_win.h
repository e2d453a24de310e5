// A hidden top window for the Windows tests of dialogs and views: it owns
// what a test opens on it, and when it goes it takes its window and the
// quit message a closing dialog may have left in the queue.
#pragma once

#include "foundation/win32_win.h"
#include "ui/view_port_top.h"

namespace test {

class cHiddenTop : public cViewPortTop {
public:
    explicit cHiddenTop(const char16_t *name) : cViewPortTop(SW_HIDE, name) { SetWindowStyle(WS_OVERLAPPEDWINDOW); }
    ~cHiddenTop() override {
        if (GetWindowHandle()) DestroyWindow(GetWindowHandle());
        MSG msg;
        while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
};

}  // namespace test
