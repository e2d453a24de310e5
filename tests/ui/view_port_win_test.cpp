// Viewports with real windows: the window procedure's routing of clicks at a
// zoom, the wheel and the scroll bars the system shows, painting, window
// classes, closing the top-level window, Alt+F4, the popup menu's handle and
// a dialog run through the dialog procedure.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/text_util.h"
#include "platform/op_sys_base.h"
#include "foundation/win32_win.h"
#include "ui/window_proc_win.h"
#include "tests/ui/local_program.h"
#include "tests/support/log_capture.h"
#include "ui/status_bar.h"
#include "ui/sub_menu.h"
#include "ui/tool_window.h"
#include "ui/view_port_top.h"

namespace {

// Test windows stay hidden: showing a top-level window makes the display
// server wait for it, and nothing here needs to be seen.

// Runs the thread's messages until `done` holds or the time is up.
template <class Done>
bool PumpUntil(Done done, DWORD timeoutMs = 5000) {
    // The deadline is checked only between rounds, after the queue is emptied, so a handler that
    // blocks can make the wait longer than the timeout.
    DWORD start = GetTickCount();
    while (!done()) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // Taking the message removed it from the queue, so it is posted again with the
                // same exit code. Returning at once avoids picking it up again and again.
                PostQuitMessage(int(msg.wParam));  // left for the test to see
                return done();
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // The unsigned difference stays right when the tick count wraps around to 0 between the
        // two readings.
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(5);
    }
    return true;
}

// Takes a pending quit message; true when there was one.
bool TakeQuit() {
    // The filter lets only WM_QUIT through, so every other message stays in the queue. Tests call
    // this both to drop a leftover quit before they start and to check that one was posted.
    MSG msg;
    bool found = false;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) found = true;
    return found;
}

class cProbeView : public cViewPort {
public:
    // The show mode is set before Open, which is when it takes effect; a test that must paint sets
    // another one afterwards.
    cProbeView(cMessageDvcBase *owner, uint32_t style, const char16_t *name) : cViewPort(owner, style, name) {
        SetShowMode(SW_HIDE);
    }
    tStatus OnLeftDown(int32_t x, int32_t y, sWinMessage &) override {
        calls.push_back("LeftDown " + std::to_string(x) + "," + std::to_string(y));
        return RC_OK;
    }
    // In this call lParam carries a pointer to the update rectangle. The entry tells whether a
    // device context was held during the paint and how wide the area was, with "-" for no
    // rectangle.
    tStatus OnPaint(sWinMessage &record) override {
        auto *update = reinterpret_cast<const RECT *>(record.lParam);
        calls.push_back("Paint " + std::string(GetHeldDC() ? "dc " : "no dc ") +
                        (update ? std::to_string(update->right - update->left) : std::string("-")));
        return RC_OK;
    }
    // RC_OK agrees to the closing; the entry shows when the view was asked.
    tStatus CanClose() override {
        calls.push_back("CanClose");
        return RC_OK;
    }
    // Notes the call first and then lets the base class do the real closing.
    tStatus OnClose(sWinMessage &record) override {
        calls.push_back("Close");
        return cViewPort::OnClose(record);
    }
    // The qualified call runs the base version and no override, so the view takes an exact drawing
    // size whatever the borders and bars of the real window leave over.
    void ForceDeviceSize(int32_t w, int32_t h) { cGraphDvcBase::SetSize(w, h); }
    std::vector<std::string> calls;
};

class cProbeTop : public cViewPortTop {
public:
    cProbeTop() : cViewPortTop(SW_HIDE, u"ProbeTop") { SetWindowStyle(WS_OVERLAPPEDWINDOW); }
    // A closed top-level window leaves a quit message in the thread's queue, which outlives the
    // test; the next test that pumps messages would end early on it.
    ~cProbeTop() override { TakeQuit(); }
};

TEST(ViewPortWindow, AClickAtZoomTwoReachesTheHandlerInLogicalUnits) {
    cProbeView view(nullptr, WS_OVERLAPPEDWINDOW, u"Clicks");
    view.Open();
    HWND window = view.GetWindowHandle();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(FindWindowObject(window), &view);
    view.SetZoomX(2.0f);
    view.SetZoomY(2.0f);
    // Opening the window may already have called handlers; only the click is to be seen below.
    view.calls.clear();
    test::LogCapture log("click_zoom2");
    // The pixel (41, 21) halves to 20.5 and 10.5, and both are rounded up: 21 and 11. Handler, log
    // line and stored mouse position must all show these units.
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(41, 21));
    EXPECT_EQ(view.calls, (std::vector<std::string>{"LeftDown 21,11"}));
    EXPECT_EQ(log.Text(), "Clicks: L+=21,11\r\n");
    EXPECT_EQ(view.GetMouseX(), 21);
}

