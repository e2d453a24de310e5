/*
 * Routes a viewport's messages to sizing, scrolling, commands, menu hints and painting, and keeps
 * the scroll origin inside the extent. The paint branches come first, then the message device, and
 * what that leaves unhandled reaches the base viewport's switch. Scroll messages, a new size and a
 * new extent all end in SetOrigin, which updates the scroll bars and stores the page sizes for the
 * next scroll. A popup menu is created, filled by its window and then tracked.
 */
#include "ui/view_port.h"

#include <algorithm>
#include <climits>

#include "foundation/char_string.h"
#include "foundation/text_util.h"
#include "platform/op_sys_base.h"
#include "platform/translate_file.h"
#include "ui/menu_item.h"
#include "ui/status_bar.h"
#include "ui/sub_menu.h"
#include "ui/view_port_errors.h"

// ---- cViewPortBase ----------------------------------------------------------

cViewPortBase::cViewPortBase(cMessageDvcBase *ownerWindow, uint32_t style, const char16_t *text)
    : cMessageDvc(ownerWindow, 0, style, text, 0) {}

cViewPortBase::~cViewPortBase() {
    ForgetMainMenu();
    delete popupMenu;
}

void cViewPortBase::ForgetMainMenu() {
    // The main menu is shared by the program, so another window's menu stays; this window's goes
    // before the owner it points at is gone.
    if (gMainMenu && gMainMenu->GetOwner() == this) SetMainMenu(nullptr);
}

cSubMenuBase *cViewPortBase::CreatePopupMenu(const char16_t *text, uint32_t menuId, uint32_t flags) {
    if (!popupMenu) return nullptr;
    popupMenu->DeleteAllItems();
    popupMenu->Attach(this, text ? text : u"", menuId, flags);
    return popupMenu;
}

tStatus cViewPortBase::TrackPopupMenu(int32_t, int32_t, cDispDvcBase *) {
    if (!popupMenu) return RC_FAIL;
    if (!gOpSys) return RC_OK;
    return popupMenu->ReadTranslations(&gOpSys->GetTranslateFile());
}

tStatus cViewPortBase::SetOrigin(int32_t x, int32_t y) {
    int32_t width = deviceRect.Width();
    int32_t height = deviceRect.Height();
    // The bars below are worked out from originX and originY after the clamp, not from x and y, so
    // they show where the view really went.
    cMessageDvc::SetOrigin(ClampScrollOrigin(x, width, zoomX, extentX), ClampScrollOrigin(y, height, zoomY, extentY));
    tStatus result = RC_OK;
    if (windowStyle & kStyleHorzScroll) {
        sScrollBarInfo info = ScrollBarInfoFor(originX, width, zoomX, extentX);
        horzPage = info.page;
        result = SetScrollBarInfo(kScrollBarHorz, info);
    }
    if (windowStyle & kStyleVertScroll) {
        sScrollBarInfo info = ScrollBarInfoFor(originY, height, zoomY, extentY);
        vertPage = info.page;
        result = SetScrollBarInfo(kScrollBarVert, info);
    }
    return result;
}

tStatus cViewPortBase::SetScrollExtent(int32_t width, int32_t height) {
    extentX = std::max(width, 0);
    extentY = std::max(height, 0);
    return SetOrigin(originX, originY);
}

tStatus cViewPortBase::SetScrollBarInfo(int32_t, const sScrollBarInfo &) { return RC_OK; }

tStatus cViewPortBase::OnMessage(uint32_t message, sWinMessage &record) {
    tStatus result = cMessageDvc::OnMessage(message, record);
    if (result != MSG_NOT_HANDLED) return result;
    // A size message packs the width in the low word and the height in the high word: 0x01E00280
    // is 640 by 480.
    auto bits = static_cast<uint32_t>(record.lParam);
    switch (message) {
    case kMsgSize: return OnSize(int32_t(bits & 0xFFFF), int32_t(bits >> 16), record);
    case kMsgSetFocus: return OnSetFocus(record);
    case kMsgKillFocus: return OnKillFocus(record);
    case kMsgCommand:
        LogCommand(record);
        return OnCommand(record);
    case kMsgHScroll: return OnHScroll(int32_t(record.key & 0xFFFF), int32_t(record.key >> 16), record);
    case kMsgVScroll: return OnVScroll(int32_t(record.key & 0xFFFF), int32_t(record.key >> 16), record);
    case kMsgMenuSelect: {
        uintptr_t item = GetMenuSelectItem(record);
        ShowMenuHint(item);
        return OnMenuSelect(item, record);
    }
    case kMsgMouseWheel: return OnMouseWheel(WheelNotches(static_cast<int16_t>(record.key >> 16)), record);
    default: return MSG_NOT_HANDLED;
    }
}

