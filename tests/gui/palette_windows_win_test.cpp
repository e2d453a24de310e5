// The symbol palette in the running program: the F keys turn its pages and
// log the tool, Draw > All opens the floating window of every symbol (and
// empties the static palette), Draw > None greys it, another page closes
// it, a window closed by hand is never destroyed again, hovering and
// right-clicking a button give its hint and its popup menu, and in
// translate mode choosing a button edits its hint.  Whichever page it
// shows, the score stays on the same pixels of the screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/text_util.h"
#include "tests/gui/running_program_win.h"

using namespace gui;

namespace {

constexpr uint32_t kRests = 301, kClefs = 308, kNone = 310, kAll = 311, kTranslate = 609;

class PaletteWindows : public cRunningProgram {
protected:
    void Start(const char *name, sStart how = {}) {
        cRunningProgram::Start(name, std::move(how));
        if (HasFatalFailure()) return;
        // The palette's first tool is logged once the loop runs.
        ASSERT_TRUE(program.WaitForText(LogPath(), "(Tool=Note116)")) << Log();
    }
    static int32_t ClientHeight(HWND window) {
        RECT r{};
        GetClientRect(window, &r);
        return r.bottom - r.top;
    }
    // Right-clicks the palette's first button and chooses the first item
    // of its popup menu, Help.
    bool ChooseFirstPopupItem(HWND palette) {
        if (!PostRightClick(palette, 3, 3)) return false;
        HWND menu = program.WaitForWindowOf(u"#32768", nullptr, 30000);
        return menu && PostKey(menu, VK_DOWN) && PostKey(menu, VK_RETURN);
    }
    bool WaitUntilGone(HWND window) {
        for (int i = 0; i < 300 && IsWindow(window); ++i) program.ReadState(frame);
        return !IsWindow(window);
    }
};

// The rows y0 to y1 (top-down) of a 24-bit BMP, whose rows are stored
// bottom-up, as bytes; empty for a file that is not such a BMP or rows
// outside it.
std::string BmpRows(const std::string &bmp, int32_t y0, int32_t y1) {
    auto u32 = [&bmp](size_t at) {
        uint32_t v = 0;
        for (size_t i = 4; i-- > 0;) v = v << 8 | (at + i < bmp.size() ? uint8_t(bmp[at + i]) : 0u);
        return v;
    };
    if (bmp.size() < 54 || bmp.compare(0, 2, "BM") != 0 || (u32(28) & 0xFFFF) != 24) return {};
    const int32_t width = int32_t(u32(18)), height = int32_t(u32(22));
    if (width <= 0 || height <= 0 || y0 < 0 || y1 < y0 || y1 >= height) return {};
    const size_t row = (size_t(width) * 3 + 3) & ~size_t(3), offset = u32(10);
    if (offset + row * size_t(height) > bmp.size()) return {};
    std::string rows;
    for (int32_t y = y0; y <= y1; ++y) rows += bmp.substr(offset + size_t(height - 1 - y) * row, row);
    return rows;
}

// The pages' rows differ in height.  What the score window shows stays on
// the same screen pixels whichever page the palette shows, so that a click
// aimed at a note lands on it.
TEST_F(PaletteWindows, ThePagesLeaveTheScoreWhereItIsOnTheScreen) {
    Use("palette_score_place");
    sStart how;
    how.commandLine = u"\"" + CopyIn("tests/app/data/melody.pmr", u"melody.pmr") + u"\"";
    Launch(how);
    ASSERT_TRUE(program.WaitForText(LogPath(), "(Tool=Note116)")) << Log();
    Settled();
    HWND score = ScoreWindow();
    ASSERT_NE(score, nullptr);
    RECT frameBox{}, scoreBox{};
    ASSERT_TRUE(GetWindowRect(frame, &frameBox));
    ASSERT_TRUE(GetWindowRect(score, &scoreBox));
    // The score window's place in the frame's picture, on the Notes page.
    const int32_t top = scoreBox.top - frameBox.top, bottom = scoreBox.bottom - frameBox.top - 1;
    auto shot = [&](const std::u16string &name) {
        SaveScreenshot(frame, folder + name);
        return BmpRows(ReadFile(folder + name), top, bottom);
    };
    // Painted once two pictures in a row agree.
    std::string notes, previous;
    ASSERT_TRUE(WaitUntil([&] {
        previous = std::exchange(notes, shot(u"palette_page_300.bmp"));
        return !notes.empty() && notes == previous;
    }));
    for (const uint32_t page : {kRests, 302u, 305u, 306u, kClefs, 309u, 300u}) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(PostCommand(frame, page));
        Settled();
        RECT now{};
        ASSERT_TRUE(GetWindowRect(score, &now));
        EXPECT_EQ(now.top, scoreBox.top);
        EXPECT_EQ(now.bottom, scoreBox.bottom);
        const std::u16string name = u"palette_page_" + WidenAscii(std::to_string(page)) + u".bmp";
        EXPECT_TRUE(WaitUntil([&] { return shot(name) == notes; }, 30000)) << "the score's pixels moved";
    }
}