TEST(ViewPortWindow, TheWheelScrollsOneLineAndTheBarsShowPageAndPosition) {
    cProbeView frame(nullptr, WS_OVERLAPPEDWINDOW, u"Frame");
    frame.Open();
    // A child view made with new and added as a listener of the frame, so its window is created
    // inside the frame's window.
    auto *view = new cProbeView(&frame, 0, u"Scrolled");
    frame.AddListener(view);
    view->UseHorzScrollBar();
    view->UseVertScrollBar();
    view->SetFrameRect(0, 0, 540, 440);
    view->Open();
    HWND window = view->GetWindowHandle();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetParent(window), frame.GetWindowHandle());
    // Fixes the drawing size at 500 by 400 after Open, so the percentages below do not depend on
    // the system's border and bar widths.
    view->ForceDeviceSize(500, 400);
    view->SetScrollExtent(2000, 1500);
    view->SetOrigin(-750, 0);

    SCROLLINFO info{};
    // GetScrollInfo needs the structure size and the mask set beforehand; the same structure is
    // then used for every later query.
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(window, SB_HORZ, &info));
    EXPECT_EQ(info.nMin, 0);
    // With the range 0 to 99 and a page of 25, Win32 lets the thumb go no further than 99 - 25 + 1
    // = 75. That is the position expected once the view is scrolled to its right end.
    EXPECT_EQ(info.nMax, 99);
    EXPECT_EQ(info.nPage, 25u);
    EXPECT_EQ(info.nPos, 37);

    // The origin goes down by a fifth of 400, to -80, which the vertical bar shows as position 5
    // of the 74 it has.
    SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-360)), 0);  // three notches: one line
    EXPECT_EQ(view->GetOriginY(), -80);
    ASSERT_TRUE(GetScrollInfo(window, SB_VERT, &info));
    EXPECT_EQ(info.nPage, 26u);
    EXPECT_EQ(info.nPos, 5);
    // SB_RIGHT goes to the far end, 500 - 2000 = -1500.
    SendMessageW(window, WM_HSCROLL, MAKEWPARAM(SB_RIGHT, 0), 0);
    EXPECT_EQ(view->GetOriginX(), -1500);
    ASSERT_TRUE(GetScrollInfo(window, SB_HORZ, &info));
    EXPECT_EQ(info.nPos, 75);
}

// Held scroll bars: the window is made without them and stays so while the
// view's extent and origin change; shown, they end as the bars of a twin
// made with its bars: the same bars shown, with the same range, page and
// position, whether the extent overflows the window both ways, one way or
// not at all (a bar whose thumb would fill it hides).
TEST(ViewPortWindow, HeldScrollBarsEndAsTheBarsOfAWindowMadeWithThem) {
    // The bars expected follow from the extent alone: an extent of 300 fits into the 440 high
    // frame, so that case keeps just the horizontal bar.
    struct sCase {
        const char *name;
        int32_t extentWidth, extentHeight, originX, originY;
        LONG_PTR bars;
    } const cases[] = {
        {"overflowing both ways, scrolled", 2000, 1500, -750, -300, WS_HSCROLL | WS_VSCROLL},
        {"overflowing across only", 2000, 300, -100, 0, WS_HSCROLL},
        {"within the window", 300, 200, 0, 0, 0},
    };
    // The system sets and clears these two style bits as it shows and hides the bars, so they tell
    // which bars a window has at the moment.
    const auto style = [](HWND window) { return GetWindowLongPtrW(window, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL); };
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.name);
        cProbeView frame(nullptr, WS_OVERLAPPEDWINDOW, u"Frame");
        frame.Open();
        cProbeView *views[2] = {};
        // The first round makes the twin with its bars, the second the view that holds them; apart
        // from the hold and the name both get the same calls.
        for (int held = 0; held < 2; ++held) {
            auto *view = new cProbeView(&frame, 0, held ? u"Held" : u"Made with its bars");
            frame.AddListener(view);
            view->UseHorzScrollBar();
            view->UseVertScrollBar();
            // The hold must come before Open, since the window would otherwise be created with its
            // bars.
            if (held) view->HoldScrollBars();
            view->SetFrameRect(0, 0, 540, 440);
            view->Open();
            ASSERT_NE(view->GetWindowHandle(), nullptr);
            // The extent is set twice, first at half size, so that values from an earlier change
            // would show up if the held view ended with them.
            view->SetScrollExtent(c.extentWidth / 2, c.extentHeight / 2);
            view->SetScrollExtent(c.extentWidth, c.extentHeight);
            view->SetOrigin(c.originX, c.originY);
            views[held] = view;
        }
        HWND made = views[0]->GetWindowHandle(), held = views[1]->GetWindowHandle();
        // Until the release the held window has no bars even though its extent overflows; the twin
        // already shows the ones expected.
        EXPECT_EQ(style(held), 0);
        EXPECT_EQ(style(made), c.bars);
        views[1]->ShowHeldScrollBars();
        EXPECT_EQ(style(held), c.bars);
        for (int bar : {SB_HORZ, SB_VERT}) {
            SCOPED_TRACE(bar == SB_HORZ ? "across" : "down");
            SCROLLINFO a{}, b{};
            a.cbSize = b.cbSize = sizeof a;
            a.fMask = b.fMask = SIF_ALL;
            // The call may fail for a bar that a window does not have, so the two windows must
            // agree on the answer and not necessarily succeed.
            ASSERT_EQ(GetScrollInfo(made, bar, &a), GetScrollInfo(held, bar, &b));
            EXPECT_EQ(b.nMin, a.nMin);
            EXPECT_EQ(b.nMax, a.nMax);
            EXPECT_EQ(b.nPage, a.nPage);
            EXPECT_EQ(b.nPos, a.nPos);
        }
        // Shown once, later changes reach the bars at once.
        views[1]->SetOrigin(0, 0);
        views[0]->SetOrigin(0, 0);
        SCROLLINFO a{}, b{};
        a.cbSize = b.cbSize = sizeof a;
        a.fMask = b.fMask = SIF_POS;
        GetScrollInfo(made, SB_HORZ, &a);
        GetScrollInfo(held, SB_HORZ, &b);
        EXPECT_EQ(b.nPos, a.nPos);
    }
}

