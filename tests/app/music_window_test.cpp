// The score window on the headless device chain: what opening makes, the
// paint and the Edit and Setup menu states it keeps, the status texts, the
// zoom log text, the scroll extent, the save question on closing (a failed
// save keeps the window) and the command dispatch.
#include "app/music_window.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/app/music_window_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using test::MusicWinTest;
using test::S;
using test::kNo;
using test::kYes;

TEST_F(MusicWinTest, OpeningMakesAScoreOfOneStaffNamedNoName) {
    // Before opening there is neither window nor score, and painting,
    // sizing and the extent do nothing.
    EXPECT_EQ(win->GetScore(), nullptr);
    EXPECT_NE(win->GetPlayer(), nullptr) << "the player is asked for at construction";
    Paint();
    win->UpdateScrollExtent();
#if !defined(_WIN32)
    EXPECT_TRUE(win->Records().empty());
#endif

    ASSERT_EQ(win->Open(), RC_OK);
    ScoreObject *score = win->GetScore();
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(S(score->GetFileName()), u"NoName.pmr");
    // One staff; the pagination adds its page marks beside it.
    int32_t staffs = 0;
    for (int32_t i = 0; i < score->GetChildCount(); ++i) staffs += score->GetChild(i)->GetTypeId() == ScoreObject::kStaffId;
    EXPECT_EQ(staffs, 1);
    EXPECT_NE(FirstStaff(), nullptr);
    EXPECT_EQ(gCurrentScoreWindow, win.get());
    ASSERT_NE(win->GetPrinter(), nullptr);
    EXPECT_EQ(gOutputWindow, win->GetPrinter());
    EXPECT_EQ(S(win->GetName()), u"MusicWin");

    // The sliders sit in parts 2 and 3: the zoom slider starts at the line
    // spacing, between half and three times it.
    ASSERT_NE(win->GetVolumeSlider(), nullptr);
    ASSERT_NE(win->GetZoomSlider(), nullptr);
    const int32_t spacing = cStaffBase::CurrentLineSpacing();
    EXPECT_EQ(win->GetVolumeSlider()->GetVolume(), 50);
    EXPECT_EQ(win->GetZoomSlider()->GetZoom(), spacing);
    EXPECT_EQ(win->GetZoomSlider()->GetMinimum(), spacing / 2);
    EXPECT_EQ(win->GetZoomSlider()->GetMaximum(), 3 * spacing);
    // Moved, each shows its value in its own part.
    win->GetZoomSlider()->SetValueInt(2 * spacing);
    EXPECT_EQ(frame->Part(3), u"Zoom 400%");
    win->GetVolumeSlider()->SetValueInt(70);
    EXPECT_EQ(frame->Part(2), u"Vol 70%");
}

TEST_F(MusicWinTest, DestroyingTheWindowTakesTheSymbolLayerAlong) {
    win->Open();
    EXPECT_TRUE(cPObjBase::RegistryAllocated());
    win.reset();
    EXPECT_FALSE(cPObjBase::RegistryAllocated());
    EXPECT_EQ(gCurrentScoreWindow, nullptr);
    EXPECT_EQ(gOutputWindow, nullptr);
}

TEST_F(MusicWinTest, PaintDrawsTheScoreAndGreysWhatCannotBeDone) {
    win->Open();
    win->PrepareDraw();
#if !defined(_WIN32)
    win->ClearRecords();
    Paint();
    EXPECT_FALSE(win->Records().empty()) << "the staff draws";
#else
    Paint();
#endif
    // A fresh score: nothing selected, nothing to undo, nothing copied.
    for (uint32_t id : {601u, 203u, 205u, 204u, 202u, 200u, 201u, 208u}) EXPECT_FALSE(Enabled(id)) << id;

    // A selected staff can be deleted and deselected; Properties follows
    // whether it has a set-up of its own.
    cPObjPoint *staff = FirstStaff();
    EditSession().selected = staff;
    Paint();
    EXPECT_TRUE(Enabled(203));
    EXPECT_TRUE(Enabled(205));
    EXPECT_EQ(Enabled(601), staff->HasObjectSetup() == 0);
    EXPECT_FALSE(Enabled(204));

    // Translate mode keeps every state as it was.
    gOpSys->SetTranslateMode(true);
    EditSession().selected = nullptr;
    Paint();
    EXPECT_TRUE(Enabled(203));
    EXPECT_TRUE(Enabled(205));
}