TEST_F(PaletteWindows, F3ThenF2LogTheRestAndTheNote) {
    Start("palette_keys");
    const size_t start = Log().size();
    ASSERT_TRUE(PostKey(frame, VK_F3));
    const size_t rest = WaitForLogAfter("(Tool=Rest116)", start);
    ASSERT_NE(rest, std::string::npos) << Log();
    ASSERT_TRUE(PostKey(frame, VK_F2));
    EXPECT_NE(WaitForLogAfter("(Tool=Note116)", rest), std::string::npos) << Log();
}

TEST_F(PaletteWindows, DrawAllNoneAndAPageOpenGreyAndCloseTheFloatingWindow) {
    Start("palette_all");
    HWND palette = StaticPalette();
    ASSERT_NE(palette, nullptr);
    EXPECT_GT(ClientHeight(palette), 0) << "the Notes page";
    ASSERT_TRUE(PostCommand(frame, kAll));
    HWND floating = program.WaitForWindow(u"Draw All");
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(WindowClass(floating), u"AllToolsWindow");
    program.ReadState(frame);
    EXPECT_EQ(ClientHeight(palette), 0) << "page None";
    SaveScreenshot(frame, folder + u"palette_frame.bmp");
    SaveScreenshot(floating, folder + u"palette_all.bmp");

    // A click on a greyed button chooses nothing; enabled again, it does.
    ASSERT_TRUE(PostCommand(frame, kNone));
    size_t from = Log().size();
    ASSERT_TRUE(PostClick(floating, 3, 3));
    program.ReadState(frame);
    program.ReadState(frame);
    EXPECT_EQ(Log().find("(Tool=", from), std::string::npos) << Log().substr(from);
    SaveScreenshot(floating, folder + u"palette_all_grey.bmp");
    ASSERT_TRUE(PostCommand(frame, kAll));
    from = Log().size();
    ASSERT_TRUE(PostClick(floating, 3, 3));
    EXPECT_NE(WaitForLogAfter("(Tool=Note164)", from), std::string::npos) << Log().substr(from);
    EXPECT_TRUE(IsWindow(floating)) << "the same window, enabled again";

    // Another page closes the window and shows that page.
    ASSERT_TRUE(PostCommand(frame, kClefs));
    EXPECT_TRUE(WaitUntilGone(floating));
    EXPECT_GT(ClientHeight(palette), 0);
}

// The user's close box, then Draw > All, Draw > Rests and Exit: the closed
// window is never destroyed a second time (TearDown sees a clean end).
TEST_F(PaletteWindows, AWindowClosedByHandIsNotDestroyedAgain) {
    Start("palette_closed");
    ASSERT_TRUE(PostCommand(frame, kAll));
    HWND floating = program.WaitForWindow(u"Draw All");
    ASSERT_NE(floating, nullptr);
    ASSERT_TRUE(PostClose(floating));
    EXPECT_TRUE(WaitUntilGone(floating));
    ASSERT_TRUE(PostCommand(frame, kAll));
    HWND again = program.WaitForWindow(u"Draw All");
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(PostCommand(frame, kRests));
    EXPECT_TRUE(WaitUntilGone(again));
    const size_t from = Log().size();
    ASSERT_TRUE(PostClick(StaticPalette(), 3, 3));
    EXPECT_NE(WaitForLogAfter("(Tool=Rest164)", from), std::string::npos) << Log().substr(from);
}

TEST_F(PaletteWindows, HoverGivesTheHintAndARightClickTheToolMenu) {
    Start("palette_hover");
    HWND palette = StaticPalette();
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(PostCommand(frame, kRests));
    // The page may change after the palette has heard a first move, which
    // then named the old page's tool: the hand keeps moving until it hears
    // the new one.
    std::string hint;
    int32_t step = 0;
    EXPECT_TRUE(WaitUntil(
        [&] {
            const int32_t at = 4 + step++ % 2;
            PostMessageW(palette, WM_MOUSEMOVE, 0, MAKELPARAM(at, at));
            return (hint = HelpPart()) == "Select or place rests";
        },
        30000))
        << hint;

    ASSERT_TRUE(PostRightClick(palette, 3, 3));
    HWND menu = program.WaitForWindowOf(u"#32768", nullptr, 30000);
    ASSERT_NE(menu, nullptr);
    SaveScreenshot(frame, folder + u"palette_menu.bmp");
    // The menu's own loop runs while it is open; once it has ended (the
    // driver dismisses it; on a slow machine its loop has at times ended
    // before), the state channel tells which menu it was.
    ASSERT_TRUE(PostKey(menu, VK_ESCAPE) || !IsWindow(menu));
    std::vector<sStateLine> popup;
    for (int i = 0; i < 100 && popup.empty(); ++i) popup = LinesOf(program.ReadState(frame), "popup");
    ASSERT_FALSE(popup.empty());
    ASSERT_GE(popup[0].fields.size(), 3u);
    EXPECT_EQ(popup[0].fields[0], "ToolRBtn");
    EXPECT_EQ(popup[0].fields[1], std::to_string(0x4000 | 700));
    EXPECT_EQ(popup[0].fields[2], "Help");
}

