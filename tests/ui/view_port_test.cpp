// Viewports without their window: origin clamp and scroll bars, the scroll,
// wheel and size messages, the command log line, message boxes and the file
// dialog filter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/text_util.h"
#include "tests/foundation/raised_errors.h"
#include "tests/support/log_capture.h"
#include "ui/status_bar.h"
#include "ui/sub_menu.h"
#include "ui/view_port.h"
#include "tests/ui/send_message.h"

namespace {

// A viewport that records what it shows on its scroll bars and each repaint.
class cScrollProbe : public cViewPort {
public:
    // There is no owner and no test in this file opens the probe, so it has a size, an origin and
    // an extent but no window handle.
    explicit cScrollProbe(const char16_t *name = u"View", uint32_t style = 0) : cViewPort(nullptr, style, name) {}

    // The repaint is only noted in the same list as the bar updates, so a test can check their
    // order.
    tStatus InvalidateAll() override {
        events.push_back("repaint");
        return RC_OK;
    }
    // Only the low word of the key is the command id. The answer 5 is unlike RC_OK, so a test can
    // tell that the handler's own result came back through the message call.
    tStatus OnCommand(sWinMessage &record) override {
        events.push_back("command " + std::to_string(record.key & 0xFFFF));
        return 5;
    }
    std::vector<std::string> events;

protected:
    // Notes each bar as letter, page, position, for example "H 25 37". It returns the position as
    // the Win32 call does, and SetOrigin passes the last such answer on.
    tStatus SetScrollBarInfo(int32_t bar, const sScrollBarInfo &info) override {
        events.push_back((bar == kScrollBarHorz ? "H " : "V ") + std::to_string(info.page) + " " +
                         std::to_string(info.pos));
        return info.pos;
    }
};

using test::Send;

// Packs wParam the way WM_HSCROLL and WM_VSCROLL carry it: the bar code in the low word, the thumb
// position in the high word. Only the thumb codes need a position, so it defaults to 0.
tWParam ScrollCode(int32_t code, int32_t position = 0) { return tWParam((uint32_t(position) << 16) | uint32_t(code)); }

// The document of 2000 by 1500 units seen through 500 by 400 pixels.
class ScrolledView : public testing::Test {
protected:
    // The sizes fix the origin's range for the tests below: 500 - 2000 = -1500 across and 400 -
    // 1500 = -1100 down. The events of this preparation are dropped so that a test sees only its
    // own.
    void SetUp() override {
        view.UseHorzScrollBar();
        view.UseVertScrollBar();
        view.SetSize(500, 400);
        view.SetScrollExtent(2000, 1500);
        view.events.clear();
    }
    cScrollProbe view;
};

TEST_F(ScrolledView, OriginIsClampedAndBothBarsFollow) {
    // The probe was made with style 0. The expected value is WS_CHILD and WS_VISIBLE (0x50000000)
    // with WS_HSCROLL (0x00100000) and WS_VSCROLL (0x00200000) added for the two bars.
    EXPECT_EQ(view.GetWindowStyle(), 0x50300000u);
    // The origin is where the document starts relative to the window, so it is zero or negative; a
    // positive one would leave a gap before the document and becomes 0.
    view.SetOrigin(100, 100);
    EXPECT_EQ(view.GetOriginX(), 0);
    EXPECT_EQ(view.GetOriginY(), 0);
    view.SetOrigin(-5000, -5000);
    EXPECT_EQ(view.GetOriginX(), -1500);
    EXPECT_EQ(view.GetOriginY(), -1100);
    view.events.clear();
    // The last bar's result is the answer.
    EXPECT_EQ(view.SetOrigin(-750, -80), 5);
    // Across, the page is 500 / 2000 = 25 percent and the position 750 / 1500 of the remaining 75,
    // which is 37.5, cut to 37. Down, 400 / 1500 gives 26, and 80 / 1100 of the remaining 74 gives
    // 5.
    EXPECT_EQ(view.events, (std::vector<std::string>{"H 25 37", "V 26 5"}));
    EXPECT_EQ(view.GetHorzPagePercent(), 25);
    EXPECT_EQ(view.GetVertPagePercent(), 26);
}

TEST_F(ScrolledView, ScrollMessagesMoveTheOriginAndRepaint) {
    struct sCase {
        uint32_t message;
        int32_t code, position;
        int32_t x, y;
    };
    // The rows build on each other, each starting from the origin the row before left. A line is a
    // fifth of the visible size (100 across, 80 down) and a page nine tenths (450), so -100 is
    // followed by -550. A thumb position counts out of 100 less the page: 75 of 75 is the far end,
    // -1500. kScrollEnd moves nothing.
    const sCase cases[] = {
        {kMsgHScroll, kScrollLineDown, 0, -100, 0},     {kMsgHScroll, kScrollPageDown, 0, -550, 0},
        {kMsgHScroll, kScrollBottom, 0, -1500, 0},      {kMsgHScroll, kScrollLineUp, 0, -1400, 0},
        {kMsgHScroll, kScrollTop, 0, 0, 0},             {kMsgHScroll, kScrollThumbTrack, 75, -1500, 0},
        {kMsgHScroll, kScrollEnd, 0, -1500, 0},         {kMsgVScroll, kScrollLineDown, 0, -1500, -80},
        {kMsgVScroll, kScrollThumbPosition, 10, -1500, -148},  // -1100 x 10 / 74
        {kMsgVScroll, kScrollBottom, 0, -1500, -1100},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.message << " " << c.code);
        // Cleared for each row, so the repaint found at the end belongs to this message; the view
        // itself is kept because the next row needs its origin.
        view.events.clear();
        EXPECT_EQ(Send(view, c.message, ScrollCode(c.code, c.position), 0), RC_OK);
        EXPECT_EQ(view.GetOriginX(), c.x);
        EXPECT_EQ(view.GetOriginY(), c.y);
        ASSERT_FALSE(view.events.empty());
        EXPECT_EQ(view.events.back(), "repaint");
    }
}

