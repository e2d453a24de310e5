// The Win32 calls of the control kinds: check marks, item texts, list and
// combo entries and the scroll bars' range and position.
#include <vector>

#include "foundation/win32_win.h"
#include "ui/button_controls.h"
#include "ui/list_controls.h"
#include "ui/scroll_controls.h"
#include "ui/text_controls.h"
#include "ui/window_proc_win.h"

namespace {

// Reaches the control through its owner's window and its id, so the control's own window handle
// isn't needed.
LRESULT SendItem(cMessageDvcBase *owner, uint32_t id, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendDlgItemMessageW(OwnerWindow(owner), static_cast<int>(id), message, wParam, lParam);
}

// Sets range and position in one call with one redraw. The mask leaves the page size as it is, and
// a null bar is skipped.
void ShowScroll(HWND bar, int32_t range, int32_t shown) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_POS;
    info.nMin = 0;
    info.nMax = range;
    info.nPos = shown;
    if (bar) SetScrollInfo(bar, SB_CTL, &info, TRUE);
}

void EnableScroll(HWND bar, bool on) {
    if (bar) EnableScrollBar(bar, SB_CTL, on ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
}

}  // namespace

// CheckDlgButton changes this one button only, so the other buttons of a group must each show
// their own state.
void cRadioButton::ShowChecked(bool checked) {
    CheckDlgButton(OwnerWindow(owner), static_cast<int>(id), checked ? BST_CHECKED : BST_UNCHECKED);
}

void cCheckBox::ShowChecked(bool checked) {
    CheckDlgButton(OwnerWindow(owner), static_cast<int>(id), checked ? BST_CHECKED : BST_UNCHECKED);
}

bool cTextInput::ShowText(const std::u16string &shown) {
    return SetDlgItemTextW(OwnerWindow(owner), static_cast<int>(id), W(shown.c_str())) != 0;
}

// The field itself is not limited: only what is stored is.
std::u16string cTextInput::ReadText(int32_t limit) {
    // GetDlgItemTextW counts the terminating null in its limit, hence one extra element: limit 4
    // needs 5 and yields up to 4 characters. An empty field or a failed call returns 0 and gives
    // an empty string.
    std::vector<wchar_t> buffer(size_t(limit) + 1, L'\0');
    UINT n = GetDlgItemTextW(OwnerWindow(owner), static_cast<int>(id), buffer.data(), limit + 1);
    return std::u16string(U(buffer.data()), n);
}

void cListBox::ResetEntries() { SendItem(owner, id, LB_RESETCONTENT, 0, 0); }

// Without the LBS_SORT style the entry goes to the end, and indexes follow the order of the calls;
// with it Windows sorts the entry in.
void cListBox::AddEntry(const char16_t *text) {
    SendItem(owner, id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(text)));
}

// An index of -1 clears the selection.
void cListBox::SelectEntry(int32_t index) { SendItem(owner, id, LB_SETCURSEL, WPARAM(index), 0); }

// With nothing selected Windows answers LB_ERR, which is -1, the same value the headless version
// gives.
int32_t cListBox::SelectedEntry() { return static_cast<int32_t>(SendItem(owner, id, LB_GETCURSEL, 0, 0)); }

void cComboBox::ResetEntries() { SendItem(owner, id, CB_RESETCONTENT, 0, 0); }

void cComboBox::AddEntry(const char16_t *text) {
    SendItem(owner, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(text)));
}

void cComboBox::SelectEntry(int32_t index) { SendItem(owner, id, CB_SETCURSEL, WPARAM(index), 0); }

int32_t cComboBox::SelectedEntry() { return static_cast<int32_t>(SendItem(owner, id, CB_GETCURSEL, 0, 0)); }

std::u16string cComboBox::ReadEditText() {
    constexpr int32_t kLimit = 79;  // with the terminating null
    wchar_t buffer[kLimit] = {};
    LRESULT n = SendItem(owner, id, WM_GETTEXT, kLimit, reinterpret_cast<LPARAM>(buffer));
    // The length is forced into 0 to 78 before it is used, because a failing message can answer a
    // negative number and the string must not reach past the buffer.
    if (n < 0) n = 0;
    if (n >= kLimit) n = kLimit - 1;
    return std::u16string(U(buffer), size_t(n));
}

// The scroll bars use the control's own window handle instead of owner and id; while it is null,
// nothing happens.
void cHorzScroll::ShowPosition(int32_t range, int32_t shown) { ShowScroll(windowHandle, range, shown); }

void cHorzScroll::EnableArrows(bool on) { EnableScroll(windowHandle, on); }

void cVertScroll::ShowPosition(int32_t range, int32_t shown) { ShowScroll(windowHandle, range, shown); }

void cVertScroll::EnableArrows(bool on) { EnableScroll(windowHandle, on); }