TEST(ViewPortWindow, PaintingHandsTheWindowContextAndTheUpdateArea) {
    cProbeView view(nullptr, WS_OVERLAPPEDWINDOW | WS_VISIBLE, u"Painted");  // only a shown window paints
    view.SetShowMode(SW_SHOWNOACTIVATE);
    view.Open();
    HWND window = view.GetWindowHandle();
    ASSERT_NE(window, nullptr);
    // Gets the first paint of the new window out of the way, so that the list cleared next
    // receives only the paint asked for below.
    UpdateWindow(window);
    view.calls.clear();
    RECT area{10, 10, 50, 30};
    InvalidateRect(window, &area, FALSE);
    // UpdateWindow sends the paint straight to the window procedure when there is an area to
    // update, so its result is there on return and no message loop is needed.
    UpdateWindow(window);
    ASSERT_EQ(view.calls.size(), 1u);
    // Only the first nine characters are compared, which prove that a context was held; the width
    // recorded after them is left open.
    EXPECT_EQ(view.calls[0].substr(0, 9), "Paint dc ");
    EXPECT_EQ(view.GetHeldDC(), nullptr);  // given back after the paint
}

TEST(ViewPortWindow, ClassNamesAndSharedClasses) {
    // Without a name, the class name is made of "VPClass" and the style in decimal, 0x12CF0000 =
    // 315555840. The window title falls back to the same text.
    cProbeView unnamed(nullptr, 0x12CF0000, u"");
    unnamed.Open();
    wchar_t buf[128];
    ASSERT_GT(GetClassNameW(unnamed.GetWindowHandle(), buf, 128), 0);
    EXPECT_EQ(std::u16string(U(buf)), u"VPClass315555840");
    GetWindowTextW(unnamed.GetWindowHandle(), buf, 128);
    EXPECT_EQ(std::u16string(U(buf)), u"VPClass315555840");

    // The second viewport of a name and style keeps the first one's class.
    cProbeView grey(nullptr, WS_OVERLAPPEDWINDOW, u"Twin");
    // The grey view opens first, so its background goes into the class that both views share.
    grey.UseGrayBackground();
    grey.Open();
    cProbeView white(nullptr, WS_OVERLAPPEDWINDOW, u"Twin");
    white.Open();
    auto brush = [](HWND w) { return GetClassLongPtrW(w, GCLP_HBRBACKGROUND); };
    // The background brush belongs to the window class and not to the window, so the second view
    // comes out grey although it never asked for it.
    EXPECT_EQ(brush(white.GetWindowHandle()), reinterpret_cast<ULONG_PTR>(GetStockObject(LTGRAY_BRUSH)));
    EXPECT_EQ(brush(grey.GetWindowHandle()), brush(white.GetWindowHandle()));
}