TEST_F(ScrolledView, StepsFollowTheZoom) {
    // At zoom 2 the 500 pixels show only 250 units, so a line is 50 units and a page 225: -50,
    // then -275.
    view.SetZoomX(2.0f);
    Send(view, kMsgHScroll, ScrollCode(kScrollLineDown), 0);
    EXPECT_EQ(view.GetOriginX(), -50);
    Send(view, kMsgHScroll, ScrollCode(kScrollPageDown), 0);
    EXPECT_EQ(view.GetOriginX(), -275);
}

TEST_F(ScrolledView, EveryWheelMessageScrollsOneLine) {
    struct sCase {
        int16_t delta;
        int32_t y;
    };
    // Only the sign of the delta counts. -360 and -1 each go down by 80, while 0 counts as upward
    // and goes from -160 back to -80. The last row is already at the top and stays at 0.
    const sCase cases[] = {{-360, -80}, {-1, -160}, {0, -80}, {240, 0}, {120, 0}};
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.delta);
        // The delta travels in the high word of wParam. Going through uint16_t keeps the sign bits
        // within 16 bits: -360 becomes 0xFE98.
        EXPECT_EQ(Send(view, kMsgMouseWheel, tWParam(uint32_t(uint16_t(c.delta)) << 16), 0), RC_OK);
        EXPECT_EQ(view.GetOriginY(), c.y);
    }
}

TEST_F(ScrolledView, ResizingClampsAgainAndRewritesTheBarsBeforeTheRepaint) {
    // Starting at the far corner makes the larger window overshoot the document, so the clamp has
    // something to correct.
    view.SetOrigin(-1500, -1100);
    view.FrameRect().Set(10, 10);
    // The frame is 20 wider and 50 higher than the 500 by 400 view. The resize must keep these
    // margins, hence 820 by 650 afterwards.
    view.FrameRect().SetSize(520, 450);
    view.events.clear();
    // WM_SIZE carries the new width in the low word of lParam and the height in the high word.
    EXPECT_EQ(Send(view, kMsgSize, 0, tLParam((600u << 16) | 800u)), RC_OK);
    EXPECT_EQ(view.GetWidth(), 800);
    EXPECT_EQ(view.GetHeight(), 600);
    EXPECT_EQ(view.FrameRect().width, 820);
    EXPECT_EQ(view.FrameRect().height, 650);
    // 800 - 2000 = -1200 and 600 - 1500 = -900 are the new limits. Both bars then show a page of
    // 40 percent at position 60.
    EXPECT_EQ(view.GetOriginX(), -1200);
    EXPECT_EQ(view.GetOriginY(), -900);
    EXPECT_EQ(view.events, (std::vector<std::string>{"H 40 60", "V 40 60", "repaint"}));
}

