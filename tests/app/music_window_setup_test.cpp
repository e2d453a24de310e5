// The score window's Setup and Help commands on the headless device chain:
// the two check marks, the view settings and their keys, the Note Grid
// dialog, the percussion dialog, Load Language, the help file, the web
// pages, and the about box with its product window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/prog_win_class.h"
#include "app/product_window.h"
#include "notation/notes.h"
#include "platform/ini_file.h"
#include "platform/op_sys.h"
#include "staves/percussion_sets.h"
#include "tests/app/music_window_fixture.h"
#include "tests/platform/language_fakes.h"
#if !defined(_WIN32)
#include "tests/support/dialog_script.h"
#endif
#include "tests/support/fake_help_engine.h"
#include "ui/dialog_box.h"
#include "ui/font_table.h"
#include "ui/view_help.h"
#include "ui/view_port_top.h"

namespace {

using test::S;

// Only the headless tests below read the hints.
#if !defined(_WIN32)
std::u16string HintOf(cDialogBox &dialog, uint32_t id) {
    // A control the dialog lacks gives a marker text, so the compare with the expected hint fails
    // with readable words instead of following a null pointer.
    cGuiControl *control = dialog.FindControl(id);
    return control ? S(control->GetHint()) : u"<no control>";
}
#endif

// The note grid is static in cStaffBase and the settings belong to gOpSys, so both outlive a
// single test. The fixture therefore starts each test from grid 0 and puts back what it found.
class MusicWinSetup : public test::MusicWinTest {
protected:
    void SetUp() override {
        MusicWinTest::SetUp();
        // SetNoteGrid hands back the grid it replaces, which makes this one call both the save and
        // the reset. It stands before Open, so the window opens with the grid off.
        gridBefore = cStaffBase::SetNoteGrid(0);
        win->Open();
    }
    void TearDown() override {
        // The web page test leaves its last LocalNet value in the settings. Without this removal a
        // later test would see that host.
        gOpSys->Settings().RemoveKey(u"LocalNet");
        cStaffBase::SetNoteGrid(gridBefore);
        MusicWinTest::TearDown();
    }
    // Reads the grid through the setter alone: setting 0 returns the current value, and the second
    // call puts it back. With a grid of 3 the calls run 3 to 0 and 0 to 3, and 3 is returned.
    static int16_t Grid() {
        const int16_t grid = cStaffBase::SetNoteGrid(0);
        cStaffBase::SetNoteGrid(grid);
        return grid;
    }
    bool Checked(uint32_t id) { return gMainMenu->IsCommandChecked(id); }

