// Without a window system the bar keeps its parts and texts only.
#include "ui/status_bar.h"

cStatusBar::cStatusBar(cMessageDvcBase *parentWindow, int32_t helpPartIndex)
    : cStatusBarBase(parentWindow, helpPartIndex) {
    UseNoBackground();
}

cStatusBar::~cStatusBar() = default;

tStatus cStatusBar::PrepareDraw() { return RC_OK; }

tStatus cStatusBar::Open() { return OpenWithoutControl(); }

tStatus cStatusBar::OpenWithoutControl() { return cViewPort::Open(); }

// False means that the height is unchanged, so a caller has no reason to lay out again.
bool cStatusBar::OpenControl() { return false; }

tStatus cStatusBar::SetSize(int32_t width, int32_t height) { return cViewPort::SetSize(width, height); }

// With the text already stored in the part, a valid index is enough for SetPartText to succeed.
tStatus cStatusBar::ShowPart(int32_t index) { return GetPart(index) ? RC_OK : RC_FAIL; }
