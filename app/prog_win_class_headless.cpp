// Without a window system nothing is posted: the frame handles its own tool
// message at once.
#include "app/prog_win_class.h"

#include "ui/tool_bar.h"

// Nothing is shown without a window system; the status bar's control comes
// at the same step as in the shown program.
void ProgWinClass::ShowAndPaint() {
    if (scoreWin) scoreWin->ShowHeldScrollBars();
    OpenStatusControl();
}

// Without a window system the frame's size is its client's: the layout
// stands.
void ProgWinClass::LayOutOnClientSize() {}

void ProgWinClass::PostToolSelected() {
    sWinMessage record(kMsgToolSelected, 0, 0);
    OnMessage(kMsgToolSelected, record);
}
