// The Setup and Help commands of the score window in the running program:
// the Sound and Pitch from Text checks and what Save Setup keeps of them,
// the note grid from the settings and its dialog, the percussion sets,
// Load Language, Help on F1, the program-updates page, and the about box
// with its product window (left as "setup_help_about/about.bmp" and
// "product.bmp" for a person to look at).
#include <gtest/gtest.h>

#include <string>

#include "app/menu_commands.h"
#include "foundation/text_util.h"
#include "tests/gui/running_program_win.h"
#include "ui/dialog_box.h"

using namespace gui;

namespace {

// The note grid's lines, as a 24-bit screen shows the staffs' grid colour.
constexpr uint8_t kGridRed = 0x27, kGridGreen = 0x2C, kGridBlue = 0xC5;

// Wine's HTML Help window and the title the help file gives it.
constexpr const char16_t *kHtmlHelpClass = u"HH Parent";
constexpr const char16_t *kHelpTitle = u"Pelmora Help";

// The product window's class: "VPClass", its name and its style in decimal.
constexpr const char16_t *kProductClass = u"VPClassPelmora2496397312";

// How many pixels of a 24-bit screenshot (as SaveScreenshot writes it) have
// that colour; -1 when the file is not such a picture.
int CountColour(const std::string &bmp, uint8_t red, uint8_t green, uint8_t blue) {
    auto le = [&](size_t at, int n) {
        uint32_t v = 0;
        for (int i = n - 1; i >= 0; --i) v = v << 8 | uint8_t(bmp[at + i]);
        return v;
    };
    if (bmp.size() < 54 || bmp[0] != 'B' || bmp[1] != 'M' || le(28, 2) != 24) return -1;
    const uint32_t offset = le(10, 4), width = le(18, 4), height = le(22, 4);
    const uint32_t stride = (width * 3 + 3) & ~3u;
    if (offset + uint64_t(stride) * height > bmp.size()) return -1;
    int count = 0;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const size_t at = offset + size_t(y) * stride + size_t(x) * 3;
            if (uint8_t(bmp[at]) == blue && uint8_t(bmp[at + 1]) == green && uint8_t(bmp[at + 2]) == red) ++count;
        }
    return count;
}

// The program's visible top-level windows of exactly that class.  A window
// enumeration calls back as stdcall on 32-bit Windows, which no lambda
// converts to.
struct sClassSearch {
    DWORD process;
    std::u16string name;
    int count = 0;
};
BOOL CALLBACK CountIfOfClass(HWND window, LPARAM data) {
    auto &s = *reinterpret_cast<sClassSearch *>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == s.process && IsWindowVisible(window) && WindowClass(window) == s.name) ++s.count;
    return TRUE;
}
int CountWindowsOfClass(DWORD processId, const char16_t *className) {
    sClassSearch search{processId, className};
    EnumWindows(CountIfOfClass, reinterpret_cast<LPARAM>(&search));
    return search.count;
}

// Typed over the whole text of a drop-down combo box's edit field.
bool TypeIntoCombo(HWND dialog, uint32_t id, const std::wstring &text) {
    HWND edit = FindWindowExW(DialogItem(dialog, id), nullptr, L"Edit", nullptr);
    if (!edit) return false;
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(edit, EM_SETSEL, 0, -1, SMTO_ABORTIFHUNG, 10000, &ignored);
    for (wchar_t c : text)
        if (!SendMessageTimeoutW(edit, WM_CHAR, WPARAM(c), 0, SMTO_ABORTIFHUNG, 10000, &ignored)) return false;
    return true;
}

bool IsChecked(HWND dialog, uint32_t id) {
    HWND item = DialogItem(dialog, id);
    DWORD_PTR state = 0;
    return item && SendMessageTimeoutW(item, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 10000, &state) &&
           state == BST_CHECKED;
}

class SetupHelp : public cRunningProgram {
protected:
    // Starts on a data folder whose settings file holds `settings`.
    void Start(const char *name, const std::u16string &settings, sStart how = {}) {
        Use(name);
        WriteSettings(settings);
        Launch(std::move(how));
    }
    // The menu item's label and check mark ("0" or "1"), as the program
    // shows them now.
    std::string Label(uint32_t id) {
        const sStateLine *item = MenuItem(Settled(), id);
        return item ? item->fields[2] : "<no item>";
    }
    // A language file that names File > Open "Oeffnen" in the data folder,
    // given as the one answer of the file dialogs; its path.
    std::u16string StartWithLanguageFile(const char *name) {
        Use(name);
        const std::u16string language = folder + u"Mine.PmrLang";
        WriteFile(language, Utf16File(u"PmrLangFile_language=Testish\nMenu_File/Open_Text=Oeffnen\n"));
        WriteSettings();
        sStart how;
        how.fileAnswers = {language};
        Launch(how);
        return language;
    }
    std::string CheckMark(uint32_t id) {
        const sStateLine *item = MenuItem(Settled(), id);
        return item ? item->fields[4] : "<no item>";
    }
};