TEST(ViewPort, SmallOrEmptyExtentsShowFullThumbs) {
    cScrollProbe view;
    view.UseHorzScrollBar();
    view.SetSize(500, 400);
    // The document is smaller than the window, so the page is held at 100 percent and there is no
    // way to scroll. Only the horizontal bar is in use, so the last event is always an "H" one.
    view.SetScrollExtent(300, 300);
    view.SetOrigin(-100, -100);
    EXPECT_EQ(view.GetOriginX(), 0);
    EXPECT_EQ(view.events.back(), "H 100 0");
    // A negative extent is taken as 0, and the page must still come out as 100 without a division
    // by that zero.
    view.SetScrollExtent(-5, 0);
    EXPECT_EQ(view.GetScrollExtentX(), 0);
    EXPECT_EQ(view.events.back(), "H 100 0");
    // A window without bars shows nothing and answers 0.
    cScrollProbe plain;
    plain.SetSize(100, 100);
    EXPECT_EQ(plain.SetScrollExtent(1000, 1000), RC_OK);
    EXPECT_TRUE(plain.events.empty());
    // 100 of 1000 units would be 10 percent. The 50 shows that the percentage does not follow the
    // extent while the window has no bars.
    EXPECT_EQ(plain.GetHorzPagePercent(), 50);
}

TEST(ViewPort, CommandsAreLoggedThenHandled) {
    struct sCase {
        tWParam wParam;
        tLParam lParam;
        const char *line;
    };
    // The high word of wParam tells the source: 0 is a menu, 1 an accelerator, anything else a
    // control's notification code. The numbers are logged in decimal, so 0x4005 reads 16389 and
    // the lParam 0x1234 reads 4660.
    const sCase cases[] = {
        {102, 0, "Score: Menu=<102>\r\n"},
        {(1u << 16) | 0x4005, 0, "Score: Accelerator=<16389>\r\n"},
        {(768u << 16) | 1001, 0x1234, "Score: control=768, 1001, 4660\r\n"},
    };
    for (const sCase &c : cases) {
        // A new capture for each case keeps the log to that case's single line.
        test::LogCapture log("view_commands");
        cScrollProbe view(u"Score");
        EXPECT_EQ(Send(view, kMsgCommand, c.wParam, c.lParam), 5);
        EXPECT_EQ(log.Text(), c.line);
        EXPECT_EQ(view.events, (std::vector<std::string>{"command " + std::to_string(c.wParam & 0xFFFF)}));
    }
}

TEST(ViewPort, MessagesTheViewportDoesNotKnowGoToTheDefault) {
    cScrollProbe view;
    EXPECT_EQ(Send(view, 0x0020, 0, 0), MSG_NOT_HANDLED);  // WM_SETCURSOR
    // No status bar was made for this view, so the hint has nowhere to go, yet the message still
    // counts as handled.
    EXPECT_EQ(Send(view, kMsgMenuSelect, 7, 0), RC_OK);
    EXPECT_EQ(Send(view, kMsgSetFocus, 0, 0), RC_OK);
    EXPECT_EQ(Send(view, kMsgKillFocus, 0, 0), RC_OK);
}

TEST(ViewPort, ScriptedBoxesAnswerForTheUser) {
    test::LogCapture log("view_boxes");
    cScrollProbe view;
    EXPECT_EQ(view.AskYesNo(u"Do you want to save?", u"Score has changed"), 1);  // the test main's answer
    EXPECT_EQ(view.ShowMessage(u"Check your MIDI setup", u"MIDI Error"), 1);
    // The calls take the text first and the caption second; the log puts the caption first.
    EXPECT_EQ(log.Text(), "Box: Score has changed: Do you want to save?\r\nBox: MIDI Error: Check your MIDI setup\r\n");
}