void cViewPortBase::LogCommand(const sWinMessage &record) {
    uint32_t id = record.key & 0xFFFF;
    // In a Win32 command message the high word is 0 for a menu and 1 for an accelerator; larger
    // values are control notices and get no key name. A key of 0x00010064 is accelerator 100,
    // while 0x03000064 is a notice from control 100.
    bool fromMenu = (record.key >> 16) <= 1;
    bool translating = fromMenu && gOpSys && gOpSys->IsTranslateMode();
    if (translating) EditCommandTranslation(id);
    const char16_t *keyName = fromMenu ? CommandKeyName(id) : nullptr;
    std::u16string line =
        name + u": " + FormatCommandLog(record.key, static_cast<uintptr_t>(record.lParam), translating, keyName);
    if (gOpSys) gOpSys->Log().WriteString(line, 1);
}

cSubMenuBase *cViewPortBase::CommandMenu(uint32_t commandId) const {
    return (commandId & kWindowCommandBit) ? popupMenu : gMainMenu;
}

const char16_t *cViewPortBase::CommandKeyName(uint32_t commandId) {
    cSubMenuBase *menu = CommandMenu(commandId);
    return menu ? menu->GetCommandKeyName(commandId) : nullptr;
}

tStatus cViewPortBase::EditCommandTranslation(uint32_t commandId) {
    cSubMenuBase *menu = CommandMenu(commandId);
    return menu ? menu->EditCommandTranslation(commandId) : RC_FAIL;
}

// For a popup item the system names its sub-menu's handle, which is also
// the node's id.
tStatus cViewPortBase::ShowMenuHint(uintptr_t item) {
    // Windows keeps handles to 32 significant bits even in 64-bit programs, so a sub-menu's handle
    // survives the narrowing.
    auto commandId = static_cast<uint32_t>(item);
    cSubMenuBase *menu = CommandMenu(commandId);
    return menu ? menu->ShowCommandHint(commandId) : RC_OK;
}

tStatus cViewPortBase::MoveWindowTo(int32_t, int32_t, int32_t width, int32_t height) { return SetSize(width, height); }

tStatus cViewPortBase::ShowMessage(const char16_t *, const char16_t *) { return RC_FAIL; }

cViewPortBase *cViewPortBase::UseHorzScrollBar() {
    windowStyle |= kStyleChildVisible | kStyleHorzScroll;
    return this;
}

cViewPortBase *cViewPortBase::UseVertScrollBar() {
    windowStyle |= kStyleChildVisible | kStyleVertScroll;
    return this;
}

// The focus came back: a caret in use is made and shown again (losing the
// focus destroyed the system's caret).
tStatus cViewPortBase::OnSetFocus(sWinMessage &) {
    if (!caretHidden) SetCaretPos(caretX, caretY);
    return RC_OK;
}

tStatus cViewPortBase::OnHScroll(int32_t code, int32_t position, sWinMessage &) {
    int32_t x = ScrollTarget(code, position, originX, deviceRect.Width(), zoomX, extentX, horzPage);
    SetOrigin(x, originY);
    InvalidateAll();
    return RC_OK;
}

tStatus cViewPortBase::OnVScroll(int32_t code, int32_t position, sWinMessage &) {
    int32_t y = ScrollTarget(code, position, originY, deviceRect.Height(), zoomY, extentY, vertPage);
    SetOrigin(originX, y);
    InvalidateAll();
    return RC_OK;
}

