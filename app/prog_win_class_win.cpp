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

void ProgWinClass::ShowAndPaint() {
    HWND frame = GetWindowHandle();
    if (!frame) return;
    ShowWindow(frame, GetShowMode());
    // The score first: it is what the user waits for, and the bars and the
    // palette around it paint right after.
    if (HWND score = scoreWin ? scoreWin->GetWindowHandle() : nullptr) UpdateWindow(score);
    OpenStatusControl();
    RedrawWindow(frame, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// Posted, so that it is handled after the handler that changed the page has
// finished, as the palette windows' own messages are.
void ProgWinClass::PostToolSelected() {
    if (HWND frame = GetWindowHandle()) PostMessageW(frame, kMsgToolSelected, 0, 0);
}
