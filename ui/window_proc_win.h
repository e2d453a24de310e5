// The window and dialog procedures of every window object, built on
// DeliverWindowMessage and DeliverDialogMessage (ui/message_dvc.h).
#pragma once

#include "foundation/win32_win.h"
#include "ui/disp_dvc.h"
#include "ui/message_dvc.h"

// The module whose resources the windows and dialogs load: the program's,
// or the one a test sets.
inline HINSTANCE Instance() { return gModuleInstance ? gModuleInstance : GetModuleHandleW(nullptr); }

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The window of a control's dialog or owner; null without an owner.
inline HWND OwnerWindow(cMessageDvcBase *owner) { return owner ? owner->GetWindowHandle() : nullptr; }