    int16_t gridBefore = 0;
};

TEST_F(MusicWinSetup, SoundAndPitchFromTextEachTurnTheirOwnCheckOver) {
    for (uint32_t id : {kCmdSetupSound, kCmdPitchFromText}) {
        SCOPED_TRACE(id);
        // The other of the two commands, watched to show that turning one check over leaves its
        // neighbour alone.
        const uint32_t other = id == kCmdSetupSound ? kCmdPitchFromText : kCmdSetupSound;
        ASSERT_FALSE(Checked(id));
        ASSERT_FALSE(Checked(other));
        EXPECT_EQ(Command(id), RC_OK);
        EXPECT_TRUE(Checked(id));
        EXPECT_FALSE(Checked(other));
        // The popup's copy of the command does the same.
        EXPECT_EQ(Command(id | kWindowCommandBit), RC_OK);
        // The second command takes the check away again, so the next round of the loop finds both
        // unchecked, as its asserts demand.
        EXPECT_FALSE(Checked(id));
    }
    // The notes read the Sound check when they are placed.
    Command(kCmdSetupSound);
    EXPECT_TRUE(IsSoundTicked());
}

// Each case is written to a real file and loaded through cIniFile, so the parsing of the value is
// tested along with the choice of what to accept. Accepted grids are 0, 2, 3 and 4; a Sound value
// other than 0, such as 5, counts as on.
TEST_F(MusicWinSetup, TheViewSettingsTakeOnlyWhatTheKeysMean) {
    struct sCase {
        const char16_t *lines;
        bool sound;
        int16_t grid;  // the grid starts at 2
    } cases[] = {
        {u"", false, 2},
        {u"Sound=1\nNoteGrid=3\n", true, 3},
        {u"Sound=0\nNoteGrid=0\n", false, 0},
        {u"Sound=5\nNoteGrid=4\n", true, 4},
        // A grid the staffs do not draw leaves the grid as it was.
        {u"NoteGrid=9\n", false, 2},
        {u"NoteGrid=1\n", false, 2},
        {u"NoteGrid=-1\n", false, 2},
        {u"NoteGrid=5\n", false, 2},
        {u"NoteGrid=65538\n", false, 2},
        {u"NoteGrid=many\n", false, 2},
        {u"NoteGrid=3x\n", false, 2},
        {u"NoteGrid=\n", false, 2},
    };
    const std::u16string path = test::MakeTempFolder("view_settings") + u"PelmoraSetup.ini";
    for (const sCase &c : cases) {
        SCOPED_TRACE(test::Narrow(c.lines));
        // Both settings go back to a known state for every case. Otherwise the check set by
        // "Sound=1" would still stand when a later case without a Sound key expects it off.
        gMainMenu->UncheckCommand(kCmdSetupSound);
        cStaffBase::SetNoteGrid(2);
        // The file is UTF-16 with the low byte first, opened by its byte order mark: 'S' (0x53)
        // becomes the bytes 53 00. The case with no lines leaves a file of the two mark bytes
        // alone, which must still load.
        std::string bytes = "\xFF\xFE";
        for (char16_t ch : std::u16string(c.lines)) bytes += {char(ch & 0xFF), char(ch >> 8)};
        test::WriteFileBytes(path, bytes);
        cIniFile settings;
        ASSERT_EQ(settings.Load(path.c_str()), RC_OK);
        win->LoadViewSettings(settings);
        EXPECT_EQ(Checked(kCmdSetupSound), c.sound);
        EXPECT_EQ(Grid(), c.grid);
    }
}

TEST_F(MusicWinSetup, SaveSetupWritesTheSoundCheckAndTheGrid) {
    const std::u16string path = test::MakeTempFolder("view_settings_save") + u"PelmoraSetup.ini";
    // Reads the value back with a fresh cIniFile on each call, so the checks see what reached the
    // disk and not what the settings object holds in memory. A file that does not load gives a
    // marker text.
    auto saved = [&](const char16_t *key) {
        cIniFile file;
        if (file.Load(path.c_str()) != RC_OK) return std::u16string(u"<no file>");
        return S(file.GetValue(key));
    };
    cIniFile settings;
    // The settings object gets only a name and loads nothing: the file does not exist until the
    // first SaveSetupTo writes it.
    settings.SetFileName(path.c_str());
    Command(kCmdSetupSound);
    cStaffBase::SetNoteGrid(4);
    ASSERT_EQ(ProgWinClass::SaveSetupTo(settings, *frame, nullptr, win.get()), RC_OK);
    EXPECT_EQ(saved(u"Sound"), u"1");
    EXPECT_EQ(saved(u"NoteGrid"), u"4");
    // Sound a second time: unchecked again, and saved as 0.
    Command(kCmdSetupSound);
    cStaffBase::SetNoteGrid(0);
    ASSERT_EQ(ProgWinClass::SaveSetupTo(settings, *frame, nullptr, win.get()), RC_OK);
    EXPECT_EQ(saved(u"Sound"), u"0");
    EXPECT_EQ(saved(u"NoteGrid"), u"0");

    // What one run saves, the next one reads back.
    cStaffBase::SetNoteGrid(3);
    Command(kCmdSetupSound);
    ASSERT_EQ(ProgWinClass::SaveSetupTo(settings, *frame, nullptr, win.get()), RC_OK);
    // After the save both values are moved away from what was saved, the check off and the grid to
    // 0. Only the load from the file can then bring back the check and the 3.
    Command(kCmdSetupSound);
    cStaffBase::SetNoteGrid(0);
    cIniFile next;
    ASSERT_EQ(next.Load(path.c_str()), RC_OK);
    win->LoadViewSettings(next);
    EXPECT_TRUE(Checked(kCmdSetupSound));
    EXPECT_EQ(Grid(), 3);
}

#if !defined(_WIN32)
// The buttons 101 to 104 stand for the grids 0, 2, 3 and 4 in that order. A click of 0 means that
// no button is pressed before the dialog ends, and a checked of 0 that none was found checked.
TEST_F(MusicWinSetup, TheNoteGridDialogOpensOnTheGridAndOkSetsTheChosenOne) {
    struct sCase {
        int16_t grid;
        uint32_t checked;
        uint32_t click;
        uint32_t end;
        int16_t after;
    } cases[] = {
        {0, 101, 103, kDialogOk, 3},
        {2, 102, 104, kDialogOk, 4},
        {3, 103, 101, kDialogOk, 0},
        {4, 104, 102, kDialogOk, 2},
        {4, 104, 0, kDialogOk, 4},
        {3, 103, 102, kDialogCancel, 3},
        // A grid no button stands for (a score file's): none is checked,
        // and OK without a choice leaves it.
        {9, 0, 0, kDialogOk, 9},
        {9, 0, 103, kDialogOk, 3},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.grid << " click " << c.click << " end " << c.end);
        cStaffBase::SetNoteGrid(c.grid);
        // The script copies what it sees into this struct because the dialog is over by the time
        // the checks run. A new one for each case keeps the hints of earlier cases out of the
        // list.
        struct {
            uint32_t templateId = 0, helpTopic = 0, checked = 0;
            std::vector<std::u16string> hints;
        } seen;
        // The script answers the dialog while Command runs, so the scope has to be in place before
        // the command and live until it returns.
        test::ScriptScope scope([&](cDialogBox &d) {
            seen.templateId = d.GetTemplateId();
            seen.helpTopic = d.GetHelpTopic();
            for (uint32_t id = 101; id <= 104; ++id) {
                if (d.FindControl(id) && d.FindControl(id)->Item().checked == 1) seen.checked = id;
                seen.hints.push_back(HintOf(d, id));
            }
            if (c.click) d.Command(c.click);
            d.Command(c.end);
        });
        // Drops what was recorded before the command, so that an InvalidateAll found afterwards
        // can only come from the dialog's answer.
        win->ClearRecords();
        EXPECT_EQ(Command(kCmdNoteGrid), RC_OK);
        EXPECT_EQ(seen.templateId, 1007u);
        EXPECT_EQ(seen.helpTopic, 1042u);
        EXPECT_EQ(seen.checked, c.checked);
        EXPECT_EQ(seen.hints, (std::vector<std::u16string>{u"Don't show note grid", u"Note grid every quarter note",
                                                           u"Note grid every eighth note",
                                                           u"Note grid every sixteenth note"}));
        EXPECT_EQ(Grid(), c.after);
        // OK that sets a grid repaints the whole window; Cancel, or OK that
        // leaves an odd value, nothing.
        bool repainted = false;
        for (const sDrawRecord &r : win->Records()) repainted |= r.op == "InvalidateAll";
        // OK on grid 4 without a click still repaints, although the grid stays 4. OK on grid 9
        // without a click does not, since no button gives a grid to set.
        EXPECT_EQ(repainted, c.end == kDialogOk && c.after != 9);
    }
}

