#include "foundation/late_library_win.h"

// A library once loaded stays loaded until the program ends: the addresses
// handed out stay valid.
FARPROC FindLateFunction(const wchar_t *library, const char *name) {
    if (!library || !name) return nullptr;
    HMODULE module = GetModuleHandleW(library);
    if (!module) module = LoadLibraryW(library);
    return module ? GetProcAddress(module, name) : nullptr;
}