// A child window shows no icon, so its class is registered without one
// (registering one makes its small copy at once, a cost at every start); a
// top-level window keeps the icon its title bar and the task bar show.
TEST(ViewPortWindow, OnlyATopLevelWindowsClassCarriesAnIcon) {
    cProbeTop top;
    top.Open();
    cProbeView child(&top, WS_CHILD, u"IconlessChild");
    child.Open();
    cProbeView popup(nullptr, WS_OVERLAPPEDWINDOW, u"IconedTop");
    popup.Open();
    // Reads the icon from the class, because that is where the registration puts it; 0 means that
    // the class has none.
    auto icon = [](cViewPort &view) { return GetClassLongPtrW(view.GetWindowHandle(), GCLP_HICON); };
    ASSERT_NE(child.GetWindowHandle(), nullptr);
    ASSERT_NE(popup.GetWindowHandle(), nullptr);
    EXPECT_EQ(icon(child), 0u);
    // The small icon is a class value of its own and must be missing as well.
    EXPECT_EQ(GetClassLongPtrW(child.GetWindowHandle(), GCLP_HICONSM), 0u);
    EXPECT_NE(icon(top), 0u);
    EXPECT_NE(icon(popup), 0u);
}

TEST(ViewPortWindow, ClosingTheTopWindowAsksDestroysQuitsAndEmptiesTheMap) {
    // Other tests may have left entries in the map, so the counts are compared with this starting
    // value and not with 0.
    size_t before = WindowMapCount();
    cProbeTop top;
    top.Open();
    HWND topWindow = top.GetWindowHandle();
    ASSERT_NE(topWindow, nullptr);
    // The style is WS_CHILD and WS_VISIBLE. The listener is told of the closing through its owner,
    // while the other child is merely a window inside the top one; both windows must go.
    auto *listener = new cProbeView(&top, 0x50000000, u"Listener");
    top.AddListener(listener);
    listener->Open();
    cProbeView child(&top, 0x50000000, u"Child");
    child.Open();
    HWND listenerWindow = listener->GetWindowHandle(), childWindow = child.GetWindowHandle();
    EXPECT_EQ(WindowMapCount(), before + 3);
    EXPECT_NE(top.FindRegisteredWindow(&child), nullptr);
    // Drops any quit left from before, so that the one found at the end comes from this closing.
    TakeQuit();

    // A sent message returns only when the whole closing is done, so everything below can be
    // checked without pumping messages.
    SendMessageW(topWindow, WM_CLOSE, 0, 0);
    // The listener is asked first, then closed, and asked once more after that. Its object is
    // still there to be read although its window is gone.
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"CanClose", "Close", "CanClose"}));
    EXPECT_FALSE(IsWindow(topWindow));
    EXPECT_FALSE(IsWindow(listenerWindow));
    EXPECT_FALSE(IsWindow(childWindow));
    EXPECT_EQ(WindowMapCount(), before);
    EXPECT_EQ(top.GetWindowHandle(), nullptr);
    EXPECT_EQ(top.FindRegisteredWindow(&top), nullptr);  // closed: unregistered
    // Closing the top-level window is what ends the program's message loop.
    EXPECT_TRUE(TakeQuit());
}

TEST(ViewPortWindow, AltF4ReachesTheSystemAndClosesTheTopWindow) {
    cProbeTop top;
    top.Open();
    HWND window = top.GetWindowHandle();
    ASSERT_NE(window, nullptr);
    TakeQuit();
    // Builds the lParam of a real key press: bit 29 says that Alt is held, bits 16 to 23 hold the
    // scan code 0x3E of F4, and the low word is a repeat count of 1.
    const LPARAM altF4 = (LPARAM(1) << 29) | (LPARAM(0x3E) << 16) | 1;
    SendMessageW(window, WM_SYSKEYDOWN, VK_F4, altF4);
    // The default handling turns the key into a close command that arrives as a message of its
    // own, so the queue must be pumped. PumpUntil puts a quit message back, which the next check
    // relies on.
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(window); }));
    EXPECT_TRUE(TakeQuit());
}

TEST(ViewPortWindow, APopupHandleLivesUntilTheNextOneOrTheWindowGoes) {
    // These are plain Win32 handles with no window attached, which nothing would free by itself;
    // the view takes them over one after the other.
    HMENU first = CreatePopupMenu(), second = CreatePopupMenu();
    {
        cProbeView view(nullptr, WS_OVERLAPPEDWINDOW, u"Popups");
        view.AdoptPopupHandle(first);
        EXPECT_TRUE(IsMenu(first));
        // Adopting the second handle destroys the first, so a caller must not use an earlier
        // handle after this.
        view.AdoptPopupHandle(second);
        EXPECT_FALSE(IsMenu(first));
        EXPECT_TRUE(IsMenu(second));
        EXPECT_EQ(view.GetPopupHandle(), second);
    }
    EXPECT_FALSE(IsMenu(second));
}