TEST_F(MusicWinSetup, PercussionRunsTheSetsDialog) {
    uint32_t templateId = 0;
    test::ScriptScope scope([&](cDialogBox &d) {
        templateId = d.GetTemplateId();
        // The dialog has to be ended by the script, or the command would not return; Cancel does
        // so without taking anything over.
        d.Command(kDialogCancel);
    });
    EXPECT_EQ(Command(kCmdPercussion), RC_OK);
    EXPECT_EQ(templateId, cPercussionSetup::kDialogId);
}

TEST_F(MusicWinSetup, AboutShowsTheVersionAndTheLogoOpensOneProductWindowThatOkCloses) {
    struct {
        std::u16string version, hint;
        cMessageDvcBase *first = nullptr, *second = nullptr;
        uint32_t templateId = 0, helpTopic = 0;
    } seen;
    test::ScriptScope scope([&](cDialogBox &d) {
        seen.templateId = d.GetTemplateId();
        seen.helpTopic = d.GetHelpTopic();
        seen.version = S(d.GetControlText(101));
        seen.hint = HintOf(d, 104);
        d.Command(104);
        // These pointers are kept only for a compare with null. OK closes the product window
        // before the checks run, so they must not be followed there.
        seen.first = win->GetProductWin();
        d.Command(104);
        seen.second = win->GetProductWin();
        d.Command(kDialogOk);
    });
    EXPECT_EQ(Command(kCmdAbout), RC_OK);
    EXPECT_EQ(seen.templateId, 1004u);
    EXPECT_EQ(seen.helpTopic, 1048u);
    EXPECT_EQ(seen.version, u"Pelmora " + S(gProgramStatus.GetVersionText()) + u" (Oct 12 2013)");
    EXPECT_EQ(seen.hint, u"What's a Pelmora?");
    ASSERT_NE(seen.first, nullptr);
    ASSERT_NE(seen.second, nullptr);
    EXPECT_EQ(win->GetProductWin(), nullptr) << "OK closes the product window too";
}