tStatus cViewPortBase::OnMenuSelect(uintptr_t, sWinMessage &) { return RC_OK; }

tStatus cViewPortBase::OnMouseWheel(int32_t notches, sWinMessage &record) {
    // A turn of -1 or -3 scrolls one line down, zero or more one line up. Going through the
    // virtual OnVScroll lets a window with its own scrolling follow the wheel too.
    return OnVScroll(notches < 0 ? kScrollLineDown : kScrollLineUp, 0, record);
}

tStatus cViewPortBase::OnSize(int32_t width, int32_t height, sWinMessage &) {
    // The growth is measured against the old client size, so this comes before SetSize. A client
    // going from 600 to 640 wide grows the frame by 40.
    frameRect.GrowBy(width - deviceRect.Width(), height - deviceRect.Height());
    // The qualified call bypasses cViewPort::SetSize, which would resize the very window that has
    // just reported its size.
    cGraphDvcBase::SetSize(width, height);
    SetOrigin(originX, originY);
    InvalidateAll();
    return RC_OK;
}

// ---- cViewPort (the parts that need no window system) -----------------------

cViewPort::cViewPort(cMessageDvcBase *ownerWindow, uint32_t style, const char16_t *text)
    : cViewPortBase(ownerWindow, style, text) {
    // The system's default position and size (CW_USEDEFAULT).
    frameRect.SetSize(INT32_MIN, INT32_MIN);
}

void cViewPort::UseGrayBackground() { backgroundBrush = 1; }
void cViewPort::UseNoBackground() { backgroundBrush = 5; }

const char16_t *cViewPort::SetIconName(const char16_t *text) { return iconName.Set(text); }
const char16_t *cViewPort::SetIconId(uint16_t iconId) { return iconName.SetId(iconId); }

tStatus cViewPort::OnPaint(sWinMessage &) { return RC_OK; }

void cViewPort::HandleNow(uint32_t message) {
    sWinMessage record(message, 0, 0);
    OnMessage(message, record);
}

namespace {
cViewPort::tPaintObserver gPaintObserver = nullptr;
}

void cViewPort::SetPaintObserver(tPaintObserver observer) { gPaintObserver = observer; }

// Both drawing messages are caught before the base sees them, because a device context must be
// held and prepared around their handlers; RouteDrawItem then passes its message on to the base.
tStatus cViewPort::OnMessage(uint32_t message, sWinMessage &record) {
    switch (message) {
    case kMsgPaint: return RoutePaint(record);
    case kMsgDrawItem: return RouteDrawItem(record);
    default: return cViewPortBase::OnMessage(message, record);
    }
}

// The handler paints with the paint's context held and the drawing
// prepared; a paint message that arrives while painting is dropped.
tStatus cViewPort::RoutePaint(sWinMessage &record) {
    if (painting) return RC_OK;
    painting = 1;
    sDeviceBox area;
    tStatus begun = BeginPaint(area);
    // Only a missing context raises an error; another failure skips the drawing quietly, and both
    // still answer RC_OK.
    if (begun == DVC_NO_DC) {
        RaiseViewPortError(kViewPortNoDeviceContext);
    } else if (begun == RC_OK) {
        PrepareDraw();
        // The box lives on this stack frame, so OnPaint must not keep the pointer.
        record.lParam = reinterpret_cast<tLParam>(&area);
        OnPaint(record);
        ReleaseDraw();
        EndPaint();
    }
    // Cleared before the observer is called, so that a paint the observer causes is not dropped as
    // a nested one.
    painting = 0;
    if (begun == RC_OK && gPaintObserver) gPaintObserver(*this);
    return RC_OK;
}

// An owner-drawn control paints on the item's context, in the item's
// rectangle; the router then finds the control as for any message.
tStatus cViewPort::RouteDrawItem(sWinMessage &record) {
    sDeviceBox area;
    if (BeginItemPaint(record.lParam, area) != RC_OK) return cViewPortBase::OnMessage(kMsgDrawItem, record);
    record.lParam = reinterpret_cast<tLParam>(&area);
    PrepareDraw();
    tStatus result = cViewPortBase::OnMessage(kMsgDrawItem, record);
    ReleaseDraw();
    EndItemPaint();
    return result;
}