TEST_F(MusicWinTest, StatusTextsShowModePositionAndCounts) {
    win->Open();
    ScoreObject *score = win->GetScore();
    struct Case {
        bool insert;
        uint32_t mode, flags;
        const char16_t *text;
    } cases[] = {
        {false, 3, 0, u"Edit: Resize"},
        {false, 2, 0, u"Edit: Move"},
        {true, 3, 0x10, u"INS, Edit: Resize-Move All"},
        {true, 2, 0, u"INS, Edit: Move"},
        {false, 0, 0, u"Edit: "},
    };
    for (const Case &c : cases) {
        if (bool(score->GetInsertMode()) != c.insert) score->ToggleFlag();
        EditSession().editMode = c.mode;
        EditSession().editFlags = c.flags;
        win->UpdateStatusText();
        EXPECT_EQ(frame->Part(0), c.text) << c.mode;
    }
    win->SetMousePosition(12, 345);
    win->UpdateStatusText();
    EXPECT_EQ(frame->Part(1), u"Pos   12,  345");
    win->SetMousePosition(-7, 123456);
    win->UpdateStatusText();
    EXPECT_EQ(frame->Part(1), u"Pos   -7,123456");
    dynamic_cast<cStatusBarBase *>(frame->GetStatusBar())->SetPartText(4, u"kept");
    win->UpdateStatusText();
    EXPECT_EQ(frame->Part(4), u"kept") << "the counts only in diagnostic mode";

    gProgramStatus.SetDebugMode(true);
    win->UpdateStatusText();
    EXPECT_EQ(frame->Part(4), u"Obj " + FormatUnsigned(uint16_t(score->CountDescendants())) + u", " +
                                  FormatUnsigned(gLiveSymbolCount));
    EXPECT_NE(score->CountDescendants(), 0u);
}

TEST(MusicWinTexts, ZoomIsLoggedAsTheSquareOfTheRatio) {
    struct Case {
        int32_t value, spacing;
        const char16_t *text;
    } cases[] = {
        {12, 6, u"Status: Zoom=400%"}, {6, 6, u"Status: Zoom=100%"}, {3, 6, u"Status: Zoom=25%"},
        {18, 6, u"Status: Zoom=900%"}, {7, 6, u"Status: Zoom=136%"}, {5, 0, u"Status: Zoom=2500%"},
    };
    for (const Case &c : cases) EXPECT_EQ(ZoomLogText(c.value, c.spacing), c.text) << c.value;
    struct ModeCase {
        uint32_t mode, id;
    } modes[] = {{0, 0}, {1, 0}, {2, 209}, {3, 210}, {4, 0}};
    for (const ModeCase &m : modes) EXPECT_EQ(EditModeMenuId(m.mode), m.id) << m.mode;
}

TEST_F(MusicWinTest, ScrollExtentCoversTheScoreAndThePage) {
    win->Open();
    win->UpdateScrollExtent();
    const cRectangl &bounds = *win->GetScore()->GetBounds();
    EXPECT_GE(win->GetScrollExtentX(), bounds.Right() + 25);
    EXPECT_EQ(win->GetScrollExtentY(), bounds.Bottom() + 3 * win->GetHeight() / 4);
    cWinPrint *printer = win->GetPrinter();
    if (printer->GetZoomX() != 0) {
        EXPECT_GE(win->GetScrollExtentX(), int32_t(float(printer->GetWidth()) / printer->GetZoomX()) + 25);
    }
}

