// The system's print spooler names the default printer from the user's
// setting ("Device" under the user's Windows key, "name,driver,port"), and
// without that setting answers that there is none without loading the
// spooler's library.  Each case sets the value in the test's own registry and
// puts the one found back afterwards.
#include "foundation/win32_win.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "foundation/text_util.h"
#include "tests/test_support.h"
#include "ui/print_spooler.h"

namespace {

constexpr const wchar_t *kUserWindowsKey = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";

class DefaultPrinterSetting : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kUserWindowsKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        DWORD type = 0, bytes = 0;
        if (RegQueryValueExW(key, L"Device", nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS) {
            std::vector<BYTE> value(bytes);
            if (RegQueryValueExW(key, L"Device", nullptr, &type, value.data(), &bytes) == ERROR_SUCCESS) {
                value.resize(bytes);
                saved = Saved{type, value};
            }
        }
    }
    void TearDown() override {
        if (!key) return;
        if (saved) {
            RegSetValueExW(key, L"Device", 0, saved->type, saved->value.data(), DWORD(saved->value.size()));
        } else {
            RegDeleteValueW(key, L"Device");
        }
        RegCloseKey(key);
    }

    // Null takes the value away.
    void SetDevice(const wchar_t *device) {
        if (!device) {
            RegDeleteValueW(key, L"Device");
            return;
        }
        const DWORD bytes = DWORD((std::wcslen(device) + 1) * sizeof(wchar_t));
        ASSERT_EQ(RegSetValueExW(key, L"Device", 0, REG_SZ, reinterpret_cast<const BYTE *>(device), bytes),
                  ERROR_SUCCESS);
    }

    struct Saved {
        DWORD type;
        std::vector<BYTE> value;
    };
    HKEY key = nullptr;
    std::optional<Saved> saved;
};

// The spooler's library loads the common controls and the printer set-up
// pages with it: without a default printer named, asking for it loads none
// of them.
TEST_F(DefaultPrinterSetting, WithoutASettingTheSpoolersLibraryStaysAsItWas) {
    SetDevice(nullptr);
    const HMODULE spooler = GetModuleHandleW(L"winspool.drv");
    // First of the suite, so that the library is not loaded yet when the
    // suite runs alone; with it loaded there is nothing left to see.
    if (spooler) GTEST_SKIP() << "the spooler's library was loaded before";
    std::u16string name;
    EXPECT_EQ(SystemPrintSpooler().GetDefaultPrinter(name), RC_FAIL);
    EXPECT_EQ(GetModuleHandleW(L"winspool.drv"), spooler);
}

TEST_F(DefaultPrinterSetting, TheSpoolerNamesTheDefaultPrinterFromTheUsersSetting) {
    struct Case {
        const char *what;
        const wchar_t *device;
        tStatus answer;
        std::u16string name;
    };
    const Case cases[] = {
        {"no setting", nullptr, RC_FAIL, u""},
        {"an empty setting", L"", RC_FAIL, u""},
        {"a printer", L"Office Laser,winspool,Ne00:", RC_OK, u"Office Laser"},
        {"a printer again, after none", L"Proof Printer,winspool,LPT1:", RC_OK, u"Proof Printer"},
        {"none again, after a printer", nullptr, RC_FAIL, u""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetDevice(c.device);
        std::u16string name = u"unchanged";
        EXPECT_EQ(SystemPrintSpooler().GetDefaultPrinter(name), c.answer);
        if (c.answer == RC_OK) {
            EXPECT_EQ(ToUtf8(name), ToUtf8(c.name));
        }
    }
}

}  // namespace