TEST_F(SetupHelp, SoundAndPitchFromTextTurnTheirChecksOverAndSaveSetupKeepsSound) {
    Start("setup_help_sound", u"Sound=1\n");
    // "Sound" brought the check back; Pitch from Text always starts off.
    EXPECT_EQ(CheckMark(kCmdSetupSound), "1");
    EXPECT_EQ(CheckMark(kCmdPitchFromText), "0");
    ASSERT_TRUE(PostCommand(frame, kCmdSetupSound));
    EXPECT_EQ(CheckMark(kCmdSetupSound), "0");
    ASSERT_TRUE(PostCommand(frame, kCmdSetupSound));
    EXPECT_EQ(CheckMark(kCmdSetupSound), "1");
    ASSERT_TRUE(PostCommand(frame, kCmdSetupSound));
    ASSERT_TRUE(PostCommand(frame, kCmdPitchFromText));
    EXPECT_EQ(CheckMark(kCmdPitchFromText), "1");
    EXPECT_EQ(CheckMark(kCmdSetupSound), "0");
    ASSERT_TRUE(PostCommand(frame, kCmdSaveSetup));
    Settled();
    const std::string ini = Settings();
    EXPECT_EQ(CountOf(ini, Utf16Text(u"Sound=0\n")), 1) << "Sound twice more leaves it unchecked";
    EXPECT_EQ(CountOf(ini, Utf16Text(u"NoteGrid=0\n")), 1);
    // Pitch from Text lives only as its check mark.
    EXPECT_EQ(CountOf(ini, Utf16Text(u"Pitch")), 0);
    ASSERT_TRUE(PostCommand(frame, kCmdPitchFromText));
    EXPECT_EQ(CheckMark(kCmdPitchFromText), "0");
    EXPECT_EQ(Exit(), 0u);
}

// The melody's measure (tests/app/data/melody.pmr, 4/4 up to its bar line)
// with and without a grid from the settings; with one, the Note Grid dialog
// opens on it, and what it chooses is what Save Setup writes.
TEST_F(SetupHelp, TheGridOfTheSettingsIsDrawnAndTheDialogOpensOnIt) {
    struct sCase {
        const char *name;
        const char16_t *settings;
        bool grid;
    } cases[] = {
        {"setup_help_no_grid", u"NoteGrid=0\n", false},
        // Not a grid the staffs draw: the grid stays as it is, none.
        {"setup_help_bad_grid", u"NoteGrid=9\n", false},
        {"setup_help_grid", u"NoteGrid=3\n", true},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.name);
        Use(c.name);
        WriteSettings(c.settings);
        sStart how;
        how.commandLine = u"\"" + CopyIn("tests/app/data/melody.pmr", u"melody.pmr") + u"\"";
        Launch(how);
        ASSERT_NE(frame, nullptr);
        Settled();
        HWND score = ScoreWindow();
        ASSERT_NE(score, nullptr);
        RedrawWindow(score, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Settled();
        const std::u16string shot = folder + u"score.bmp";
        int gridPixels = -1;
        auto look = [&] {
            EXPECT_TRUE(SaveScreenshot(score, shot));
            gridPixels = CountColour(ReadFile(shot), kGridRed, kGridGreen, kGridBlue);
            return gridPixels;
        };
        if (c.grid) {
            // Eight lines across the staff, each taller than the staff; the
            // program paints when it gets to it, so the picture is taken
            // again until they show.
            EXPECT_TRUE(WaitUntil([&] { return look() > 8 * 20; }, 15000)) << gridPixels << " grid pixels";
        } else {
            EXPECT_EQ(look(), 0);
        }
        if (!c.grid) {
            EXPECT_EQ(Exit(), 0u);
            continue;
        }
        ASSERT_TRUE(PostCommand(frame, kCmdNoteGrid));
        HWND dialog = program.WaitForWindow(u"Note Grid Setup");
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(IsChecked(dialog, 103));
        EXPECT_TRUE(SaveScreenshot(dialog, folder + u"note_grid.bmp"));
        EXPECT_FALSE(IsChecked(dialog, 101));
        EXPECT_FALSE(IsChecked(dialog, 104));
        ASSERT_TRUE(SetCheck(dialog, 104, true));
        EXPECT_FALSE(IsChecked(dialog, 103));
        ASSERT_TRUE(PressButton(dialog, kDialogOk));
        EXPECT_TRUE(WaitUntilClosed(dialog));
        ASSERT_TRUE(PostCommand(frame, kCmdSaveSetup));
        Settled();
        EXPECT_EQ(CountOf(Settings(), Utf16Text(u"NoteGrid=4\n")), 1);
        EXPECT_EQ(Exit(), 0u);
    }
}

