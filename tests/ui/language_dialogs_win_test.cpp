// The framework's own dialog templates under the window system: each is in
// the resources, and the language choice and the language file's header
// run through the main window with a thread timer playing the user.
#include <gtest/gtest.h>

#include <string>

#include "platform/op_sys_base.h"
#include "foundation/win32_win.h"
#include "tests/support/hidden_top_win.h"
#include "ui/dialog_box.h"
#include "ui/language_dialogs.h"
#include "ui/view_port_top.h"

namespace {

TEST(FrameworkDialogs, EveryTemplateIsInTheResources) {
    for (uint32_t id : {kSelectLanguageDialogId, kTranslateDialogItemId, kTranslateToolHintId, kLanguageFileDialogId,
                        kTranslateMenuSelectionId}) {
        SCOPED_TRACE(id);
        // Resource type 5 is RT_DIALOG. The lookup only finds the template and creates no window.
        EXPECT_NE(FindResourceW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5)), nullptr);
    }
}

// What the user does in the dialog with that title, once it is up.
struct sLanguageUser {
    const wchar_t *title = L"";
    // A plain function pointer, so the lambdas given here cannot capture. They reach their test's
    // data through gLanguageUser.
    void (*act)(HWND dialog) = nullptr;
    bool done = false;
    std::wstring seenLabel;
};
// The timer callbacks carry no user data, so the running test leaves its user here. It must be set
// before the timers start, and it points to a local of that test.
sLanguageUser *gLanguageUser;

// Compares whole titles, of which at most 63 characters are read. Returning FALSE ends the
// enumeration, so the first match stays in the handle passed through the parameter.
BOOL CALLBACK FindTitled(HWND window, LPARAM found) {
    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    if (std::wstring(title) == gLanguageUser->title) {
        *reinterpret_cast<HWND *>(found) = window;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK PlayLanguageUser(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindTitled, reinterpret_cast<LPARAM>(&dialog));
    // Until the dialog is up the timer simply keeps running and looks again 50 ms later.
    if (!dialog || gLanguageUser->done) return;
    // The flag is set and the timer stopped before the action runs, so a further tick cannot play
    // the user a second time.
    gLanguageUser->done = true;
    KillTimer(nullptr, timer);
    gLanguageUser->act(dialog);
}

// The timer cancels a dialog that the user never found, so nothing hangs.
void CALLBACK GiveUp(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindTitled, reinterpret_cast<LPARAM>(&dialog));
    if (dialog) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

std::wstring WindowWideText(HWND window) {
    wchar_t text[128] = {};
    GetWindowTextW(window, text, 128);
    return text;
}

TEST(FrameworkDialogs, TheLanguageChoiceStoresTheChosenButton) {
    test::cHiddenTop top(u"LanguageTop");
    top.Open();
    sLanguageUser user;
    user.title = L"Select Language";
    user.act = [](HWND dialog) {
        gLanguageUser->seenLabel = WindowWideText(GetDlgItem(dialog, 102));
        // The clicks are posted, not sent: the timer callback returns first, then the dialog's
        // loop handles them in order. The radio button is therefore chosen before OK closes the
        // dialog.
        PostMessageW(GetDlgItem(dialog, 102), BM_CLICK, 0, 0);
        PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    };
    gLanguageUser = &user;
    cWindowLanguageUi ui;
    int32_t choice = 1;
    auto dialog = ui.NewDialogBox(kSelectLanguageDialogId, 1052);
    ASSERT_NE(dialog, nullptr);
    dialog->NewRadioButton(101, &choice, 1, u"Select English");
    dialog->NewRadioButton(102, &choice, 2, u"Select other language");
    // Both timers must be running before Open, which does not return until the dialog is closed.
    // Its message loop dispatches them. With no window given, the system picks the timer id, which
    // is why the callback uses the id it receives.
    SetTimer(nullptr, 0, 50, PlayLanguageUser);
    UINT_PTR safety = SetTimer(nullptr, 0, 10000, GiveUp);
    EXPECT_EQ(dialog->Open(), RC_OK);
    KillTimer(nullptr, safety);
    EXPECT_TRUE(user.done);
    // The button shows the template's own text. The text given to NewRadioButton is its hint and
    // does not replace the label.
    EXPECT_EQ(user.seenLabel, L"Not English");
    // The choice started at 1 and takes 2, the value registered with button 102.
    EXPECT_EQ(choice, 2);
}

TEST(FrameworkDialogs, TheLanguageFileHeaderIsEditedInItsDialog) {
    test::cHiddenTop top(u"LanguageTop");
    top.Open();
    sLanguageUser user;
    user.title = L"Language File";
    // Fields 101 and 103 are filled in and 102 is left alone, so the comment must come back as it
    // went in, while the empty translator becomes Team.
    user.act = [](HWND dialog) {
        gLanguageUser->seenLabel = WindowWideText(GetDlgItem(dialog, 101));
        SetDlgItemTextW(dialog, 101, L"Deutsch");
        SetDlgItemTextW(dialog, 103, L"Team");
        PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    };
    gLanguageUser = &user;
    std::u16string language = u"English", comment = u"first", translator;
    SetTimer(nullptr, 0, 50, PlayLanguageUser);
    UINT_PTR safety = SetTimer(nullptr, 0, 10000, GiveUp);
    EXPECT_EQ(AskLanguageFileHeader(language, comment, translator), RC_OK);
    KillTimer(nullptr, safety);
    EXPECT_EQ(user.seenLabel, L"English");
    EXPECT_EQ(language, u"Deutsch");
    EXPECT_EQ(comment, u"first");
    EXPECT_EQ(translator, u"Team");
}

}  // namespace