// Scripted file dialogs: no dialog opens; the path becomes the current
// file, an empty answer is Cancel.
TEST(ViewPort, ScriptedFileDialogsAnswerForTheUser) {
    test::LogCapture log("view_file_dialogs");
    cScrollProbe view;
    // gOpSys is shared by all tests of the program, so its current file is kept here and put back
    // at the end.
    std::u16string before = gOpSys->GetCurrentFile();
    // The answers are used up in order, one for each dialog: the open dialog, the cancelled save
    // and the second save.
    gOpSys->SetScriptedFileAnswers({u"c:\\music\\song.pmr", u"", u"c:\\out.mid"});
    const char16_t *chosen = view.AskOpenFileName(u"Scores|*.pmr", u"pmr");
    // Stops the test here, since building a string from a null pointer would crash it.
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(std::u16string(chosen), u"c:\\music\\song.pmr");
    EXPECT_EQ(gOpSys->GetCurrentFile(), u"c:\\music\\song.pmr");
    // Cancel answers null and leaves the current file as the open dialog set it.
    EXPECT_EQ(view.AskSaveFileName(u"Scores|*.pmr", u"pmr"), nullptr);
    EXPECT_EQ(gOpSys->GetCurrentFile(), u"c:\\music\\song.pmr");
    chosen = view.AskSaveFileName(u"MIDI|*.mid", u"mid");
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(std::u16string(chosen), u"c:\\out.mid");
    EXPECT_EQ(log.Text(), "File dialog: Open: c:\\music\\song.pmr\r\nFile dialog: Save: Cancel\r\n"
                          "File dialog: Save: c:\\out.mid\r\n");
    gOpSys->SetScriptedFileAnswers({});
    gOpSys->SetCurrentFile(before.c_str());
}

// Before a save dialog hands out the name of a file that exists, the
// program asks in a box of its own, titled as the question it is (never
// "Error"), naming the file; a name that is free asks nothing.
TEST(ViewPort, ASaveOntoAnExistingFileAsksWhetherToReplaceIt) {
    // These are the Win32 button ids IDYES and IDNO, as a message box would return them.
    constexpr int32_t kYes = 6, kNo = 7;
    const std::u16string folder = test::MakeTempFolder("view_replace");
    const std::u16string existing = folder + u"song.mid", free = folder + u"new.mid";
    // The file must really be on disk, since its existence decides whether the box is shown; its
    // content does not matter to the outcome checked here.
    test::WriteFileBytes(existing, "MThd");
    // The log writes each line end of the question as CR LF.
    const std::string question = ToUtf8(existing) + " already exists.\r\nDo you want to replace it?";
    struct sCase {
        const char *what;
        std::u16string path;
        int32_t answer;
        bool replace;
        std::string log;
    } const cases[] = {
        {"an existing file, Yes", existing, kYes, true, "Box: Replace file?: " + question + "\r\n"},
        {"an existing file, No", existing, kNo, false, "Box: Replace file?: " + question + "\r\n"},
        {"a free name", free, kYes, true, ""},
    };
    const int32_t saved = gOpSys->GetScriptedBoxAnswer();
    cScrollProbe view;
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.what);
        test::LogCapture log("view_replace_log");
        gOpSys->SetScriptedBoxAnswer(c.answer);
        // The free name is allowed with an empty log, which proves that no box was asked and the
        // scripted Yes played no part.
        EXPECT_EQ(view.MayReplaceFile(c.path.c_str()), c.replace);
        EXPECT_EQ(log.Text(), c.log);
    }
    // The scripted answer is global too, and other tests count on the one set before this test.
    gOpSys->SetScriptedBoxAnswer(saved);
}

TEST(ViewPort, MovingAWindowThatDoesNotExist) {
    test::RaisedErrors errors;
    cScrollProbe view;
    // The move fails for want of a window and raises one error, yet the view still takes over the
    // new size, so the width is 300 afterwards.
    EXPECT_EQ(view.MoveWindowTo(10, 10, 300, 200), RC_FAIL);
    EXPECT_EQ(errors.Count(), 1);
    EXPECT_EQ(errors.LastText(), u"Error in ViewPortWin: No window handle");
    EXPECT_EQ(view.GetWidth(), 300);
}

