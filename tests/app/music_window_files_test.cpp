// The File commands of the score window with scripted dialogs, a recording
// print spooler and files in a test folder: New, Open and the recent list,
// Save with its backup, Save as, the exports, Print, Example Files, and what
// translate mode leaves out.  A failed load, save or export keeps the user's
// file and says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/menu_texts.h"
#include "app/music_window.h"
#include "document/page_breaks.h"
#include "document/undo_list.h"
#include "foundation/text_util.h"
#include "staves/score_object.h"
#include "staves/staff.h"
#include "tests/app/music_window_fixture.h"
#if !defined(_WIN32)
#include "tests/support/dialog_script.h"
#endif
#include "tests/support/log_capture.h"
#include "ui/dialog_box.h"

namespace {

using test::S;

class MusicWinFiles : public test::MusicWinTest {
protected:
    void SetUp() override {
        MusicWinTest::SetUp();
        log = std::make_unique<test::LogCapture>("music_win_files");
        // A folder of each test's own: the recent list outlives the test.
        folder = test::MakeTempFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
        win->Open();
    }
    void TearDown() override {
        gOpSys->SetScriptedFileAnswers({});
        log.reset();
        test::RemoveTree(folder);
        MusicWinTest::TearDown();
    }

    ScoreObject *Score() { return win->GetScore(); }
    StaffObject *Staff() { return dynamic_cast<StaffObject *>(FirstStaff()); }
    // Three notes (C4, D4 quarters and an E4 half) after a 4/4 time.
    void PutNotes() {
        StaffObject *staff = Staff();
        ASSERT_NE(staff, nullptr);
        auto put = [&](int16_t id, int32_t x, int32_t steps) {
            PutOn(staff, id, x, staff->GetY() + steps * staff->LineSpacing() / 2);
        };
        put(Time44::kClassId, 60, 4);
        put(Note14::kClassId, 100, 10);
        put(Note14::kClassId, 130, 9);
        put(Note12::kClassId, 160, 8);
        put(Bar::kClassId, 220, 0);
    }
    // The score's notes as the CSV export lists them, by a scripted dialog.
    std::string Csv(const std::u16string &name) {
        gOpSys->SetScriptedFileAnswers({folder + name});
        win->OnExportCsv();
        return test::ReadFileBytes(folder + name);
    }
    void Answer(std::vector<std::u16string> answers) { gOpSys->SetScriptedFileAnswers(std::move(answers)); }
    size_t Count(const std::string &text) {
        const std::string all = log->Text();
        size_t n = 0;
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++n;
        return n;
    }
    std::u16string Title() { return S(frame->GetWindowTitle()); }
    // The recent files of this test's folder, oldest first.
    std::vector<std::u16string> Recent() {
        std::vector<std::u16string> names;
        for (int32_t i = 0; i < gOpSys->GetRecentFileCount(); ++i) {
            const std::u16string name = S(gOpSys->GetRecentFile(i));
            if (name.starts_with(folder)) names.push_back(name);
        }
        return names;
    }