TEST(ViewPortWindow, DeletingAWindowObjectDestroysItsWindowWithoutQuitting) {
    // Kept outside the block so that the handle can still be tested after the view object is gone.
    HWND window = nullptr;
    TakeQuit();
    {
        cProbeView view(nullptr, WS_OVERLAPPEDWINDOW, u"Short");
        view.Open();
        window = view.GetWindowHandle();
        ASSERT_NE(window, nullptr);
    }
    EXPECT_FALSE(IsWindow(window));
    // The map entry must go with the object; otherwise a later lookup would return a pointer to a
    // deleted view.
    EXPECT_EQ(FindWindowObject(window), nullptr);
    // An ordinary view must not end the program when it goes, unlike the top-level window closed
    // above, even though it has no owner either.
    EXPECT_FALSE(TakeQuit());
}

// A dialog object that ends its dialog with the command it receives.
class cProbeDialog : public cMessageDvc {
public:
    cProbeDialog() : cMessageDvc(nullptr, 0, 0, u"Dialog", 0) {}
    // Answers the two messages the test needs and leaves the rest to the dialog's default handling
    // through MSG_NOT_HANDLED.
    tStatus OnMessage(uint32_t message, sWinMessage &record) override {
        HWND window = cDispDvc::GetWindowHandle();
        if (message == WM_INITDIALOG) {
            // The dialog object must already be found by its handle when this first message comes,
            // or it could not be reached by later ones.
            mappedAtInit = FindWindowObject(window) == this;
            // Posted and not sent, so the command arrives through the dialog's own message loop
            // after the initialisation has finished.
            PostMessageW(window, WM_COMMAND, 7, 0);
            return RC_OK;
        }
        if (message == WM_COMMAND) {
            // The low word of the command becomes the dialog's result, which is how the posted 7
            // gets back to the test.
            EndDialog(window, INT_PTR(record.key & 0xFFFF));
            return RC_OK;
        }
        return MSG_NOT_HANDLED;
    }
    bool mappedAtInit = false;
};

TEST(ViewPortWindow, TheDialogProcedureMapsTheDialogAndPassesItsCommands) {
    // An in-memory dialog template must be aligned to 4 bytes. Right after the head come the menu,
    // the window class and the title; a zero word for each means no menu, the standard dialog
    // class and an empty title.
    struct alignas(4) sTemplate {
        DLGTEMPLATE head;
        WORD menu, windowClass, title;
    } tpl{};
    tpl.head.style = WS_POPUP | WS_CAPTION;
    tpl.head.cx = 100;
    tpl.head.cy = 50;
    cProbeDialog dialog;
    // Runs the dialog until EndDialog. The last argument reaches the dialog procedure with
    // WM_INITDIALOG and carries the object that is to receive the messages.
    INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &tpl.head, nullptr, DialogProc,
                                             reinterpret_cast<LPARAM>(&dialog));
    EXPECT_EQ(result, 7);
    EXPECT_TRUE(dialog.mappedAtInit);
    // A dialog never sees its WM_DESTROY: the entry stays until the object goes.
    HWND window = dialog.cDispDvc::GetWindowHandle();
    EXPECT_EQ(FindWindowObject(window), &dialog);
}

// A view whose handlers fail: the left button throws, the right button
// writes through a null pointer.
class cFaultyView : public cViewPort {
public:
    cFaultyView() : cViewPort(nullptr, WS_OVERLAPPEDWINDOW, u"Faulty") { SetShowMode(SW_HIDE); }
    // A C++ exception, to be told apart in the log from the access violation of the other button.
    tStatus OnLeftDown(int32_t, int32_t, sWinMessage &) override { throw std::runtime_error("handler failed"); }
    tStatus OnRightDown(int32_t, int32_t, sWinMessage &) override {
        *nowhere = 1;
        return RC_OK;
    }
    // The pointer itself is volatile, so the compiler must read it at run time and cannot use its
    // known null value to drop or replace the write.
    int *volatile nowhere = nullptr;
};