// An opened score's extent takes in all its lines, whether the window is
// small enough for the first and last line to show both scroll bars (the
// whole score is measured from the message loop, once the messages waiting
// are handled) or large enough for them to hide one (measured at once).  A
// closed window, whose handle names no window any more, has no loop to
// measure from: it measures at once.  The middle line reaches below the
// last and right of all, so the ends alone would give another extent; the
// bars stay as the open showed them.
TEST_F(MusicWinTest, AnOpenedScoreTakesTheExtentOfAllItsLines) {
    const std::u16string folder = test::MakeTempFolder("opened_extent");
    const std::u16string path = folder + u"lines.pmr";
    // Both scroll bars, as the program's score window has them.
    win->UseVertScrollBar();
    win->UseHorzScrollBar();
    ASSERT_EQ(win->Open(), RC_OK);
    ScoreObject *score = win->GetScore();
    for (int32_t line = 0; line < 3; ++line) {
        auto *staff = new StaffObject;
        staff->SetPosition(0, 100 + 150 * line);
        ASSERT_TRUE(score->InsertChild(staff));
        PutOn(staff, Note14::kClassId, 80, staff->GetY() + 20);
        if (line == 1) PutOn(staff, Note14::kClassId, 2600, staff->GetY() + 700);
    }
    ASSERT_GE(cPObjPoint::SaveFile(score, path.c_str(), nullptr), 0);
    // The closed window comes last: it does not open again.
    const struct {
        int32_t width, height;
        bool closed, barsShown;
    } cases[] = {{240, 160, false, true}, {8000, 8000, false, false}, {240, 160, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << (c.closed ? " closed" : " open"));
        if (c.closed) {
            sWinMessage close(kMsgClose, 0, 0);
            ASSERT_EQ(win->OnClose(close), RC_OK);
        }
        gOpSys->SetScriptedBoxAnswer(test::kNo);
        ASSERT_EQ(win->ResetDocument(), RC_OK);
        win->SetSize(c.width, c.height);
        ASSERT_GE(win->LoadFile(path.c_str()), 0);
        const int32_t horz = win->GetHorzPagePercent(), vert = win->GetVertPagePercent();
        EXPECT_EQ(horz < 100 && vert < 100, c.barsShown);
        auto exact = [&] {
            const cRectangl bounds = *win->GetScore()->GetBounds();
            EXPECT_GE(bounds.Bottom(), 100 + 150 + 700) << "the middle line reaches lowest";
            EXPECT_EQ(win->GetScrollExtentY(), bounds.Bottom() + 3 * win->GetHeight() / 4);
            cWinPrint *printer = win->GetPrinter();
            const float zoom = printer->GetZoomX();
            const int32_t page = zoom != 0 ? int32_t(float(printer->GetWidth()) / zoom) : bounds.Right();
            EXPECT_EQ(win->GetScrollExtentX(), std::max(bounds.Right(), page) + 25);
        };
        if (!c.barsShown || c.closed) exact();
        test::HandleWaitingMessages();
        exact();
        EXPECT_EQ(win->GetHorzPagePercent() < 100, horz < 100);
        EXPECT_EQ(win->GetVertPagePercent() < 100, vert < 100);
    }
    test::RemoveTree(folder);
}

class MusicWinClosing : public MusicWinTest {
protected:
    void SetUp() override {
        MusicWinTest::SetUp();
        log = std::make_unique<test::LogCapture>("music_win_close");
        folder = test::MakeTempFolder("music_win_close");
        win->Open();
    }
    void TearDown() override {
        log.reset();
        MusicWinTest::TearDown();
    }
    // A changed score named after the path.
    void Change(const std::u16string &path) {
        win->GetScore()->SetFileName(path.c_str());
        gDocumentFlags = 1;
    }
    size_t Count(const std::string &line) {
        std::string text = log->Text();
        size_t n = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
        return n;
    }
    size_t Boxes() { return Count("Box: Score has changed: Do you want to save?"); }

    std::unique_ptr<test::LogCapture> log;
    std::u16string folder;
};

TEST_F(MusicWinClosing, AnUnchangedScoreClosesWithoutAQuestion) {
    gOpSys->SetScriptedBoxAnswer(kYes);
    gDocumentFlags = 0;
    EXPECT_EQ(win->CanClose(), RC_OK);
    EXPECT_EQ(Boxes(), 0u);
}

TEST_F(MusicWinClosing, NoForgetsTheChangesAndWritesNothing) {
    const std::u16string path = folder + u"no.pmr";
    Change(path);
    gOpSys->SetScriptedBoxAnswer(kNo);
    EXPECT_EQ(win->CanClose(), RC_OK);
    EXPECT_EQ(Boxes(), 1u);
    EXPECT_EQ(win->GetScore()->GetChangeFlags(), 0u);
    EXPECT_NE(gOpSys->FileExists(path.c_str()), RC_OK);
}

TEST_F(MusicWinClosing, YesSavesKeepingThePreviousFileAsBackup) {
    const std::u16string path = folder + u"yes.pmr";
    Change(path);
    gOpSys->SetScriptedBoxAnswer(kYes);
    // A first save has no previous file to keep.
    EXPECT_EQ(win->CanClose(), RC_OK);
    const std::string first = test::ReadFileBytes(path);
    EXPECT_FALSE(first.empty());
    EXPECT_NE(gOpSys->FileExists((folder + u"yes.bak").c_str()), RC_OK);
    EXPECT_EQ(win->GetScore()->GetChangeFlags(), 0u);

    test::WriteFileBytes(path, "previous state");
    Change(path);
    EXPECT_EQ(win->CanClose(), RC_OK);
    EXPECT_EQ(test::ReadFileBytes(folder + u"yes.bak"), "previous state");
    EXPECT_EQ(test::ReadFileBytes(path), first);
}