// A window named "Main" with style 16 gets "VPClassMain16". Without a name it gets "VPClass16",
// which also becomes its name, so a second call would build "VPClassVPClass1616". The style has to
// be final by now, scroll bar bits included.
const char16_t *cViewPort::MakeClassName() {
    std::u16string generated = u"VPClass" + name + FormatUnsigned(windowStyle);
    className.Set(generated.c_str());
    if (name.empty()) name = generated;
    return className.Get();
}

// Scripted answers stand in for the user, with or without a window.
int32_t cViewPort::ShowMessageBox(const char16_t *text, const char16_t *caption, uint32_t type) {
    if (gOpSys && gOpSys->GetScriptedBoxAnswer()) return gOpSys->MessageBox(text, caption, type);
    return ShowWindowBox(text, caption, type);
}

tMenuHandle cViewPort::GetMenuHandle() { return menuHandle; }

cDispDvcBase *cViewPort::CreateStatusBar(int32_t helpPart) { return ReplaceStatusBar(new cStatusBar(this, helpPart)); }

cSubMenuBase *cViewPort::CreatePopupMenu(const char16_t *text, uint32_t menuId, uint32_t flags) {
    delete popupMenu;
    // Cleared so that nothing reached while the new menu is built, nor the destructor if building
    // throws, meets the deleted one. The old menu goes before NewPopupHandle destroys its handle.
    popupMenu = nullptr;
    popupMenu = new cSubMenu(this, menuId, nullptr, NewPopupHandle());
    return cViewPortBase::CreatePopupMenu(text, menuId, flags);
}

tStatus cViewPort::TrackPopupMenu(int32_t x, int32_t y, cDispDvcBase *window) {
    if (!popupMenu) return RC_FAIL;
    // Translations are applied after the install and before the menu shows. The base's result is
    // dropped, so a failed read of them does not keep the menu away.
    popupMenu->InstallPopup();
    cViewPortBase::TrackPopupMenu(x, y, window);
    ShowPopupAt(x, y, window);
    return RC_OK;
}

tStatus cViewPort::ShowMessage(const char16_t *text, const char16_t *caption) {
    return ShowMessageBox(text, caption, 0);  // MB_OK
}

int32_t cViewPort::AskYesNo(const char16_t *text, const char16_t *caption) {
    return ShowMessageBox(text, caption, 0x24);  // MB_YESNO | MB_ICONQUESTION
}

bool cViewPort::MayReplaceFile(const char16_t *path) {
    constexpr int32_t kAnswerYes = 6;
    // With no path, no operating-system object or no such file there is nothing to overwrite, so
    // no question is asked.
    if (!path || !*path || !gOpSys || gOpSys->FileExists(path) != RC_OK) return true;
    const std::u16string question = path + std::u16string(u" already exists.\nDo you want to replace it?");
    return AskYesNo(question.c_str(), u"Replace file?") == kAnswerYes;
}

bool TakeScriptedFileDialog(const char16_t *kind, const char16_t *&chosen) {
    std::u16string path;
    if (!gOpSys || !gOpSys->TakeScriptedFileAnswer(kind, path)) return false;
    // Set before the empty test, so that a scripted Cancel answers true with null; when false is
    // answered, chosen stays untouched.
    chosen = nullptr;
    if (path.empty()) return true;
    chosen = TempStringOf(path);
    gOpSys->SetCurrentFile(chosen);
    return true;
}

// "Text|*.txt" becomes Text, NUL, *.txt, NUL, NUL. The NULs inside mean the result must be handled
// by its full length: a copy made as a C string would stop after "Text". An empty filter gives
// just the two NULs.
std::u16string FileDialogFilter(const char16_t *filter) {
    std::u16string out;
    if (!filter) return out;
    for (const char16_t *c = filter; *c; ++c) out.push_back(*c == u'|' ? u'\0' : *c);
    out.push_back(u'\0');
    out.push_back(u'\0');
    return out;
}