TEST_F(MusicWinSetup, TheProductWindowIsOneOwnedPopupWithThePictureAndTheTextBesideIt) {
    ASSERT_EQ(win->ShowPelmoraWin(), RC_OK);
    // GetProductWin gives the base type; the cast also proves that the window is a PelmoraWin, for
    // it yields null for any other class.
    auto *product = dynamic_cast<PelmoraWin *>(win->GetProductWin());
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->GetOwner(), win.get());
    EXPECT_EQ(product->GetWindowStyle(), 0x94CC0000u);
    EXPECT_EQ(S(product->GetRectText()).empty(), false);
    const cRectangl &frameRect = *product->GetFrameRect();
    EXPECT_EQ(frameRect.Left(), 0);
    EXPECT_EQ(frameRect.Top(), 0);
    EXPECT_EQ(frameRect.Width(), 400);
    EXPECT_EQ(frameRect.Height(), 482);

    product->ClearRecords();
    sWinMessage record;
    // OnPaint is called directly with an empty message, and the device records each drawing call
    // instead of showing it. The two lists below point into those records, so the records must not
    // be cleared before the last check on them.
    product->OnPaint(record);
    std::vector<const sDrawRecord *> pictures, texts;
    for (const sDrawRecord &r : product->Records()) {
        if (r.op == "DrawBitmap") pictures.push_back(&r);
        if (r.op == "DrawChars") texts.push_back(&r);
    }
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0]->text, u"PlayerBMap");
    // The picture takes 241 units from the left edge, so the texts, expected at x 251, start 10
    // units to its right.
    EXPECT_EQ(pictures[0]->args, (std::vector<int32_t>{0, 0, 241, 454}));
    ASSERT_FALSE(texts.empty());
    // Right of the picture, the first line inside the window: a text's y is
    // where its line ends.
    for (const sDrawRecord *t : texts) EXPECT_EQ(t->args[0], 251);
    // With y at the line's lower end, a first line at exactly one text height has its top at 0,
    // the window's upper edge.
    EXPECT_EQ(texts[0]->args[1], product->GetTextHeightN(u"<", 1, kFontKeep));
    EXPECT_GT(texts[0]->args[1], 0);

    // A second opening replaces the first window.
    ASSERT_EQ(win->ShowPelmoraWin(), RC_OK);
    // The pointer taken from the first opening belongs to the replaced window and must not be used
    // from here on, so the check asks the score window again.
    EXPECT_NE(win->GetProductWin(), nullptr);
}

#endif

TEST_F(MusicWinSetup, HelpAsksForTheFirstTopicForTheScoreWindow) {
    // Answers that no help file is needed, so the request goes through although no pelmora.chm
    // exists for the test.
    class cHelpWithoutFile : public test::cFakeHelp {
    public:
        bool NeedsHelpFile() override { return false; }
    } help;
    // The engine is a local object, so the previous one has to be set again before the test ends,
    // or the program would keep a pointer to a dead object.
    cHelpEngine *previous = SetHelpEngine(&help);
    cViewHelp *viewer = gOpSys->GetHelpViewer();
    ASSERT_NE(viewer, nullptr);
    const std::u16string previousFile = viewer->GetHelpFile();
    viewer->SetHelpFile(u"pelmora.chm");
    EXPECT_EQ(Command(kCmdHelp), RC_OK);
    std::vector<std::string> shown;
    for (const std::string &call : help.calls)
        if (call.rfind("HtmlHelp ", 0) == 0) shown.push_back(call);
    ASSERT_EQ(shown.size(), 1u);
    // The topic is the last word of the recorded call: the text after the final space must be "0",
    // the first topic.
    EXPECT_EQ(shown[0].substr(shown[0].rfind(' ') + 1), "0");
    EXPECT_EQ(viewer->GetRecordedWindow(), win.get());
    // The viewer is closed while the fake engine is still installed, so the closing call goes to
    // the fake as well.
    viewer->CloseHelp();
    viewer->SetHelpFile(previousFile.c_str());
    SetHelpEngine(previous);
}

