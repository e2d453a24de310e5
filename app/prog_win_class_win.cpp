#include "foundation/win32_win.h"
#include "app/prog_win_class.h"

#include "ui/tool_bar.h"

// Posted, so that it is handled after the handler that changed the page has
// finished, as the palette windows' own messages are.
void ProgWinClass::ShowAndPaint() {
    HWND frame = GetWindowHandle();
    if (!frame) return;
    ShowWindow(frame, GetShowMode());
    // The score first: it is what the user waits for, and the bars and the
    // palette around it paint right after.
    if (HWND score = scoreWin ? scoreWin->GetWindowHandle() : nullptr) UpdateWindow(score);
    RedrawWindow(frame, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void ProgWinClass::PostToolSelected() {
    if (HWND frame = GetWindowHandle()) PostMessageW(frame, kMsgToolSelected, 0, 0);
}