TEST(ViewPortWindow, AFailingHandlerComesBackThroughTheWindowProcedureAndIsReported) {
    struct sCase {
        UINT message;
        const char *error;
    };
    const sCase cases[] = {
        {WM_LBUTTONDOWN, "Error in OpSys: Unknown exception\r\n"},
        {WM_RBUTTONDOWN, "Error in OpSys: Access Violation\r\n"},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.message);
        // Each case gets a program object of its own, so the log and the shell requests hold the
        // traces of one failure only.
        test::LocalProgram os("failing_handler", u"");
        // A loop that ended at once: fresh loop state, this thread guarded.
        PostQuitMessage(0);
        EXPECT_EQ(os->RunMessageLoop(nullptr), 0);
        os.MakeMainWindow();  // the restart is asked of the shell through it
        cFaultyView view;
        view.Open();
        ASSERT_NE(view.GetWindowHandle(), nullptr);
        // The failure stays inside the window procedure: the send returns.
        EXPECT_EQ(SendMessageW(view.GetWindowHandle(), c.message, 0, 0), 0);
        EXPECT_TRUE(TakeQuit());  // the program's loop ends
        std::string log = os.LogText();
        // The report has two parts that are looked for separately, the address and the kind of
        // error; the address differs from run to run, so only its beginning is compared.
        EXPECT_NE(log.find("Exception address: 0x"), std::string::npos) << log;
        EXPECT_NE(log.find(c.error), std::string::npos) << log;
        // The report file must also be named in what was asked of the shell.
        EXPECT_NE(os.ShellRequests().find("ErrorReport.txt"), std::string::npos) << os.ShellRequests();
    }
}

// ---- the window's menus, status bar and tool windows ------------------------

std::u16string MenuTextAt(HMENU menu, UINT position) {
    // The buffer starts zeroed, so a position without an item gives an empty text.
    wchar_t buf[128] = {};
    GetMenuStringW(menu, position, buf, 128, MF_BYPOSITION);
    return std::u16string(U(buf));
}

TEST(ViewPortMenus, TheLoadedMenuBecomesTheMainMenuWithItsHintsAndKeyNames) {
    // Hints go to the commands in menu order: the first to 100, the second to 101. Command 102 is
    // past the end of the list and has none.
    const char16_t *hints[] = {u"Starts a new score", u"Opens a score"};
    // Key names follow the tree, the menu itself first, then the File submenu, then its first
    // command. Items past the end of the list get a name derived from the menu, such as
    // File/SaveAs for 103.
    const char16_t *keys[] = {u"Menu", u"File", u"File/New"};
    {
        cProbeView view(nullptr, WS_OVERLAPPEDWINDOW, u"Menus");
        // The menu is loaded before the window exists, so Open must attach it.
        ASSERT_EQ(view.LoadMenuResource(1000, hints, 2, keys, 3), RC_OK);
        view.Open();
        HWND window = view.GetWindowHandle();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(GetMenu(window), view.GetMenuHandle());
        ASSERT_NE(gMainMenu, nullptr);
        EXPECT_EQ(gMainMenu->GetOwner(), &view);
        // The main menu's id is its Win32 handle cut down to 32 bits.
        EXPECT_EQ(gMainMenu->GetId(), uint32_t(reinterpret_cast<uintptr_t>(view.GetMenuHandle())));
        // Names from the list first, derived ones after it.
        EXPECT_EQ(std::u16string(gMainMenu->GetKeyName()), u"Menu");
        EXPECT_EQ(std::u16string(gMainMenu->GetCommandKeyName(100)), u"File/New");
        EXPECT_EQ(std::u16string(gMainMenu->GetCommandKeyName(103)), u"File/SaveAs");
        EXPECT_EQ(std::u16string(gMainMenu->GetCommandKeyName(105)), u"File/Midi");
        EXPECT_EQ(std::u16string(gMainMenu->FindById(101)->GetHint()), u"Opens a score");
        EXPECT_EQ(std::u16string(gMainMenu->FindById(102)->GetHint()), u"");

        // Commands are logged under their key names; greying goes to Win32.
        test::LogCapture log("menu_commands");
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(103, 0), 0);
        // No item has the id 4711, so the log shows the number where the key name would stand.
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(4711, 0), 0);
        EXPECT_EQ(log.Text(), "Menus: Menu=File/SaveAs<103>\r\nMenus: Menu=4711<4711>\r\n");
        gMainMenu->DisableCommand(108);
        EXPECT_EQ(GetMenuState(view.GetMenuHandle(), 108, MF_BYCOMMAND) & MF_GRAYED, UINT(MF_GRAYED));

        // Menu id 0 takes the menu and its tree away.
        EXPECT_EQ(view.LoadMenuResource(0, nullptr, 0, nullptr, 0), RC_FAIL);
        EXPECT_EQ(gMainMenu, nullptr);
        EXPECT_EQ(GetMenu(window), nullptr);
        EXPECT_EQ(view.GetMenuHandle(), nullptr);
        // This time the window is already open, so the menu must be attached at once. Without
        // lists the tree is still built.
        ASSERT_EQ(view.LoadMenuResource(1000, nullptr, 0, nullptr, 0), RC_OK);
        EXPECT_EQ(GetMenu(window), view.GetMenuHandle());
        ASSERT_NE(gMainMenu, nullptr);
    }
    // The window that loaded it takes the main menu with it.
    EXPECT_EQ(gMainMenu, nullptr);
}