TEST_F(MusicWinSetup, TheWebPagesLieOnLocalNetOrOnTheProgramsHost) {
    // The cast is not checked at run time: gOpSys must be a cOpSysVirtual here, the class that has
    // the shell capture.
    auto *os = static_cast<cOpSysVirtual *>(gOpSys);
    // The shell opens pages for the main window; the requests go to a file,
    // so that no browser starts.
    cViewPortTop mainWindow(0, u"Pelmora");
    os->SetShellCaptureForTest(test::MakeTempFolder("setup_shell") + u"shell.txt");
    struct sCase {
        const char16_t *localNet;
        uint32_t id;
        const char16_t *address;
    } cases[] = {
        {nullptr, kCmdProgramUpdates, u"http://pelmora.org/download.php"},
        {nullptr, kCmdWebSite, u"http://pelmora.org"},
        {u"test.lan", kCmdProgramUpdates, u"http://test.lan/download.php"},
        {u"test.lan:8080", kCmdWebSite, u"http://test.lan:8080"},
        // An empty value is no host.
        {u"", kCmdProgramUpdates, u"http://pelmora.org/download.php"},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(test::Narrow(c.address));
        // A null value removes the key and an empty one stores it empty. The cases tell the two
        // apart, and both must lead to the program's own host.
        gOpSys->Settings().SetOrRemove(u"LocalNet", c.localNet);
        EXPECT_EQ(MusicWin::WebPageAddress(c.id), c.address);
        EXPECT_EQ(Command(c.id), RC_OK);
        // The address is checked twice, once as WebPageAddress builds it and once as the command
        // hands it to the shell, so the two cannot drift apart. A port in LocalNet, as in
        // "test.lan:8080", is carried over unchanged.
        EXPECT_EQ(os->LastShellOpen(), c.address);
    }
    // A command that opens no web page has an empty address.
    EXPECT_EQ(MusicWin::WebPageAddress(kCmdHelp), u"");
    os->SetShellCaptureForTest(u"");
}

TEST_F(MusicWinSetup, LoadLanguageTranslatesTheSymbolsAndDoesNothingInTranslateMode) {
    test::FakeUi ui;
    cLanguageUi *previousUi = SetLanguageUi(&ui);
    const std::u16string path = test::MakeTempFolder("load_language") + u"Mine.PmrLang";
    std::string bytes = "\xFF\xFE";
    for (char16_t ch : std::u16string(test::kGerman)) bytes += {char(ch & 0xFF), char(ch >> 8)};
    test::WriteFileBytes(path, bytes);
    // The path string is not changed again in this test, so the pointer from c_str() stays valid
    // for each load that follows.
    ui.chosenFile = path.c_str();
    cPObjBase *quarter = cPObjBase::PrototypeById(Note14::kClassId);
    ASSERT_NE(quarter, nullptr);
    const std::u16string hintBefore = S(quarter->GetHint());
    // If the hint were German already, the last check would pass without any translation, so this
    // is ruled out first.
    ASSERT_NE(hintBefore, u"Viertelnote");

    gOpSys->SetTranslateMode(true);
    EXPECT_EQ(Command(kCmdLoadLanguage), RC_OK);
    EXPECT_TRUE(ui.fileDialogs.empty()) << "translate mode asked for a file";
    EXPECT_EQ(S(quarter->GetHint()), hintBefore);

    gOpSys->SetTranslateMode(false);
    // A cancelled choice leaves the texts as they are.
    ui.chosenFile = nullptr;
    EXPECT_EQ(Command(kCmdLoadLanguage), RC_OK);
    // The count is 1, not 2, because the command in translate mode returned without asking. The
    // successful load below brings it to 2.
    EXPECT_EQ(ui.fileDialogs.size(), 1u);
    EXPECT_EQ(S(quarter->GetHint()), hintBefore);

    ui.chosenFile = path.c_str();
    EXPECT_EQ(Command(kCmdLoadLanguage), RC_OK);
    ASSERT_EQ(ui.fileDialogs.size(), 2u);
    EXPECT_NE(ui.fileDialogs[1].find(u"|*.PmrLang|PmrLang|"), std::u16string::npos) << test::Narrow(ui.fileDialogs[1]);
    // Of the three commands only the one that loaded a file reads the menu again; translate mode
    // and the cancelled choice leave it alone.
    EXPECT_EQ(ui.menuReads, 1);
    EXPECT_EQ(S(quarter->GetHint()), u"Viertelnote");

    // The prototype is shared by the whole program, so its hint is put back by hand before the
    // language is reset. The previous language interface returns last, since ui ends with this
    // test.
    quarter->SetHint(hintBefore.c_str());
    gOpSys->ResetLanguage();
    SetLanguageUi(previousUi);
}

}  // namespace
