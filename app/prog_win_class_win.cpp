#include "foundation/win32_win.h"
#include "app/prog_win_class.h"

#include "ui/tool_bar.h"

// The hidden frame has had no size message yet, and its children were laid
// out on its first measure, a pixel wider and higher than its client: the
// size message that showing sends would lay them out again and erase the
// shown window twice.  Laid out on the real client size before it is shown,
// the shown window keeps them where they are.
void ProgWinClass::LayOutOnClientSize() {
    HWND frame = GetWindowHandle();
    RECT client{};
    if (frame && GetClientRect(frame, &client))
        SendMessageW(frame, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
}

namespace {
// Whether the show mode the program was started with shows the frame in
// its normal state, made active: the default mode is the one the launcher
// set in the start-up information, or the normal one.
bool ShowsNormally(int32_t mode) {
    if (mode == SW_SHOWDEFAULT) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        GetStartupInfoW(&startup);
        mode = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWNORMAL;
    }
    return mode == SW_SHOWNORMAL || mode == SW_SHOW;
}
}  // namespace

void ProgWinClass::ShowAndPaint() {
    HWND frame = GetWindowHandle();
    if (!frame) return;
    // Shown in its normal state, the frame is made active only once the
    // score has painted: activating a window readies the keyboard for it
    // (the focus, and the input method the system prepares for the thread),
    // which under Wine takes some 10 ms.  Other show modes (minimised,
    // maximised, the launcher's own) go as asked.
    const bool activateAfterPaint = ShowsNormally(GetShowMode());
    ShowWindow(frame, activateAfterPaint ? SW_SHOWNA : GetShowMode());
    // The score first: it is what the user waits for, and the bars and the
    // palette around it paint right after.
    if (HWND score = scoreWin ? scoreWin->GetWindowHandle() : nullptr) UpdateWindow(score);
    if (scoreWin) scoreWin->ShowHeldScrollBars();
    if (activateAfterPaint) SetForegroundWindow(frame);
    if (scoreWin) scoreWin->TakeFocus();
    OpenStatusControl();
    RedrawWindow(frame, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// Posted, so that it is handled after the handler that changed the page has
// finished, as the palette windows' own messages are.
void ProgWinClass::PostToolSelected() {
    if (HWND frame = GetWindowHandle()) PostMessageW(frame, kMsgToolSelected, 0, 0);
}