    std::unique_ptr<test::LogCapture> log;
    std::u16string folder;
};

TEST_F(MusicWinFiles, SaveAsNamesTheScoreAndOpeningItGivesTheSameNotes) {
    PutNotes();
    const std::string csv = Csv(u"before.csv");
    ASSERT_EQ(test::SplitLines(csv).size(), 5u) << csv;

    const std::u16string path = folder + u"song.pmr";
    Answer({path});
    win->OnFileSaveAs();
    EXPECT_EQ(Title(), path);
    EXPECT_EQ(S(Score()->GetFileName()), path);
    EXPECT_EQ(Score()->GetChangeFlags(), 0u);
    ASSERT_TRUE(test::FileExists(path));
    EXPECT_EQ(Recent(), std::vector<std::u16string>{path});

    // New empties the score; opening the file brings the notes back.
    EXPECT_EQ(Command(kCmdNew), RC_OK);
    EXPECT_EQ(Title(), u"NoName.pmr");
    EXPECT_EQ(Score()->GetChildCount(), 0) << "a new score has no staff";
    EXPECT_EQ(Score()->GetChangeFlags(), 0u) << "nothing to save yet";
    EXPECT_EQ(test::SplitLines(Csv(u"empty.csv")).size(), 2u);

    Answer({path});
    EXPECT_EQ(Command(kCmdOpen), RC_OK);
    EXPECT_EQ(Title(), path);
    EXPECT_EQ(gOpSys->GetCurrentFile(), path);
    EXPECT_EQ(gOpSys->GetWorkingFolder(), folder);
    EXPECT_EQ(Csv(u"after.csv"), csv);
    EXPECT_EQ(Count("Status: File="), 1u);
    EXPECT_EQ(Count("Status: (Loaded file version: V"), 1u);

    // A cancelled open dialog leaves the score as it is.
    Answer({u""});
    EXPECT_EQ(Command(kCmdOpen), RC_OK);
    EXPECT_EQ(Title(), path);
    EXPECT_EQ(Csv(u"kept.csv"), csv);
}

// A new or opened score starts with the editing state the program starts
// with: the last score's selection, mode, options, pointer, kept Repeat
// command and undo records all stay behind (each could name a symbol of
// it).
TEST_F(MusicWinFiles, NewAndOpenStartTheEditingStateTheProgramStartsWith) {
    PutNotes();
    const std::u16string path = folder + u"kept.pmr";
    ASSERT_EQ(win->SaveScore(path.c_str()), RC_OK);
    const struct {
        const char *command;
        std::function<void()> run;
    } cases[] = {
        {"File > Open", [&] { EXPECT_EQ(win->OnFileOpen(path.c_str()), RC_OK); }},
        {"File > New", [&] { EXPECT_EQ(Command(kCmdNew), RC_OK); }},
    };
    const cEditSession start;
    for (const auto &c : cases) {
        EXPECT_EQ(Command(kCmdMove), RC_OK);
        EXPECT_EQ(Command(kCmdMoveAll), RC_OK);
        cPObjBase::SetRelocate(1);
        const sCommandPrm kept(16, kCmdNone, kCmdStems);
        cPObjBase::SetRepeatCommand(&kept);
        cEditSession &session = win->GetSession();
        ASSERT_NE(Staff(), nullptr) << c.command;
        session.selected = session.focus = session.hover = Staff();
        session.pointerOffsetX = session.pointerOffsetY = 7;
        session.dragStartX = session.lastMouseX = 9;
        // An undo record of the last score names a symbol of it.
        ASSERT_NE(session.undo, nullptr) << c.command;
        session.undo->RecordCreate(Staff());
        ASSERT_EQ(&EditSession(), &session);
        c.run();
        EXPECT_EQ(&EditSession(), &session) << c.command;
        EXPECT_EQ(session.selected, start.selected) << c.command;
        EXPECT_EQ(session.focus, start.focus) << c.command;
        EXPECT_EQ(session.hover, start.hover) << c.command;
        EXPECT_EQ(session.editMode, start.editMode) << c.command;
        EXPECT_EQ(session.editMode, uint32_t(kEditResize)) << c.command;
        EXPECT_EQ(session.editFlags, start.editFlags) << c.command;
        EXPECT_EQ(session.relocate, start.relocate) << c.command;
        EXPECT_EQ(session.pointerOffsetX, start.pointerOffsetX) << c.command;
        EXPECT_EQ(session.pointerOffsetY, start.pointerOffsetY) << c.command;
        EXPECT_EQ(session.dragStartX, start.dragStartX) << c.command;
        EXPECT_EQ(session.lastMouseX, start.lastMouseX) << c.command;
        EXPECT_EQ(cPObjBase::GetRepeatCommand(), nullptr) << c.command;
        // The new score records its edits from an empty list.
        ASSERT_NE(session.undo, nullptr) << c.command;
        EXPECT_EQ(session.undo->GetRecordCount(), 0) << c.command;
        // The status bar shows the mode the score is in.
        EXPECT_EQ(frame->Part(0), u"Edit: Resize") << c.command;
    }
}

TEST_F(MusicWinFiles, SavingTwiceKeepsOneBackupOfTheFirstState) {
    const std::u16string path = folder + u"twice.pmr";
    Score()->SetFileName(path.c_str());
    win->OnFileSave();
    const std::string first = test::ReadFileBytes(path);
    ASSERT_FALSE(first.empty());
    EXPECT_FALSE(test::FileExists(folder + u"twice.bak")) << "a first save has nothing to keep";

    PutNotes();
    EXPECT_EQ(Command(kCmdSave), RC_OK);
    const std::string second = test::ReadFileBytes(path);
    EXPECT_NE(second, first);
    EXPECT_EQ(test::ReadFileBytes(folder + u"twice.bak"), first);
    // One backup and the file, nothing else.
    EXPECT_EQ(test::FolderEntries(folder).size(), 2u);
}

TEST_F(MusicWinFiles, AFailedSaveKeepsTheNameTheFlagsAndTheFile) {
    // Save as into a folder that is not there.
    const std::u16string kept = folder + u"kept.pmr";
    Score()->SetFileName(kept.c_str());
    win->OnFileSave();
    const std::string before = test::ReadFileBytes(kept);
    PutNotes();
    gDocumentFlags = 1;
    Answer({folder + u"gone\\lost.pmr"});
    win->OnFileSaveAs();
    EXPECT_GE(Count("Box: Error"), 1u) << log->Text();
    EXPECT_EQ(S(Score()->GetFileName()), kept);
    EXPECT_NE(Score()->GetChangeFlags(), 0u) << "closing still asks";

    // Save over a file that cannot be replaced: its name is a folder's.
    const std::u16string blocked = folder + u"blocked.pmr";
    gOpSys->CreateFolder(blocked);
    Score()->SetFileName(blocked.c_str());
    const size_t shown = Count("Box: Error");
    win->OnFileSave();
    EXPECT_GT(Count("Box: Error"), shown);
    EXPECT_NE(Score()->GetChangeFlags(), 0u);
    EXPECT_EQ(gOpSys->IsFolder(blocked.c_str()), RC_OK);
    EXPECT_EQ(test::ReadFileBytes(kept), before);
}

TEST_F(MusicWinFiles, AFailedLoadLeavesANewScoreOutOfTheRecentList) {
    // A saved score whose tail is cut off.
    PutNotes();
    const std::u16string good = folder + u"good.pmr";
    Answer({good});
    win->OnFileSaveAs();
    const std::string bytes = test::ReadFileBytes(good);
    const std::u16string damaged = folder + u"damaged.pmr";
    test::WriteFileBytes(damaged, bytes.substr(0, bytes.size() * 2 / 3));
    const std::u16string midi = folder + u"tune.mid";
    test::WriteFileBytes(midi, std::string("MThd\0\0\0\6\0\0\0\1\0\x60MTrk\0\0\0\4\0\xFF\x2F\0", 26));
    // A MIDI file whose track is cut short: the reader refuses it.
    const std::u16string cut = folder + u"cut.mid";
    test::WriteFileBytes(cut, std::string("MThd\0\0\0\6\0\0\0\1\1\xE0MTrk\0\0\0\x40\0\x90", 24));

    for (const std::u16string &path : {damaged, midi, cut, folder + u"missing.pmr"}) {
        SCOPED_TRACE(test::Narrow(path));
        const size_t shown = Count("Box: ");
        Answer({path});
        EXPECT_EQ(Command(kCmdOpen), RC_OK);
        EXPECT_EQ(Title(), u"NoName.pmr");
        EXPECT_EQ(S(Score()->GetFileName()), u"NoName.pmr");
        EXPECT_EQ(Score()->GetChildCount(), 0) << "nothing half-read stays";
        EXPECT_EQ(Score()->GetChangeFlags(), 0u);
        EXPECT_GT(Count("Box: "), shown) << "the failure is shown\n" << log->Text();
        EXPECT_EQ(Recent(), std::vector<std::u16string>{good});
    }
    // A Save now writes "NoName.pmr" in the current folder, never the
    // damaged file.
    const std::string damagedBytes = test::ReadFileBytes(damaged);
    win->OnFileSave();
    EXPECT_EQ(test::ReadFileBytes(damaged), damagedBytes);
    EXPECT_FALSE(test::FileExists(folder + u"damaged.bak"));
    EXPECT_TRUE(test::FileExists(u"NoName.pmr"));
    for (const char16_t *left : {u"NoName.pmr", u"NoName.bak"}) gOpSys->DeleteFile(left);
}

TEST_F(MusicWinFiles, AScoreBroughtBackFromTheErrorReportAsksBeforeItIsDropped) {
    // The text form as the crash dump writes it into the report; the same
    // text under another name is an import like any other load.
    PutNotes();
    const std::u16string report = folder + u"ErrorReport.txt";
    Answer({report});
    ASSERT_EQ(Command(kCmdExportAscii), RC_OK);
    const std::string reportText = test::ReadFileBytes(report);
    const std::u16string imported = folder + u"song.txt";
    test::WriteFileBytes(imported, reportText);
    const std::string notes = Csv(u"notes.csv");

    const struct {
        std::u16string path;
        bool asks;
    } cases[] = {{report, true}, {imported, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(test::Narrow(c.path));
        gOpSys->SetScriptedBoxAnswer(test::kNo);
        ASSERT_EQ(win->ResetDocument(), RC_OK);
        // As the start-up loads the file named on the command line.
        ASSERT_GE(win->LoadFile(c.path.c_str()), 0);
        ASSERT_EQ(Csv(u"loaded.csv"), notes);
        EXPECT_EQ(Score()->GetChangeFlags() != 0, c.asks);
        const size_t asked = Count("Box: Score has changed: Do you want to save?");
        EXPECT_EQ(Command(kCmdNew), RC_OK);
        EXPECT_EQ(Count("Box: Score has changed: Do you want to save?"), asked + (c.asks ? 1u : 0u)) << log->Text();
        EXPECT_EQ(Score()->GetChildCount(), 0) << "No lets New drop the score";
    }
    EXPECT_EQ(test::ReadFileBytes(report), reportText) << "the report stays for the user";

    // The work comes back under the name its score had when the dump was
    // written, a new score's too: Yes keeps it there, never beside the
    // report in the data folder, where the next crash's report goes.
    for (const std::u16string &name : {std::u16string(u"NoName.pmr"), folder + u"song.pmr"}) {
        SCOPED_TRACE(test::Narrow(name));
        gOpSys->SetScriptedBoxAnswer(test::kNo);
        ASSERT_EQ(win->ResetDocument(), RC_OK);
        ASSERT_GE(win->LoadFile(imported.c_str()), 0);
        Score()->SetFileName(name.c_str());
        Answer({report});
        ASSERT_EQ(Command(kCmdExportAscii), RC_OK);
        ASSERT_EQ(win->ResetDocument(), RC_OK);
        ASSERT_GE(win->LoadFile(report.c_str()), 0);
        ASSERT_EQ(Csv(u"recovered.csv"), notes);
        EXPECT_EQ(S(Score()->GetFileName()), name);
        gOpSys->SetScriptedBoxAnswer(test::kYes);
        EXPECT_EQ(Command(kCmdNew), RC_OK);
        EXPECT_TRUE(test::FileExists(name));
        EXPECT_FALSE(test::FileExists(folder + u"ErrorReport.pmr"));
    }
    for (const char16_t *left : {u"NoName.pmr", u"NoName.bak"}) gOpSys->DeleteFile(left);
}

// After a crash the program starts again on the error report and reads the
// work back from it: the report is no score, and the recent files take
// none of its names, whether the start-up loads it or File > Open opens it.
// A score opened after it, or saved under a name, goes in as ever.
TEST_F(MusicWinFiles, TheErrorReportReadBackAfterACrashNeverGoesIntoTheRecentFiles) {
    PutNotes();
    const std::u16string song = folder + u"song.pmr";
    Answer({song});
    win->OnFileSaveAs();
    const std::u16string report = folder + u"ErrorReport.txt";
    Answer({report});
    ASSERT_EQ(Command(kCmdExportAscii), RC_OK);
    ASSERT_TRUE(test::FileExists(report));
    ASSERT_EQ(Recent(), std::vector<std::u16string>{song});

    const struct {
        const char *what;
        std::function<void()> open;
    } ways[] = {
        {"the start-up loading the file named on its command line",
         [&] { ASSERT_GE(win->LoadFile(report.c_str()), 0); }},
        {"File > Open", [&] { EXPECT_EQ(win->OnFileOpen(report.c_str()), RC_OK); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.what);
        gOpSys->SetScriptedBoxAnswer(test::kNo);
        ASSERT_EQ(win->ResetDocument(), RC_OK);
        way.open();
        ASSERT_GT(Score()->GetChildCount(), 0) << "the work came back";
        EXPECT_EQ(Recent(), std::vector<std::u16string>{song});
    }
    // The recovered work saved under a new name is a score like any other.
    const std::u16string kept = folder + u"kept.pmr";
    Answer({kept});
    win->OnFileSaveAs();
    EXPECT_EQ(Recent(), (std::vector<std::u16string>{song, kept}));
    gOpSys->SetScriptedBoxAnswer(test::kNo);
    ASSERT_EQ(win->ResetDocument(), RC_OK);
    EXPECT_EQ(win->OnFileOpen(song.c_str()), RC_OK);
    EXPECT_EQ(Recent(), (std::vector<std::u16string>{kept, song}));
}

// The MIDI import asks for its resolution in a dialog, which a test plays
// through a script only where no window system shows it.
#if !defined(_WIN32)
TEST_F(MusicWinFiles, AnImportNamedAfterAnExistingScoreAsksForANameAtItsFirstSave) {
    // The notes as a MIDI file and as text, each with or without a score of
    // the name the import takes beside it.
    PutNotes();
    Answer({folder + u"tune.mid"});
    ASSERT_EQ(Command(kCmdExportMidi), RC_OK);
    Answer({folder + u"tune.txt"});
    ASSERT_EQ(Command(kCmdExportAscii), RC_OK);
    const std::string other = "not the imported score";
    // The MIDI import's dialog taken as it opens.
    test::ScriptScope resolution([](cDialogBox &dialog) { dialog.Command(1); });
    const struct {
        const char16_t *imported;
        bool scoreBeside;
    } cases[] = {{u"tune.mid", true}, {u"tune.txt", true}, {u"tune.mid", false}, {u"tune.txt", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(test::Narrow(c.imported) + (c.scoreBeside ? " beside tune.pmr" : " alone"));
        const std::u16string taken = folder + u"tune.pmr", chosen = folder + u"chosen.pmr";
        for (const std::u16string &left : {taken, chosen, folder + u"tune.bak", folder + u"chosen.bak"})
            std::filesystem::remove(test::FsPath(left));
        if (c.scoreBeside) test::WriteFileBytes(taken, other);
        gOpSys->SetScriptedBoxAnswer(test::kNo);
        ASSERT_EQ(win->OnFileOpen((folder + c.imported).c_str()), RC_OK);
        ASSERT_EQ(S(Score()->GetFileName()), taken);

        Answer({chosen});
        EXPECT_EQ(Command(kCmdSave), RC_OK);
        std::u16string unused;
        EXPECT_EQ(gOpSys->TakeScriptedFileAnswer(u"Save", unused), !c.scoreBeside) << "asked for a name";
        if (c.scoreBeside) {
            EXPECT_EQ(test::ReadFileBytes(taken), other) << "the score beside stays";
            EXPECT_FALSE(test::FileExists(folder + u"tune.bak"));
            EXPECT_TRUE(test::FileExists(chosen));
            EXPECT_EQ(Title(), chosen);
        } else {
            EXPECT_TRUE(test::FileExists(taken));
            EXPECT_FALSE(test::FileExists(chosen));
        }
        // Only the first save asks: the name is the score's own now.
        Answer({folder + u"third.pmr"});
        EXPECT_EQ(Command(kCmdSave), RC_OK);
        EXPECT_TRUE(gOpSys->TakeScriptedFileAnswer(u"Save", unused));
    }

    // A cancelled name saves nothing, and a close that would save asks
    // again: cancelled, the score stays open with its work.
    test::WriteFileBytes(folder + u"tune.pmr", other);
    ASSERT_EQ(win->OnFileOpen((folder + u"tune.mid").c_str()), RC_OK);
    Answer({u""});
    EXPECT_EQ(Command(kCmdSave), RC_OK);
    EXPECT_EQ(test::ReadFileBytes(folder + u"tune.pmr"), other);
    gDocumentFlags = 1;
    gOpSys->SetScriptedBoxAnswer(test::kYes);
    Answer({u""});
    const int32_t children = Score()->GetChildCount();
    EXPECT_LT(win->ResetDocument(), 0);
    EXPECT_EQ(Score()->GetChildCount(), children);
    EXPECT_EQ(test::ReadFileBytes(folder + u"tune.pmr"), other);
    gDocumentFlags = 0;
}

// File > Open of a MIDI file asks "MIDI Resolution" (its help topic, the
// file's proposal checked, the split box greyed without a keyboard part),
// builds the score at the value chosen and shows what the import reports;
// Cancel builds nothing and shows nothing.
TEST_F(MusicWinFiles, OpeningAMidiFileAsksItsResolutionAndShowsWhatTheImportReports) {
    // Eighths C D E F, the C struck twice at once.
    std::string track;
    track += std::string("\x00\x90\x3C\x50\x00\x90\x3C\x50", 8);
    for (int key : {0x3C, 0x3E, 0x40, 0x41}) {
        if (key != 0x3C) track += std::string("\x00\x90", 2) + char(key) + char(0x50);
        track += std::string("\x81\x70\x80", 3) + char(key) + char(0);
    }
    track += std::string("\x00\xFF\x2F\x00", 4);
    std::string bytes("MThd\0\0\0\6\0\0\0\1\x01\xE0MTrk", 18);
    for (int shift : {24, 16, 8, 0}) bytes += char((track.size() >> shift) & 0xFF);
    const std::u16string midi = folder + u"twins.mid";
    test::WriteFileBytes(midi, bytes + track);
    for (const uint32_t end : {kDialogOk, kDialogCancel}) {
        SCOPED_TRACE(end == kDialogOk ? "OK" : "Cancel");
        uint32_t templateId = 0, helpTopic = 0;
        int32_t proposal = -1, asked = 0;
        bool splitEnabled = true;
        test::ScriptScope resolution([&](cDialogBox &dialog) {
            ++asked;
            templateId = dialog.GetTemplateId();
            helpTopic = dialog.GetHelpTopic();
            proposal = dialog.GetControlInt(101);  // the buttons share one variable
            cGuiControl *box = dialog.FindControl(26730);
            splitEnabled = box && box->IsEnabled();
            dialog.Command(103);  // sixteenths
            dialog.Command(end);
        });
        const size_t shown = Count("Box: "), importShown = Count("Box: MIDI Import");
        ASSERT_EQ(win->OnFileOpen(midi.c_str()), RC_OK);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(templateId, 1010u);
        EXPECT_EQ(helpTopic, 1041u);
        EXPECT_EQ(proposal, 1) << "eighths";
        EXPECT_FALSE(splitEnabled) << "no keyboard part to split";
        if (end == kDialogCancel) {
            EXPECT_EQ(Score()->GetChildCount(), 0);
            // Only the question whether to save the score read before may
            // come up: the import itself says nothing.
            EXPECT_EQ(Count("Box: MIDI Import"), importShown) << log->Text();
            EXPECT_EQ(Count("Box: ") - shown, Count("Box: Score has changed") > 0 ? 1u : 0u) << log->Text();
            continue;
        }
        EXPECT_EQ(S(Score()->GetFileName()), folder + u"twins.pmr");
        EXPECT_EQ(Count("Box: MIDI Import: 1 note repeated a key closer than the chosen note value"), 1u)
            << log->Text();
        EXPECT_EQ(Count("Box: "), shown + 1);
    }
}

TEST_F(MusicWinFiles, AScoreOpenedFromAMidiFileSavesTheSameBytesFromItsFirstSave) {
    // MIDI files of the tests, each opened after a score of an old version
    // was read or after New: the import's first save is what every later
    // save writes.
    PutNotes();
    Answer({folder + u"old.txt"});
    ASSERT_EQ(Command(kCmdExportAscii), RC_OK);
    std::string oldScore = test::ReadFileBytes(folder + u"old.txt");
    const size_t version = oldScore.find("\nVersion ");
    ASSERT_NE(version, std::string::npos);
    oldScore.replace(version, oldScore.find('\n', version + 1) - version, "\nVersion 1.5.0.0");
    test::WriteFileBytes(folder + u"old.txt", oldScore);
    test::ScriptScope resolution([](cDialogBox &dialog) { dialog.Command(1); });
    for (const char *source : {"tests/staves/data/golden_export.mid", "tests/fuzz/corpus/midi_import/melody.mid",
                               "tests/fuzz/corpus/midi_import/piano.mid", "tests/fuzz/corpus/midi_import/key.mid",
                               "tests/fuzz/corpus/midi_import/two_tracks.mid",
                               "tests/fuzz/corpus/midi_import/long.mid"}) {
        for (const int kind : {0, 1, 2, 3}) {
            const bool text = kind % 2 == 1, afterOld = kind < 2;
            SCOPED_TRACE(std::string(source) + (text ? ", text form" : ", score file") +
                         (afterOld ? ", after an old score" : ", after New"));
            gOpSys->SetScriptedBoxAnswer(test::kNo);
            if (afterOld)
                ASSERT_EQ(win->OnFileOpen((folder + u"old.txt").c_str()), RC_OK);
            else
                ASSERT_EQ(Command(kCmdNew), RC_OK);
            const std::u16string midi = folder + u"import.mid", saved = folder + (text ? u"saved.txt" : u"saved.pmr");
            test::WriteFileBytes(midi, test::ReadFileBytes(test::SourcePath(source)));
            ASSERT_EQ(win->OnFileOpen(midi.c_str()), RC_OK);
            ASSERT_GT(Score()->GetChildCount(), 0);
            const std::string notes = Csv(u"imported.csv");
            auto save = [&] {
                if (text) {
                    Answer({saved});
                    win->OnExportText();
                } else {
                    EXPECT_EQ(win->SaveScore(saved.c_str()), RC_OK);
                }
                // The text's configuration names the score's file, which
                // the import and the reopening name differently.
                const std::string bytes = test::ReadFileBytes(saved);
                return text ? bytes.substr(std::min(bytes.size(), bytes.find("[symbols]"))) : bytes;
            };
            // Where two saves part, not the whole files.
            auto firstDifference = [](const std::string &a, const std::string &b) {
                size_t at = 0;
                while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
                return at;
            };
            const std::string first = save();
            ASSERT_FALSE(first.empty());
            for (int round = 1; round <= 2; ++round) {
                SCOPED_TRACE(round);
                ASSERT_EQ(win->OnFileOpen(saved.c_str()), RC_OK);
                EXPECT_EQ(Csv(u"reopened.csv"), notes);
                const std::string again = save();
                EXPECT_EQ(again.size(), first.size());
                EXPECT_EQ(firstDifference(again, first), std::min(again.size(), first.size()))
                    << (text ? first.substr(firstDifference(again, first) / 80 * 80, 240) : std::string());
            }
        }
    }
}

// A file of a hundred and twenty tracks of one note each is one system
// taller than a page: the window opens on its music, the system at the top
// of the first page and its first staff in view, in the window and in
// what prints on the first page.
TEST_F(MusicWinFiles, AFileOfManyOneNoteTracksOpensWithItsMusicOnTheFirstPageInView) {
    constexpr int32_t kTracks = 120;
    std::string bytes("MThd\0\0\0\6\0\1", 10);
    bytes += char(kTracks >> 8);
    bytes += char(kTracks & 0xFF);
    bytes += std::string("\x01\xE0", 2);
    for (int32_t i = 0; i < kTracks; ++i) {
        const char key = char(48 + i % 36);
        const std::string track = std::string("\x00\x90", 2) + key + char(0x50) + std::string("\x83\x60\x80", 3) + key +
                                  char(0) + std::string("\x00\xFF\x2F\x00", 4);
        bytes += "MTrk";
        for (int shift : {24, 16, 8, 0}) bytes += char((track.size() >> shift) & 0xFF);
        bytes += track;
    }
    const std::u16string midi = folder + u"many_tracks.mid";
    test::WriteFileBytes(midi, bytes);
    test::ScriptScope resolution([](cDialogBox &dialog) { dialog.Command(kDialogOk); });
    ASSERT_EQ(win->OnFileOpen(midi.c_str()), RC_OK);
    Paint();
    ASSERT_GT(Score()->GetChildCount(), 0);
    cPObjPoint *system = Score()->GetChild(0);
    auto *brace = dynamic_cast<cPObjOwnBase *>(system);
    ASSERT_NE(brace, nullptr);
    std::vector<cPObjPoint *> staffs;
    for (int32_t i = 0; i < brace->GetChildCount(); ++i)
        if (brace->GetChild(i)->GetTypeId() == ScoreObject::kStaffId) staffs.push_back(brace->GetChild(i));
    ASSERT_EQ(staffs.size(), size_t(kTracks)) << "one system of a staff for each track";
    const int32_t page = cPObjBreak::PageHeight();
    ASSERT_GT(page, 0);
    EXPECT_GT(system->GetBounds()->Height(), page) << "the system is taller than a page";
    EXPECT_GE(system->GetBounds()->Top(), 0);
    EXPECT_LT(system->GetBounds()->Top(), page / 4) << "the system starts at the top of the first page";
    // The first staff in the window as it opens: its lines between the
    // window's top and bottom at the window's zoom.
    cPObjPoint *first = staffs.front();
    const int32_t top = win->GetOriginY();
    const int32_t shown = int32_t(float(win->GetHeight()) / win->GetZoomY());
    EXPECT_GE(first->GetY(), top);
    EXPECT_LT(first->GetY(), top + shown) << "the first staff is in view";
}

#endif

TEST_F(MusicWinFiles, TheRecentListKeepsTheLastFourFiles) {
    std::vector<std::u16string> paths;
    for (const char16_t *name : {u"a.pmr", u"b.pmr", u"c.pmr", u"d.pmr", u"e.pmr"}) {
        paths.push_back(folder + name);
        Score()->SetFileName(paths.back().c_str());
        win->OnFileSave();
    }
    for (int i : {0, 1, 0}) win->OnFileOpen(paths[i].c_str());
    EXPECT_EQ(Recent(), (std::vector<std::u16string>{paths[1], paths[0]}));
    for (int i : {2, 3, 4}) win->OnFileOpen(paths[i].c_str());
    EXPECT_EQ(Recent(), (std::vector<std::u16string>{paths[0], paths[2], paths[3], paths[4]}));

    // A recent command opens its entry (the first is the oldest); a number
    // beyond the list opens nothing, not even the dialog.
    EXPECT_EQ(Command(kFirstRecentFileId), RC_OK);
    EXPECT_EQ(Title(), paths[0]);
    Answer({paths[1]});
    EXPECT_EQ(Command(kFirstRecentFileId + 7), RC_OK);
    EXPECT_EQ(Title(), paths[0]);
    std::u16string unused;
    EXPECT_TRUE(gOpSys->TakeScriptedFileAnswer(u"Open", unused)) << "no dialog was asked";
}

TEST_F(MusicWinFiles, ExportsReplaceTheirFilesAndTakeAnyName) {
    PutNotes();
    // The text form over a longer file replaces it.
    const std::u16string text = folder + u"score.txt";
    std::string older;
    for (int i = 0; i < 200; ++i) older += "an older text that must not survive\r\n";
    test::WriteFileBytes(text, older);
    Answer({text});
    EXPECT_EQ(Command(kCmdExportAscii), RC_OK);
    const std::string written = test::ReadFileBytes(text);
    EXPECT_EQ(written.find("an older text"), std::string::npos) << "nothing of the old file is left";
    EXPECT_NE(written.find("Pelmora"), std::string::npos) << written.substr(0, 200);

    // The note list under a name outside any 8-bit code page.
    const std::u16string cyrillic = u"\u043d\u043e\u0442\u044b.csv";
    const std::string csv = Csv(cyrillic);
    const std::vector<std::string> lines = test::SplitLines(csv);
    ASSERT_EQ(lines.size(), 5u) << csv;
    EXPECT_EQ(lines[2], "0,Acoustic grand piano,0,0,0,480,4,2,0");

    // A MIDI file.
    Answer({folder + u"score.mid"});
    EXPECT_EQ(Command(kCmdExportMidi), RC_OK);
    EXPECT_EQ(test::ReadFileBytes(folder + u"score.mid").substr(0, 4), "MThd");

    // Cancelled dialogs write nothing.
    const size_t entries = test::FolderEntries(folder).size();
    for (uint32_t id : {kCmdExportAscii, kCmdExportCsv, kCmdExportMidi, kCmdSaveAs}) {
        Answer({u""});
        EXPECT_EQ(Command(id), RC_OK);
    }
    EXPECT_EQ(test::FolderEntries(folder).size(), entries);
}

TEST_F(MusicWinFiles, TranslateModeLeavesOutTheCommandsThatWrite) {
    PutNotes();
    const std::u16string path = folder + u"translated.pmr";
    Score()->SetFileName(path.c_str());
    gOpSys->SetTranslateMode(true);
    for (uint32_t id : {kCmdSave, kCmdSaveAs, kCmdExportMidi, kCmdExportAscii, kCmdExportCsv}) {
        Answer({folder + u"written" + FormatUnsigned(id)});
        EXPECT_EQ(Command(id), RC_OK) << id;
        std::u16string unused;
        EXPECT_TRUE(gOpSys->TakeScriptedFileAnswer(u"Save", unused)) << id << " asked for a name";
    }
    EXPECT_TRUE(test::FolderEntries(folder).empty()) << test::Narrow(test::FolderEntries(folder)[0]);

    // Print, Songbook, Example Files, New and Open still work.
    EXPECT_EQ(Command(kCmdPrint), RC_OK);
    EXPECT_NE(std::count(spooler.calls.begin(), spooler.calls.end(), "StartPage"), 0);
    EXPECT_EQ(Command(kCmdExportSongbook), RC_OK);
    EXPECT_EQ(Command(kCmdExampleFiles), RC_OK);
    EXPECT_EQ(Count("Box: Install Error: Can't find any example files. Try re-installing."), 1u);
    gOpSys->SetTranslateMode(false);
    Answer({path});
    win->OnFileSaveAs();
    gOpSys->SetTranslateMode(true);
    EXPECT_EQ(Command(kCmdNew), RC_OK);
    EXPECT_EQ(Score()->GetChildCount(), 0);
    Answer({path});
    EXPECT_EQ(Command(kCmdOpen), RC_OK);
    EXPECT_EQ(Title(), path);
    EXPECT_NE(Score()->GetChildCount(), 0);
}

TEST_F(MusicWinFiles, PrintDrawsEveryPageAndExampleFilesOpenInTheDataFolder) {
    PutNotes();
    EXPECT_EQ(Command(kCmdPrint), RC_OK);
    EXPECT_FALSE(win->IsBusy());
    const auto count = [&](const char *call) { return std::count(spooler.calls.begin(), spooler.calls.end(), call); };
    EXPECT_EQ(count("StartDoc"), 1);
    EXPECT_GE(count("StartPage"), 1);
    EXPECT_EQ(count("StartPage"), count("EndPage"));

    // Example files: the open dialog starts in the data folder, which is
    // the working folder only meanwhile.
    const std::u16string data = gOpSys->GetDataFolder();
    const std::u16string example = data + u"example.pmr";
    Score()->SetFileName(example.c_str());
    win->OnFileSave();
    gOpSys->SetWorkingFolderString(folder);
    Answer({example});
    EXPECT_EQ(Command(kCmdExampleFiles), RC_OK);
    EXPECT_EQ(Title(), example);
    EXPECT_EQ(gOpSys->GetWorkingFolder(), folder);
    EXPECT_EQ(Count("Box: Install Error"), 0u);
    gOpSys->DeleteFile(example.c_str());
}

TEST_F(MusicWinFiles, PrintWithoutAPrinterSaysSo) {
    // A window made while the system has no printer at all, and one whose
    // printer is there: only the first tells, and only the second prints.
    const char *kNoPrinter = "Box: Print Error: No printer is set up. Choose one with File > Printer Setup.";
    const struct {
        const char16_t *printer;
        size_t told;
        bool prints;
    } cases[] = {{u"", 1, false}, {u"Laser", 0, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(test::Narrow(c.printer));
        win.reset();
        spooler.calls.clear();
        spooler.defaultPrinter = c.printer;
        spooler.local.clear();
        if (*c.printer) spooler.local.push_back(test::cFakeSpooler::Printer(c.printer));
        win = std::make_unique<MusicWin>(frame.get());
        win->Open();
        PutNotes();
        const size_t before = Count(kNoPrinter);
        EXPECT_EQ(Command(kCmdPrint), RC_OK);
        EXPECT_EQ(Count(kNoPrinter), before + c.told) << log->Text();
        EXPECT_EQ(std::count(spooler.calls.begin(), spooler.calls.end(), "StartDoc"), c.prints ? 1 : 0);
        EXPECT_FALSE(win->IsBusy());
    }
}

TEST_F(MusicWinFiles, ClosingAfterAFailedSaveDoesNotEmptyTheScore) {
    // New and Open ask about a changed score first; a save that fails keeps
    // the score and its name.
    PutNotes();
    const std::u16string blocked = folder + u"folder.pmr";
    gOpSys->CreateFolder(blocked);
    Score()->SetFileName(blocked.c_str());
    gDocumentFlags = 1;
    gOpSys->SetScriptedBoxAnswer(test::kYes);
    const int32_t children = Score()->GetChildCount();
    EXPECT_LT(win->ResetDocument(), 0);
    EXPECT_EQ(Command(kCmdNew), RC_OK);
    Answer({folder + u"other.pmr"});
    EXPECT_EQ(Command(kCmdOpen), RC_OK);
    EXPECT_EQ(Score()->GetChildCount(), children);
    EXPECT_EQ(S(Score()->GetFileName()), blocked);
}

}  // namespace