// Typed "Rock", the cross head, position 60 on the slider, the high tom
// (line 16 of the instruments), Add, then OK or Cancel.
TEST_F(SetupHelp, PercussionOkWritesTheNewSetAndCancelLeavesTheSettingsFileAsItWas) {
    Start("setup_help_percussion", u"");
    for (uint32_t end : {kDialogCancel, kDialogOk}) {
        SCOPED_TRACE(end);
        Settled();
        const std::string before = Settings();
        ASSERT_TRUE(PostCommand(frame, kCmdPercussion));
        HWND dialog = program.WaitForWindow(u"Setup Percussion Staff");
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(TypeIntoCombo(dialog, 106, L"Rock"));
        ASSERT_TRUE(SetCheck(dialog, 104, true));
        // The scroll bar counts from the slider's top value, 35.
        ASSERT_TRUE(SetScrollPosition(dialog, 107, 60 - 35));
        // A new position shows what it holds in the list, so the choice in
        // the list is posted behind the slider's message.
        HWND list = DialogItem(dialog, 109);
        ASSERT_TRUE(PostMessageW(list, LB_SETCURSEL, 16, 0));
        ASSERT_TRUE(PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(109, LBN_SELCHANGE), LPARAM(list)));
        // The two clicks come behind them, in order.
        ASSERT_TRUE(PostMessageW(DialogItem(dialog, 110), BM_CLICK, 0, 0));
        ASSERT_TRUE(PostMessageW(DialogItem(dialog, end), BM_CLICK, 0, 0));
        EXPECT_TRUE(WaitUntilClosed(dialog));
        Settled();
        const std::string after = Settings();
        if (end == kDialogCancel) {
            EXPECT_EQ(after, before) << "Cancel changed the settings file";
        } else {
            EXPECT_EQ(CountOf(after, Utf16Text(u"Instrument[0]=HighTom")), 1);
            EXPECT_EQ(CountOf(after, Utf16Text(u"Rock")), 1);
        }
    }
    EXPECT_EQ(Exit(), 0u);
}

TEST_F(SetupHelp, LoadLanguageTranslatesTheMenu) {
    const std::u16string language = StartWithLanguageFile("setup_help_language");
    ASSERT_EQ(Label(kCmdOpen), "Open");
    ASSERT_TRUE(PostCommand(frame, kCmdLoadLanguage));
    EXPECT_EQ(Label(kCmdOpen), "Oeffnen");
    EXPECT_EQ(CountOf(Settings(), Utf16Text(u"TranslationFile=" + language)), 1);
    EXPECT_EQ(Exit(), 0u);
}

// In translate mode Load Language asks for nothing: the one file answer is
// left for the end of the mode, which writes the language file into it.
TEST_F(SetupHelp, LoadLanguageDoesNothingInTranslateMode) {
    const std::u16string language = StartWithLanguageFile("setup_help_language_translating");
    ASSERT_TRUE(PostCommand(frame, kCmdTranslate));
    ASSERT_TRUE(PostCommand(frame, kCmdLoadLanguage));
    // Translate mode first offers the item's own texts for translation.
    HWND editor = program.WaitForWindow(u"Translate Menu Selection");
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(PressButton(editor, kDialogCancel));
    EXPECT_TRUE(WaitUntilClosed(editor));
    EXPECT_EQ(Label(kCmdOpen), "Open");
    ASSERT_TRUE(PostClose(frame));
    HWND header = program.WaitForWindow(u"Language File");
    ASSERT_NE(header, nullptr);
    ASSERT_TRUE(SetItemText(header, kLanguageName, u"Written"));
    ASSERT_TRUE(PressButton(header, kDialogOk));
    EXPECT_EQ(WaitForEnd(), 0u);
    const std::string written = ReadFile(language);
    EXPECT_EQ(CountOf(written, Utf16Text(u"Written")), 1);
    EXPECT_EQ(CountOf(written, Utf16Text(u"Menu_File/Open_Text=Open")), 1);
}