TEST(ViewPortMenus, AMenuHintGoesToTheStatusBar) {
    cProbeView view(nullptr, WS_OVERLAPPEDWINDOW, u"Hints");
    const char16_t *hints[] = {u"Starts a new score"};
    ASSERT_EQ(view.LoadMenuResource(1000, hints, 1, nullptr, 0), RC_OK);
    view.Open();
    auto *bar = static_cast<cStatusBar *>(view.CreateStatusBar(0));
    ASSERT_NE(bar, nullptr);
    bar->AppendPart(200, 0, 1);
    bar->Open();
    // WM_MENUSELECT carries the item id in the low word, its flags in the high word and the menu
    // handle in lParam.
    SendMessageW(view.GetWindowHandle(), WM_MENUSELECT, MAKEWPARAM(100, MF_STRING), LPARAM(view.GetMenuHandle()));
    EXPECT_EQ(std::u16string(bar->GetHelpText()), u"Starts a new score");
    // A disabled command shows an empty text, and the hint from the step before must not stay on
    // the bar.
    gMainMenu->DisableCommand(100);
    SendMessageW(view.GetWindowHandle(), WM_MENUSELECT, MAKEWPARAM(100, MF_STRING), LPARAM(view.GetMenuHandle()));
    EXPECT_EQ(std::u16string(bar->GetHelpText()), u"");
}

TEST(ViewPortMenus, AReplacedStatusBarTakesItsControlAlong) {
    cProbeView view(nullptr, WS_OVERLAPPEDWINDOW, u"Bars");
    view.Open();
    // Counts the real status bar controls in the window by their class name, going on each time
    // from the one found last.
    auto controls = [&] {
        int n = 0;
        for (HWND w = FindWindowExW(view.GetWindowHandle(), nullptr, L"msctls_statusbar32", nullptr); w;
             w = FindWindowExW(view.GetWindowHandle(), w, L"msctls_statusbar32", nullptr))
            ++n;
        return n;
    };
    auto *first = static_cast<cStatusBar *>(view.CreateStatusBar(0));
    first->Open();
    EXPECT_EQ(view.GetStatusBar(), first);
    EXPECT_EQ(controls(), 1);
    auto *second = static_cast<cStatusBar *>(view.CreateStatusBar(1));
    second->Open();
    EXPECT_EQ(view.GetStatusBar(), second);
    // The argument of CreateStatusBar is the index of the part that shows the help text.
    EXPECT_EQ(second->GetHelpPartIndex(), 1);
    // Still one control: the first bar's window must be destroyed with it, or two would lie over
    // each other.
    EXPECT_EQ(controls(), 1);
}

// The popup menu a timer reads while the menu loop shows it.  A timer
// procedure is a stdcall function on 32-bit Windows, which no lambda
// converts to.
struct sShownPopup {
    HMENU menu = nullptr;
    std::vector<std::u16string> texts;
    std::vector<UINT> ids;
};
// A timer procedure gets no pointer of the caller's choice, so the test and the timer share this
// one object.
sShownPopup &ShownPopup() {
    static sShownPopup shown;
    return shown;
}
// Runs inside the menu's own message loop, the only moment at which the menu is on screen, and
// copies what it finds for the test to check later.
void CALLBACK ReadShownPopupAndEndIt(HWND, UINT, UINT_PTR, DWORD) {
    sShownPopup &shown = ShownPopup();
    for (int i = 0; i < GetMenuItemCount(shown.menu); ++i) {
        shown.texts.push_back(MenuTextAt(shown.menu, UINT(i)));
        shown.ids.push_back(GetMenuItemID(shown.menu, i));
    }
    // Ends the menu loop; without it TrackPopupMenu would wait for a user who is not there.
    EndMenu();
}