// The Help of a button's popup menu asks for the page of the button's
// symbol: the rests' topic for the first button of the Rests page.
TEST_F(PaletteWindows, ThePopupsHelpAsksForTheButtonsTopic) {
    sStart how;
    how.help = FreshFolder("palette_popup_help_requests") + u"help.txt";
    Start("palette_popup_help", how);
    if (HasFatalFailure()) return;
    HWND palette = StaticPalette();
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(PostCommand(frame, kRests));
    Settled();
    ASSERT_TRUE(ChooseFirstPopupItem(palette));
    EXPECT_TRUE(program.WaitForText(how.help, "HtmlHelp 15 1026 ")) << ReadFile(how.help);
    EXPECT_NE(ReadFile(how.help).find("pelmora.chm\n"), std::string::npos) << ReadFile(how.help);
    EXPECT_EQ(Exit(), 0u);
}

// The same as the program ships: Wine's HTML Help window opens on the help
// file and stays, which it does only when the file maps the topic to a page
// (Wine closes it again for a topic the file does not know).
TEST_F(PaletteWindows, ThePopupsHelpOpensTheHelpWindowAtTheButtonsPage) {
    Start("palette_popup_help_viewer");
    if (HasFatalFailure()) return;
    HWND palette = StaticPalette();
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(PostCommand(frame, kRests));
    Settled();
    ASSERT_TRUE(ChooseFirstPopupItem(palette));
    HWND viewer = program.WaitForWindowOf(u"HH Parent", u"Pelmora Help");
    ASSERT_NE(viewer, nullptr) << Log();
    Settled();
    EXPECT_TRUE(IsWindow(viewer) && IsWindowVisible(viewer));
    SaveScreenshot(viewer, folder + u"help_window.bmp");
    EXPECT_EQ(Log().find("No help file"), std::string::npos) << Log();
    EXPECT_EQ(Exit(), 0u);
}

// Choosing a button in translate mode opens "Translate Tool Hint" with the
// class's hint; OK stores the edited hint, which the hover then shows.
// While the dialog runs the program does not answer the state channel, so
// each step waits on the dialog's window instead, and the page change is
// handled, with the tool choice it posts, before translate mode begins:
// otherwise that choice would open a dialog of its own.
TEST_F(PaletteWindows, InTranslateModeChoosingAButtonEditsItsHint) {
    Start("palette_translate");
    HWND palette = StaticPalette();
    ASSERT_NE(palette, nullptr);
    // Ending translate mode asks for a language file, so File > Exit would
    // stop on that dialog: the test ends the program itself, however it ends.
    struct sAtEnd {
        std::function<void()> run;
        ~sAtEnd() { run(); }
    } end{[this] {
        program.Kill();
        frame = nullptr;
    }};
    ASSERT_TRUE(PostCommand(frame, kRests));
    Settled();
    ASSERT_TRUE(PostCommand(frame, kTranslate));
    Settled();
    ASSERT_EQ(program.WaitForWindow(u"Translate Tool Hint", nullptr, 0), nullptr) << "a hint dialog before the click";

    ASSERT_TRUE(PostClick(palette, 3, 3));
    HWND dialog = program.WaitForWindow(u"Translate Tool Hint", nullptr, 30000);
    ASSERT_NE(dialog, nullptr);
    SaveScreenshot(GetDesktopWindow(), folder + u"palette_translate.bmp");
    EXPECT_EQ(ItemText(dialog, 101), u"Select or place rests");
    ASSERT_TRUE(SetItemText(dialog, 101, u"Pause here"));
    ASSERT_TRUE(PressButton(dialog, IDOK));
    ASSERT_TRUE(WaitUntilClosed(dialog, 30000));
    ASSERT_EQ(program.WaitForWindow(u"Translate Tool Hint", nullptr, 0), nullptr) << "a second hint dialog";
    const std::string log = Log();
    EXPECT_EQ(CountOf(log, "translating: (Tool="), 1) << log;
    EXPECT_EQ(CountOf(log, "translating: (Tool=Rest164)"), 1) << log;

    // A move to the point where the mouse already is (the click's) is no
    // move, so the pointer wanders inside the button until the hint shows.
    std::string hint;
    int32_t step = 0;
    EXPECT_TRUE(WaitUntil(
        [&] {
            const int32_t at = 4 + step++ % 2;
            PostMessageW(palette, WM_MOUSEMOVE, 0, MAKELPARAM(at, at));
            return (hint = HelpPart()) == "Pause here";
        },
        30000))
        << hint;
}

}  // namespace