TEST_F(SetupHelp, F1AsksTheHelpEngineForTheFirstTopic) {
    sStart how;
    how.help = FreshFolder("setup_help_f1_requests") + u"help.txt";
    Start("setup_help_f1", u"", how);
    ASSERT_TRUE(PostKey(ScoreWindow(), VK_F1));
    EXPECT_TRUE(program.WaitForText(how.help, "HtmlHelp 0 0 ")) << ReadFile(how.help);
    EXPECT_NE(ReadFile(how.help).find("pelmora.chm\n"), std::string::npos) << ReadFile(how.help);
    EXPECT_EQ(Exit(), 0u);
}

// As the program ships, without the recorder: F1 opens Wine's HTML Help
// window on the help file beside the program (this Wine has no HTML engine
// to show the page in it, but the window and its file are there), and the
// viewer reports no error.  The window is left as
// "setup_help_f1_viewer/help_window.bmp" for a person to look at.
TEST_F(SetupHelp, F1OpensTheHtmlHelpWindowOnTheHelpFile) {
    Start("setup_help_f1_viewer", u"");
    ASSERT_TRUE(PostKey(ScoreWindow(), VK_F1));
    HWND viewer = program.WaitForWindowOf(kHtmlHelpClass, kHelpTitle);
    ASSERT_NE(viewer, nullptr) << Log();
    SaveScreenshot(viewer, folder + u"help_window.bmp");
    Settled();
    EXPECT_EQ(Log().find("No help file"), std::string::npos) << Log();
    EXPECT_EQ(Exit(), 0u);
}

TEST_F(SetupHelp, ProgramUpdatesOpensTheDownloadPageOnLocalNet) {
    sStart how;
    how.shellCapture = FreshFolder("setup_help_updates_shell") + u"shell.txt";
    Start("setup_help_updates", u"LocalNet=test.lan\n", how);
    ASSERT_TRUE(PostCommand(frame, kCmdProgramUpdates));
    EXPECT_TRUE(program.WaitForText(how.shellCapture, "http://test.lan/download.php|\n"))
        << ReadFile(how.shellCapture);
    ASSERT_TRUE(PostCommand(frame, kCmdWebSite));
    EXPECT_TRUE(program.WaitForText(how.shellCapture, "http://test.lan|\n")) << ReadFile(how.shellCapture);
    EXPECT_EQ(Exit(), 0u);
}

TEST_F(SetupHelp, TheLogoOpensOneProductWindowAndOkClosesBoth) {
    Start("setup_help_about", u"");
    ASSERT_TRUE(PostCommand(frame, kCmdAbout));
    HWND about = program.WaitForWindowOf(u"#32770", u"Pelmora");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(ToUtf8(ItemText(about, 101)).rfind("Pelmora 2.12.5", 0), 0u) << ToUtf8(ItemText(about, 101));
    EXPECT_NE(ToUtf8(ItemText(about, 101)).find("Oct 12 2013"), std::string::npos);
    EXPECT_TRUE(SaveScreenshot(about, folder + u"about.bmp"));
    ASSERT_TRUE(PressButton(about, 104));
    HWND product = program.WaitForWindowOf(kProductClass, u"Pelmora");
    ASSERT_NE(product, nullptr);
    ASSERT_TRUE(PressButton(about, 104));
    // The about box runs its own loop: the state channel waits for the main
    // loop, so the windows are counted as they come and go.
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(product); })) << "the first window stayed";
    EXPECT_TRUE(WaitUntil([&] { return CountWindowsOfClass(program.ProcessId(), kProductClass) == 1; }));
    EXPECT_EQ(CountWindowsOfClass(program.ProcessId(), kProductClass), 1);
    product = program.WaitForWindowOf(kProductClass, u"Pelmora");
    ASSERT_NE(product, nullptr);
    RECT r{};
    ASSERT_TRUE(GetWindowRect(product, &r));
    EXPECT_EQ(r.right - r.left, 400);
    EXPECT_EQ(r.bottom - r.top, 482);
    // Its owner is the frame (the score window's top-level ancestor).
    EXPECT_EQ(GetWindow(product, GW_OWNER), frame);
    RedrawWindow(product, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(SaveScreenshot(product, folder + u"product.bmp"));
    // Closed by the user, it opens again from the logo.
    ASSERT_TRUE(PostClose(product));
    EXPECT_TRUE(WaitUntilClosed(product));
    ASSERT_TRUE(PressButton(about, 104));
    EXPECT_NE(program.WaitForWindowOf(kProductClass, u"Pelmora"), nullptr);
    EXPECT_EQ(CountWindowsOfClass(program.ProcessId(), kProductClass), 1);
    ASSERT_TRUE(PressButton(about, kDialogOk));
    EXPECT_TRUE(WaitUntilClosed(about));
    Settled();
    EXPECT_EQ(CountWindowsOfClass(program.ProcessId(), kProductClass), 0);
    EXPECT_EQ(Exit(), 0u);
}

}  // namespace
