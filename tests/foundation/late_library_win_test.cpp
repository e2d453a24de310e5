// Late-loaded system functions: found in their library (loaded on the way)
// by name, and null, not a fault, for a missing function or library.
#include <gtest/gtest.h>

#include "foundation/late_library_win.h"

namespace {

TEST(LateLibrary, FindsFunctionsByNameAndNothingThatIsMissing) {
    struct Case {
        const wchar_t *library;
        const char *name;
        bool found;
    } cases[] = {
        {kCommonDialogLibrary, "GetOpenFileNameW", true},
        {kCommonDialogLibrary, "ChooseFontW", true},
        {kSpoolerLibrary, "EnumPrintersW", true},
        {kSpoolerLibrary, "GetDefaultPrinterW", true},
        {kShellLibrary, "ShellExecuteW", true},
        {kMultimediaLibrary, "midiStreamOpen", true},
        {kMultimediaLibrary, "timeSetEvent", true},
        {kCommonDialogLibrary, "NoSuchFunctionHere", false},
        {L"no_such_library_here.dll", "GetOpenFileNameW", false},
        {nullptr, "GetOpenFileNameW", false},
        {kSpoolerLibrary, nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(no name)");
        EXPECT_EQ(FindLateFunction(c.library, c.name) != nullptr, c.found);
    }
}

// The typed lookup is the library's own function: asked twice, the same
// address, and the one GetProcAddress gives once the library is in.
TEST(LateLibrary, TheTypedLookupIsTheLibrarysFunction) {
    const auto first = LateFunction<decltype(&GetSaveFileNameW)>(kCommonDialogLibrary, "GetSaveFileNameW");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, LateFunction<decltype(&GetSaveFileNameW)>(kCommonDialogLibrary, "GetSaveFileNameW"));
    HMODULE loaded = GetModuleHandleW(kCommonDialogLibrary);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(reinterpret_cast<void (*)()>(first),
              reinterpret_cast<void (*)()>(GetProcAddress(loaded, "GetSaveFileNameW")));
}

}  // namespace
