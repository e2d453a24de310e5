// The driver's dialog setters against a dialog of every control kind, run
// on a thread of the test's own: each setter changes its control and the
// dialog hears of it as from the user.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/gui/gui_driver_win.h"

using namespace gui;

namespace {

// The dialog's thread records each WM_COMMAND and WM_HSCROLL in a shared, mutex-guarded list, and
// the test thread searches that list for what a setter caused. Constructing DialogThread waits for
// the window; destroying it posts IDOK, which destroys the dialog, ends the message loop and lets
// the join return. The list is not cleared, so an entry shows only that the message came at some
// time before the check. A second test puts text on the system clipboard and reads it back through
// the driver.
constexpr int kEveryControlDialog = 1990;

// What the dialog heard, as "command <id> <code>" and "scroll <code> <pos>".
std::mutex gHeardLock;
std::vector<std::string> gHeard;

void Hear(const std::string &what) {
    std::lock_guard<std::mutex> lock(gHeardLock);
    gHeard.push_back(what);
}

// Returns a copy, so a caller can walk it without the lock while the dialog thread appends.
std::vector<std::string> Heard() {
    std::lock_guard<std::mutex> lock(gHeardLock);
    return gHeard;
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        for (const wchar_t *text : {L"One", L"Two", L"Three"}) {
            SendDlgItemMessageW(dialog, 110, LB_ADDSTRING, 0, LPARAM(text));
            SendDlgItemMessageW(dialog, 111, CB_ADDSTRING, 0, LPARAM(text));
        }
        // A scroll bar control starts with an empty range, which would clamp the test's position
        // 40 to 0.
        SetScrollRange(GetDlgItem(dialog, 109), SB_CTL, 0, 100, FALSE);
        return TRUE;
    case WM_COMMAND:
        // The low word is the control id and the high word its notification code: EN_CHANGE (768)
        // from control 112 becomes "command 112 768".
        Hear("command " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)));
        if (LOWORD(wParam) == IDOK) DestroyWindow(dialog);
        return TRUE;
    case WM_HSCROLL:
        Hear("scroll " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)));
        return TRUE;
    case WM_DESTROY:
        // Ends the GetMessageW loop of the thread that owns the dialog; without it the
        // destructor's join would not return.
        PostQuitMessage(0);
        return TRUE;
    default:
        return FALSE;
    }
}

// The dialog with its own message loop, on a thread of its own.
class DialogThread {
public:
    DialogThread() {
        // The dialog is created inside the thread because a window's messages go to the queue of
        // the thread that created it.
        thread = std::thread([this] {
            HWND made = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kEveryControlDialog), nullptr,
                                           DialogProc, 0);
            {
                std::lock_guard<std::mutex> lock(m);
                dialog = made;
                // Set even when creation failed, so the constructor wakes at once with a null
                // dialog instead of waiting out its 30 seconds.
                ready = true;
            }
            cv.notify_all();
            MSG msg;
            while (made && GetMessageW(&msg, nullptr, 0, 0) > 0) {
                // IsDialogMessageW has already dispatched what it handles; dispatching again would
                // process the message twice.
                if (IsDialogMessageW(made, &msg)) continue;
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        });
        std::unique_lock<std::mutex> lock(m);
        cv.wait_for(lock, std::chrono::seconds(30), [this] { return ready; });
    }
    ~DialogThread() {
        if (dialog && IsWindow(dialog)) PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        thread.join();
    }
    HWND dialog = nullptr;

private:
    // Started in the constructor's body, since m, cv and ready are declared after it and must
    // exist before the thread uses them.
    std::thread thread;
    std::mutex m;
    std::condition_variable cv;
    bool ready = false;
};

// Waits until the dialog heard it.
bool WaitToHear(const std::string &what) {
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 gives 32 ms.
    for (DWORD start = GetTickCount(); GetTickCount() - start < 10000; Sleep(20))
        for (const std::string &h : Heard())
            if (h == what) return true;
    return false;
}

TEST(GuiDriver, DialogSettersChangeTheControlsAndTellTheDialog) {
    DialogThread run;
    HWND dialog = run.dialog;
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(DialogItem(dialog, 112), nullptr);
    EXPECT_EQ(DialogItem(dialog, 4711), nullptr);

    ASSERT_TRUE(SetItemText(dialog, 112, u"Allegro"));
    EXPECT_EQ(ItemText(dialog, 112), u"Allegro");
    EXPECT_TRUE(WaitToHear("command 112 " + std::to_string(EN_CHANGE)));

    EXPECT_TRUE(SetCheck(dialog, 106, true));
    EXPECT_TRUE(WaitToHear("command 106 " + std::to_string(BN_CLICKED)));
    EXPECT_TRUE(SetCheck(dialog, 106, false));
    EXPECT_TRUE(SetCheck(dialog, 105, true));  // a radio button of the group
    EXPECT_EQ(SendDlgItemMessageW(dialog, 105, BM_GETCHECK, 0, 0), BST_CHECKED);

    // A selection is heard before the setter returns: no wait.
    auto heardNow = [](const std::string &what) {
        const std::vector<std::string> heard = Heard();
        return std::find(heard.begin(), heard.end(), what) != heard.end();
    };
    ASSERT_TRUE(SelectComboItem(dialog, 111, 2));
    EXPECT_EQ(SendDlgItemMessageW(dialog, 111, CB_GETCURSEL, 0, 0), 2);
    EXPECT_TRUE(heardNow("command 111 " + std::to_string(CBN_SELCHANGE)));
    // The box holds three entries, indexes 0 to 2, so 7 must be refused.
    EXPECT_FALSE(SelectComboItem(dialog, 111, 7));

    ASSERT_TRUE(SelectListItem(dialog, 110, 1));
    EXPECT_EQ(SendDlgItemMessageW(dialog, 110, LB_GETCURSEL, 0, 0), 1);
    EXPECT_TRUE(heardNow("command 110 " + std::to_string(LBN_SELCHANGE)));

    ASSERT_TRUE(SetScrollPosition(dialog, 109, 40));
    EXPECT_EQ(GetScrollPos(DialogItem(dialog, 109), SB_CTL), 40);
    EXPECT_TRUE(WaitToHear("scroll " + std::to_string(SB_THUMBPOSITION) + " 40"));

    ASSERT_TRUE(PressButton(dialog, 114));
    EXPECT_TRUE(WaitToHear("command 114 " + std::to_string(BN_CLICKED)));
}

TEST(GuiDriver, TheClipboardTextIsRead) {
    const std::u16string text = u"C D E \u00e9";
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // Seven characters and the terminating zero, 16 bytes in all; the clipboard needs movable
    // memory.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    auto *chars = static_cast<wchar_t *>(GlobalLock(memory));
    std::copy(text.begin(), text.end(), chars);
    chars[text.size()] = 0;
    GlobalUnlock(memory);
    // On success the system owns the memory, so it is not freed here.
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
    EXPECT_EQ(ClipboardText(), text);
}

}  // namespace