TEST(ViewPortMenus, APopupMenuIsRebuiltOverANewHandleAndShownWithItsItems) {
    cProbeView view(nullptr, WS_OVERLAPPEDWINDOW, u"Popups");
    const char16_t *keys[] = {u"Menu", u"File", u"File/New", u"File/Open"};
    ASSERT_EQ(view.LoadMenuResource(1000, nullptr, 0, keys, 4), RC_OK);
    view.Open();
    EXPECT_EQ(view.TrackPopupMenu(0, 0, nullptr), RC_FAIL);  // none made yet

    cSubMenuBase *popup = view.CreatePopupMenu(u"ObjectRBtn", 0, 0);
    ASSERT_NE(popup, nullptr);
    HMENU firstHandle = view.GetPopupHandle();
    EXPECT_EQ(std::u16string(popup->GetKeyName()), u"ObjectRBtn");
    // Puts an item into the first popup, so that the count of 0 after the rebuild means something.
    popup->AddItemFrom(gMainMenu->FindById(101));
    // Making the popup again destroys the old handle and gives a new object, so the pointer must
    // be taken anew.
    popup = view.CreatePopupMenu(u"ObjectRBtn", 0, 0);
    EXPECT_FALSE(IsMenu(firstHandle));
    EXPECT_EQ(popup->GetItemCount(), 0);
    cMenuItemBase *item = popup->AddItemFrom(gMainMenu->FindById(100));
    popup->AddItem(u"Delete", 0x4000 | 200, 0);
    ASSERT_NE(item, nullptr);
    // The bit 0x4000 marks the item as the popup's: 100 becomes 16484. Its key name is the popup's
    // name joined directly to the one from the main menu.
    EXPECT_EQ(item->GetId(), 0x4000u | 100);
    EXPECT_EQ(std::u16string(item->GetKeyName()), u"ObjectRBtnFile/New");

    // The menu loop runs until the timer ends it; the items are in it then.
    ShownPopup() = {view.GetPopupHandle(), {}, {}};
    // A timer without a window is served by whichever loop dispatches the thread's messages, here
    // the menu's. The returned id is needed to stop it.
    UINT_PTR timer = SetTimer(nullptr, 0, 100, ReadShownPopupAndEndIt);
    const std::vector<std::u16string> &texts = ShownPopup().texts;
    const std::vector<UINT> &ids = ShownPopup().ids;
    // Blocks until the timer procedure ends the menu, so the two lists referred to above are
    // filled when it returns.
    EXPECT_EQ(view.TrackPopupMenu(10, 10, nullptr), RC_OK);
    // The timer would otherwise fire every 100 ms and read the menu again in a later message loop.
    KillTimer(nullptr, timer);
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"New", u"Delete"}));
    EXPECT_EQ(ids, (std::vector<UINT>{0x4000 | 100, 0x4000 | 200}));

    // Its commands are logged under the popup's key names.
    test::LogCapture log("popup_commands");
    SendMessageW(view.GetWindowHandle(), WM_COMMAND, MAKEWPARAM(0x4000 | 100, 0), 0);
    EXPECT_EQ(log.Text(), "Popups: Menu=ObjectRBtnFile/New<16484>\r\n");
}

TEST(ViewPortMenus, ToolWindowsRegisterTheirOwnClassesAndBackground) {
    cProbeView frame(nullptr, WS_OVERLAPPEDWINDOW, u"ToolFrame");
    frame.Open();
    cViewPortStaticToolWin docked(&frame);
    docked.Open();
    cViewPortPopupToolWin floating(&frame, u"All Symbols");
    // Set before Open so that the floating window stays hidden; the docked one lies inside a frame
    // that is itself hidden.
    floating.SetShowMode(SW_HIDE);
    floating.Open();
    struct sCase {
        HWND window;
        const char16_t *className, *title;
    } cases[] = {{docked.GetWindowHandle(), u"Tool_Bar_Window", u"ToolBarWin"},
                 {floating.GetWindowHandle(), u"AllToolsWindow", u"All Symbols"}};
    for (const sCase &c : cases) {
        SCOPED_TRACE(ToUtf8(c.className));
        ASSERT_NE(c.window, nullptr);
        wchar_t buf[64] = {};
        GetClassNameW(c.window, buf, 64);
        EXPECT_EQ(std::u16string(U(buf)), c.className);
        GetWindowTextW(c.window, buf, 64);
        EXPECT_EQ(std::u16string(U(buf)), c.title);
        LOGBRUSH brush{};
        // The class must hold a real brush handle. GetObjectW reads the colour out of it, which
        // would fail for a system colour number put in its place.
        ASSERT_TRUE(GetObjectW(reinterpret_cast<HBRUSH>(GetClassLongPtrW(c.window, GCLP_HBRBACKGROUND)),
                               sizeof brush, &brush));
        EXPECT_EQ(brush.lbStyle, UINT(BS_SOLID));
        // A COLORREF is written blue, green, red from the high byte down, so this is red 0x7D,
        // green 0xF2 and blue 0xC0.
        EXPECT_EQ(brush.lbColor, COLORREF(0xC0F27D));
    }
}

}  // namespace