TEST(ViewPort, FileDialogFilterSeparatesWithNuls) {
    // The length is given because the constructor would otherwise stop at the first NUL. The four
    // parts with a NUL each make 31 characters, and the second NUL that closes the list makes 32.
    std::u16string expected(u"Text files\0*.txt\0All files\0*.*\0\0", 32);
    EXPECT_EQ(FileDialogFilter(u"Text files|*.txt|All files|*.*"), expected);
    EXPECT_EQ(FileDialogFilter(nullptr), u"");
    EXPECT_EQ(FileDialogFilter(u""), std::u16string(u"\0\0", 2));
}

// The main menu and the window's popup menu each own their command ids: the
// log line names the command by its key name and the hint goes to the bar.
TEST(ViewPortMenus, CommandsAndHintsGoToTheMenuThatOwnsTheId) {
    {
        cScrollProbe view(u"Score");
        // The view hands out a base pointer; the cast gives null if the object were of another
        // type, which the next check catches.
        auto *bar = dynamic_cast<cStatusBar *>(view.CreateStatusBar(0));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(view.GetStatusBar(), bar);
        bar->AppendPart(200, 0, 1);
        // The raw pointer stays in use after ownership passes to the main menu, which lives until
        // the view goes at the end of this block.
        auto *frameMenu = new cSubMenu(&view, 1, nullptr, nullptr);
        SetMainMenu(std::unique_ptr<cSubMenuBase>(frameMenu));
        cMenuItemBase *copy = frameMenu->AddItem(u"&Copy", 300, 0);
        copy->SetKeyName(u"Edit/Copy");
        copy->SetHint(u"Copies the selection");
        EXPECT_EQ(view.TrackPopupMenu(0, 0, nullptr), RC_FAIL);  // no popup menu yet
        cSubMenuBase *popup = view.CreatePopupMenu(u"ObjectRBtn", 0, 0);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(view.GetPopupMenu(), popup);
        // The copy gets the id 0x4000 | 300 = 16684 and a key name with the popup's own name in
        // front, as the command lines below show.
        popup->AddItemFrom(copy);
        EXPECT_EQ(view.TrackPopupMenu(0, 0, nullptr), RC_OK);

        // The bit 0x4000 sends the lookup to the popup menu, other ids go to the main menu. An id
        // that its menu does not hold, such as 102 or 0x4005, is logged with its number in place
        // of a name.
        struct sCase {
            tWParam wParam;
            const char *line;
        } cases[] = {
            {300, "Score: Menu=Edit/Copy<300>\r\n"},
            {102, "Score: Menu=102<102>\r\n"},
            {0x4000 | 300, "Score: Menu=ObjectRBtnEdit/Copy<16684>\r\n"},
            {(1u << 16) | 0x4005, "Score: Accelerator=16389<16389>\r\n"},
        };
        for (const sCase &c : cases) {
            test::LogCapture log("menu_owners");
            Send(view, kMsgCommand, c.wParam, 0);
            EXPECT_EQ(log.Text(), c.line);
        }

        struct sHint {
            uint32_t item;
            const char16_t *hint;
        } hints[] = {{300, u"Copies the selection"}, {999, u""}, {0x4000 | 300, u"Copies the selection"},
                     {0x4000 | 999, u""}};
        for (const sHint &h : hints) {
            // The old text is set first, so an unknown id must actively clear the bar and not just
            // leave it alone.
            bar->SetHelpText(u"old");
            Send(view, kMsgMenuSelect, h.item, 0);
            EXPECT_EQ(std::u16string(bar->GetHelpText()), h.hint) << h.item;
        }

        // A rebuilt popup starts empty; a new status bar replaces the old one.
        popup = view.CreatePopupMenu(u"ObjectRBtn", 0, 0);
        EXPECT_EQ(popup->GetItemCount(), 0);
        cDispDvcBase *second = view.CreateStatusBar(1);
        EXPECT_NE(second, bar);
        EXPECT_EQ(view.GetStatusBar(), second);
    }
    // The window the main menu belongs to takes it along.
    EXPECT_EQ(gMainMenu, nullptr);
}

}  // namespace