TEST_F(MusicWinClosing, AFailedSaveIsShownAndRefusesTheClose) {
    // The score's folder is gone: the write cannot succeed.
    const std::u16string path = folder + u"gone/score.pmr";
    Change(path);
    gOpSys->SetScriptedBoxAnswer(kYes);
    EXPECT_LT(win->CanClose(), 0);
    EXPECT_EQ(Count("Box: Error"), 1u) << "the failure is shown";
    EXPECT_NE(win->GetScore()->GetChangeFlags(), 0u) << "closing again still asks";

    // Over an existing file that cannot be replaced (its name is a folder's),
    // the previous content stays.
    const std::u16string kept = folder + u"kept.pmr";
    gOpSys->CreateFolder(kept);
    Change(kept);
    EXPECT_LT(win->CanClose(), 0);
    EXPECT_GT(Count("Box: Error"), 1u);
    EXPECT_EQ(gOpSys->IsFolder(kept.c_str()), RC_OK);
}

// Yes writes the file and No lets the changes go.  Esc (which
// answers a Windows box Cancel) and a box that could not be shown answer
// nothing: the score stays open and changed, and no file is written, when
// the window closes and when File > New or Open would empty the score.
TEST_F(MusicWinClosing, YesWritesNoDropsAndEscLeavesTheScoreOpenAsItIs) {
    constexpr int32_t kEscape = 2;  // IDCANCEL
    const struct {
        const char *what;
        int32_t answer;
        bool closes, written;
    } answers[] = {
        {"Esc", kEscape, false, false},
        {"no box shown", RC_FAIL, false, false},
        {"No", kNo, true, false},
        {"Yes", kYes, true, true},
    };
    const struct {
        const char *what;
        std::function<tStatus(MusicWin &)> close;
    } ways[] = {
        {"the window closing", [](MusicWin &w) { return w.CanClose(); }},
        {"File > New", [](MusicWin &w) { return w.ResetDocument(); }},
    };
    int n = 0;
    for (const auto &way : ways)
        for (const auto &a : answers) {
            SCOPED_TRACE(std::string(way.what) + ", answered " + a.what);
            const std::u16string path = folder + u"score" + FormatInt(++n) + u".pmr";
            Change(path);
            const int32_t staffs = win->GetScore()->GetChildCount();
            ASSERT_GT(staffs, 0);
            const size_t asked = Boxes();
            gOpSys->SetScriptedBoxAnswer(a.answer);
            EXPECT_EQ(way.close(*win) == RC_OK, a.closes);
            EXPECT_EQ(Boxes(), asked + 1);
            EXPECT_EQ(gOpSys->FileExists(path.c_str()) == RC_OK, a.written);
            EXPECT_EQ(win->GetScore()->GetChangeFlags() != 0, !a.closes) << "closing again asks again";
            if (!a.closes) {
                EXPECT_EQ(win->GetScore()->GetChildCount(), staffs) << "the score stays as it was";
                EXPECT_EQ(S(win->GetScore()->GetFileName()), path);
            }
            // The next case starts from a score with a staff again.
            if (win->GetScore()->GetChildCount() == 0) win->LoadFile(nullptr);
            if (win->GetScore()->GetChildCount() == 0) win->GetScore()->InsertChild(new StaffObject);
        }
}

TEST_F(MusicWinTest, CommandsOfTheScoreWindowAndTheRest) {
    win->Open();
    EXPECT_EQ(Command(209), RC_OK);
    EXPECT_EQ(EditSession().editMode, 2u);
    EXPECT_EQ(frame->Part(0), u"Edit: Move");
    // A popup's copy of a command does what the command does.
    EXPECT_EQ(Command(210 | kWindowCommandBit), RC_OK);
    EXPECT_EQ(EditSession().editMode, 3u);
    EXPECT_EQ(frame->Part(0), u"Edit: Resize");
    EXPECT_EQ(Command(401), RC_OK);
    // Every Edit command is the window's, with or without a block to work on.
    for (uint32_t id = 200; id <= 210; ++id) EXPECT_EQ(Command(id), RC_OK) << id;
    // Not the score window's (yet, or ever): the frame gets them.
    for (uint32_t id : {111u, 300u, 609u, 9999u}) EXPECT_EQ(Command(id), RC_FAIL) << id;
}

TEST_F(MusicWinTest, TheCurrentSymbolIsTheSelectionElseTheRightClick) {
    win->Open();
    cPObjPoint *staff = FirstStaff();
    win->SetRightClicked(staff);
    EXPECT_EQ(win->TakeCurrentSymbol(), staff);
    EXPECT_EQ(win->TakeCurrentSymbol(), nullptr) << "the right click is taken once";
    EditSession().selected = staff;
    win->SetRightClicked(win->GetScore());
    EXPECT_EQ(win->TakeCurrentSymbol(), staff);
    EditSession().selected = nullptr;
    EXPECT_EQ(win->TakeCurrentSymbol(), nullptr);
}

}  // namespace
