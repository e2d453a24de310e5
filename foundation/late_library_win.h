// System libraries loaded when one of their functions is first called, not
// when the program starts.  The common dialogs and the printer spooler are
// needed only by File, Print and the font buttons, the shell only to open a
// page or a file in another program, the multimedia library only once
// something sounds or the devices are listed (after the first paint), and
// the common controls only for the status bar's control, which comes right
// after the score's first paint; loading them (with what they load in turn,
// and the classes the common controls register) makes the first paint wait.
#pragma once

#include "foundation/win32_win.h"

constexpr const wchar_t *kCommonDialogLibrary = L"comdlg32.dll";
constexpr const wchar_t *kSpoolerLibrary = L"winspool.drv";
constexpr const wchar_t *kShellLibrary = L"shell32.dll";
constexpr const wchar_t *kMultimediaLibrary = L"winmm.dll";
constexpr const wchar_t *kCommonControlsLibrary = L"comctl32.dll";

// The named function of the library, which is loaded if it is not already;
// null when the library or the function is missing.
FARPROC FindLateFunction(const wchar_t *library, const char *name);

// The same with the function's own type, e.g.
//   static const auto open = LateFunction<decltype(&GetOpenFileNameW)>(kCommonDialogLibrary, "GetOpenFileNameW");
// (a function-local static looks it up once).
template <class Function>
Function LateFunction(const wchar_t *library, const char *name) {
    // Through a plain function pointer type, which any function pointer
    // converts to and from without a warning.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(FindLateFunction(library, name)));
}
