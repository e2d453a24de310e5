// Dialogs under the window system: the template 1990 of tests/ui/test_dialogs.rc
// holds every kind of control.  Its event handler, at the init event of the
// last control, posts the user's clicks and keys; the owner-drawn item's
// first painting posts the final click on OK or Cancel (a thread timer
// cancels a dialog that never paints, so that a failure cannot hang).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/op_sys_base.h"
#include "platform/translate_file.h"
#include "foundation/win32_win.h"
#include "tests/support/hidden_top_win.h"
#include "tests/support/log_capture.h"
#include "ui/button_controls.h"
#include "ui/dialog_box.h"
#include "ui/list_controls.h"
#include "ui/scroll_controls.h"
#include "ui/text_controls.h"
#include "ui/view_port_top.h"

namespace {

// Runs real modal dialogs and plays the user with posted messages and timers, since Open does not
// return until the dialog has ended. The first test wires variables to controls, lets the queued
// input change them, and then compares the stored values, the event list and the log. The
// translate test drives a second window, the editor, from a repeating timer that moves through
// phases. Handlers and timer procedures reach the current run through global pointers, which must
// be set before Open.
constexpr uint32_t kTemplate = 1990;
// Must stay the id of the control created last in RunEveryControl. If another were added after it,
// the user's input would be queued before that control's init event.
constexpr uint32_t kLastControl = 116;
// GetDlgItem needs this full id, while the translate keys checked below name the same label 107,
// which equals its low byte 0x6B.
constexpr uint32_t kLabel = 0x686B;

// The hidden main window that owns the dialogs and makes the editor.
struct sRun {
    uint32_t finalButton = 1;  // OK or Cancel
    // One "id:code" string per event in order of arrival, such as "104:0".
    std::vector<std::string> events;
    bool painted = false;
    bool paintHadContext = false;
    // Null until PostUserActions runs; Safety does nothing while it is null.
    HWND dialog = nullptr;
    UINT_PTR safetyTimer = 0;
};
// A timer procedure has no parameter for user data, so Safety can find the run only here.
sRun *gBoxRun;

// Prefers the window of the control object and falls back to the template item, so it also works
// for ids that have no object.
HWND ItemOf(cMessageDvcBase *dialog, uint32_t id) {
    cGuiControl *control = dialog->FindControl(id);
    return control ? control->GetWindowHandle() : GetDlgItem(dialog->GetWindowHandle(), int(id));
}

// The user's part, queued at once: every control is up.
void PostUserActions(cMessageDvcBase *dialog) {
    HWND window = dialog->GetWindowHandle();
    gBoxRun->dialog = window;
    PostMessageW(ItemOf(dialog, 104), BM_CLICK, 0, 0);
    PostMessageW(ItemOf(dialog, 106), BM_CLICK, 0, 0);
    // A scroll message goes to the parent window with the scroller's handle in lParam. SB_PAGEDOWN
    // is 3, the code seen in the "109:3" events.
    for (int i = 0; i < 3; ++i)
        PostMessageW(window, WM_HSCROLL, SB_PAGEDOWN, reinterpret_cast<LPARAM>(ItemOf(dialog, 109)));
    PostMessageW(ItemOf(dialog, 110), WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(ItemOf(dialog, 111), WM_KEYDOWN, VK_DOWN, 0);
    HWND edit = ItemOf(dialog, 112);
    // The letters wrap after z, so the 30 characters are a to z and then a to d.
    for (int i = 0; i < 30; ++i) PostMessageW(edit, WM_CHAR, WPARAM(L'a' + i % 26), 0);
}

// Records before it acts, so the init event of the last control is in the list ahead of all that
// the queued input causes.
int32_t Handler(uint32_t id, int32_t code, cMessageDvcBase *dialog, uint32_t) {
    gBoxRun->events.push_back(std::to_string(id) + ":" + std::to_string(code));
    if (code == kDialogEventInit && id == kLastControl) PostUserActions(dialog);
    return code == kDialogEventClose ? RC_OK : RC_FAIL;
}

// The owner-drawn item: its first painting comes after every queued action
// (posted messages go before painting) and ends the dialog.
class cPreview : public cStaticOwnerDraw {
public:
    cPreview(cMessageDvcBase *owner, uint32_t id) : cStaticOwnerDraw(owner, id, nullptr, 0) {}
    // A window may be painted many times; the painted flag makes the final click go out just once.
    // The context is sampled here because the test can look only after the dialog has closed.
    tStatus OnPaint(sWinMessage &record) override {
        if (!gBoxRun->painted) {
            gBoxRun->painted = true;
            gBoxRun->paintHadContext = GetHeldDC() != nullptr && record.lParam != 0;
            PostMessageW(GetDlgItem(gBoxRun->dialog, int(gBoxRun->finalButton)), BM_CLICK, 0, 0);
        }
        return RC_OK;
    }
};

// Imitates a Cancel click. The run still fails afterwards, because painted stayed false. The timer
// repeats, so a tick that finds no dialog yet is followed by another.
void CALLBACK Safety(HWND, UINT, UINT_PTR, DWORD) {
    if (gBoxRun && gBoxRun->dialog) PostMessageW(gBoxRun->dialog, WM_COMMAND, IDCANCEL, 0);
}

// The controls are given the addresses of these fields, so the struct must outlive the dialog.
// Start values differ from the expected ones wherever input should change them; vertical gets no
// input and must come back as 5.
struct sValues {
    int32_t choice = 0;
    int32_t flags = 1;
    std::u16string shown;
    int32_t steps = 0;
    int32_t instrument = 1;
    int32_t speed = 0;
    std::u16string name;
    uint16_t font = 0;
    int32_t vertical = 5;
};

// The closing nullptr marks the end, as no count is passed along. One key down moves the choice
// from index 1, Organ, to index 2, Flute.
const char16_t *const kInstruments[] = {u"Piano", u"Organ", u"Flute", u"Harp", nullptr};
const char16_t *const kSpeeds[] = {u"Slow", u"Medium", u"Fast", nullptr};

// Creation order matters: kInitEvents expects the init events in this same order.
tStatus RunEveryControl(cViewPortTop &top, sValues &v, sRun &run) {
    gBoxRun = &run;
    cDialogBox *dialog = top.NewDialogBox(kTemplate, 1053);
    // The three radio buttons share one variable, and the last argument is the value each stands
    // for: clicking 104 turns choice from 0 into 101.
    dialog->NewRadioButton(103, &v.choice, 0);
    dialog->NewRadioButton(104, &v.choice, 101);
    dialog->NewRadioButton(105, &v.choice, 102);
    dialog->NewCheckBox(106, &v.flags, 4);
    dialog->NewStaticText(108, &v.shown, 1);
    dialog->NewHorzScroll(109, &v.steps, -12, 12);
    dialog->SetControlBuddy(108, 109);
    dialog->NewListBox(110, kInstruments, &v.instrument, 0);
    dialog->NewComboBox(111, kSpeeds, &v.speed, 0);
    dialog->NewTextInput(112, &v.name, 20);
    dialog->AddControl(new cPreview(dialog, 113));
    dialog->NewPushButton(114);
    dialog->NewFontButton(115, &v.font);
    dialog->NewVertScroll(116, &v.vertical, 0, 10);
    dialog->SetEventHandler(Handler, 0);
    // With a null window the system picks the timer's id, so the returned one must be kept for
    // KillTimer.
    run.safetyTimer = SetTimer(nullptr, 0, 10000, Safety);
    tStatus result = dialog->Open();
    KillTimer(nullptr, run.safetyTimer);
    delete dialog;
    return result;
}

// Text after the last CR LF is dropped: "a\r\nb\r\nc" gives a and b. Empty lines are kept.
std::vector<std::string> CrLfLines(const std::string &text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The lines of the log that belong to the dialog.
std::vector<std::string> DialogLines(const std::string &text) {
    std::vector<std::string> lines;
    for (const std::string &line : CrLfLines(text))
        if (line.rfind("Dialog_Every Control<1990>:", 0) == 0) lines.push_back(line);
    return lines;
}

// Id 107 is absent because RunEveryControl makes no control for it.
const std::vector<std::string> kInitEvents = {"103:1028", "104:1028", "105:1028", "106:1028", "108:1028",
                                              "109:1028", "110:1028", "111:1028", "112:1028", "113:1028",
                                              "114:1028", "115:1028", "116:1028"};

void ExpectStored(const sValues &v) {
    EXPECT_EQ(v.choice, 101);
    // The box owns bit 4 only; bit 1 was set at the start and must survive, so 1 | 4 = 5.
    EXPECT_EQ(v.flags, 5);
    EXPECT_EQ(v.steps, 12);  // three page steps of 6 from 0, held at the maximum
    EXPECT_EQ(v.shown, u"12");
    EXPECT_EQ(v.instrument, 2);
    EXPECT_EQ(v.speed, 1);
    EXPECT_EQ(v.name, u"abcdefghijklmnopqrst");  // 30 typed, 20 kept
    EXPECT_EQ(v.vertical, 5);
}

// Expects 22 entries: 13 init events, 7 from the input, the button and the close. Typing into 112
// adds none.
void ExpectEvents(const sRun &run, uint32_t button) {
    std::vector<std::string> expected = kInitEvents;
    for (const char *e : {"104:0", "106:0", "109:3", "109:3", "109:3", "110:1", "111:1"}) expected.push_back(e);
    expected.push_back(std::to_string(button) + ":0");
    expected.push_back("1990:1030");
    EXPECT_EQ(run.events, expected);
}

// Logged numbers differ from stored ones: the checkbox shows its own bit, 4 and not 5, and
// scroller 109 counts from its minimum, 12 - (-12) = 24.
std::string ClosingLine(const char *tag) {
    return std::string("Dialog_Every Control<1990>:Radiobutton<103>=0,Radiobutton<104>=1,Radiobutton<105>=0,") +
           "Checkbox<106>=4,Scroller<109>=24,ListBox<110>=2,ComboBox<111>=1,Text<112>='abcdefghijklmnopqrst'," +
           tag;
}

// Compares only the two ends of the line, leaving what stands between 112 and 116 unchecked. The
// size assertion keeps the subtraction from wrapping below zero on a short line.
void ExpectClosingLine(const std::string &line, const char *tag) {
    std::string head = ClosingLine("");
    EXPECT_EQ(line.substr(0, head.size()), head);
    std::string tail = std::string(",Scroller<116>=5") + tag;
    ASSERT_GE(line.size(), tail.size());
    EXPECT_EQ(line.substr(line.size() - tail.size()), tail);
}

// Either button stores the values; only OK answers success.  Both write the
// button's line and the closing line that names it.
TEST(DialogWindow, EveryControlKindEndedWithOkOrCancelStoresItsValuesAndWritesTwoLines) {
    struct Case {
        uint32_t button;
        tStatus answer;
        const char *logName;
        const char *buttonLine;
        const char *closingTag;
    } cases[] = {
        {IDOK, RC_OK, "dialog_every_ok", "Dialog_Every Control<1990>:PushButton OK<1>", "<OK>"},
        {IDCANCEL, RC_FAIL, "dialog_every_cancel", "Dialog_Every Control<1990>:PushButton Cancel<2>", "<Cancel>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.closingTag);
        test::cHiddenTop top(u"DialogTop");
        top.Open();
        test::LogCapture log(c.logName);
        sValues v;
        sRun run;
        run.finalButton = c.button;
        EXPECT_EQ(RunEveryControl(top, v, run), c.answer);
        ExpectStored(v);
        ExpectEvents(run, c.button);
        EXPECT_TRUE(run.painted);
        EXPECT_TRUE(run.paintHadContext);
        std::vector<std::string> lines = DialogLines(log.Text());
        ASSERT_EQ(lines.size(), 2u) << log.Text();
        EXPECT_EQ(lines[0], c.buttonLine);
        ExpectClosingLine(lines[1], c.closingTag);
    }
}

// No timer or handler is set up here, so Open must return by itself.
TEST(DialogWindow, AMissingTemplateAnswersFailure) {
    test::cHiddenTop top(u"DialogTop");
    top.Open();
    cDialogBox *dialog = top.NewDialogBox(1991, 0);
    EXPECT_EQ(dialog->Open(), RC_FAIL);
    delete dialog;
}

// ---- Translate mode ---------------------------------------------------------

struct sTranslateRun {
    // 0 waits for the editor, 1 waits for it to close, 2 is done.
    int phase = 0;
    HWND dialog = nullptr;
    std::u16string titleAfter, labelAfter;
    // Both start opposite to the expected result, so the checks fail if the editor was never
    // examined.
    bool itemFieldEnabled = false, hintFieldEnabled = true;
};
sTranslateRun *gTranslate;

// Returning FALSE ends the enumeration at the first match. Nothing is written without a match, so
// the caller must start from a null handle.
BOOL CALLBACK FindEditor(HWND window, LPARAM found) {
    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    if (std::wstring(title) == L"Translate Dialog Item") {
        *reinterpret_cast<HWND *>(found) = window;
        return FALSE;
    }
    return TRUE;
}

std::u16string WindowText(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return U(text);
}

// Plays the translator: fills the editor when it is up and accepts it; once
// it has gone, leaves translate mode and cancels the dialog.
void CALLBACK Translator(HWND, UINT, UINT_PTR timer, DWORD) {
    sTranslateRun &t = *gTranslate;
    HWND editor = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindEditor, reinterpret_cast<LPARAM>(&editor));
    if (t.phase == 0 && editor) {
        t.itemFieldEnabled = IsWindowEnabled(GetDlgItem(editor, 102)) != 0;
        t.hintFieldEnabled = IsWindowEnabled(GetDlgItem(editor, 103)) != 0;
        SetDlgItemTextW(editor, 101, L"Jede Art");
        SetDlgItemTextW(editor, 102, L"Schritte");
        PostMessageW(GetDlgItem(editor, IDOK), BM_CLICK, 0, 0);
        // Later ticks may still find the editor closing; the new phase stops them from filling and
        // accepting it again.
        t.phase = 1;
    } else if (t.phase == 1 && !editor) {
        // The texts must be read before Cancel destroys the window.
        t.titleAfter = WindowText(t.dialog);
        t.labelAfter = WindowText(GetDlgItem(t.dialog, int(kLabel)));
        // Has to precede the click on Cancel, which in translate mode would open the editor
        // instead of ending the dialog.
        gOpSys->SetTranslateMode(false);
        PostMessageW(GetDlgItem(t.dialog, IDCANCEL), BM_CLICK, 0, 0);
        KillTimer(nullptr, timer);
        t.phase = 2;
    }
}

// Control 103 is the only one this test creates, so its init event is the cue to start.
int32_t ClickTheLabel(uint32_t id, int32_t code, cMessageDvcBase *dialog, uint32_t) {
    if (code == kDialogEventClose) return RC_OK;
    if (code != kDialogEventInit || id != 103) return RC_FAIL;
    HWND window = dialog->GetWindowHandle();
    gTranslate->dialog = window;
    RECT label{};
    GetWindowRect(GetDlgItem(window, int(kLabel)), &label);
    POINT middle{(label.left + label.right) / 2, (label.top + label.bottom) / 2};
    // The rectangle is in screen coordinates but the mouse message carries client ones: a middle
    // at x 250 with the client area starting at 150 becomes 100.
    ScreenToClient(window, &middle);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(middle.x, middle.y));
    SetTimer(nullptr, 0, 50, Translator);
    return RC_FAIL;
}

TEST(DialogWindow, InTranslateModeAClickOnALabelOpensTheEditorWhoseOkWritesTheKeys) {
    test::cHiddenTop top(u"DialogTop");
    top.Open();
    sTranslateRun run;
    gTranslate = &run;
    int32_t choice = 0;
    gOpSys->SetTranslateMode(true);
    cDialogBox *dialog = top.NewDialogBox(kTemplate, 0);
    dialog->NewRadioButton(103, &choice, 0);
    dialog->SetEventHandler(ClickTheLabel, 0);
    tStatus result = dialog->Open();
    delete dialog;
    // Repeated in case the dialog ended before Translator got that far, so that the mode does not
    // leak into later tests.
    gOpSys->SetTranslateMode(false);

    cOpSysBase::cTranslateFile &file = gOpSys->GetTranslateFile();
    // GetValue may answer null, from which a string cannot be built. The texts are copied before
    // the keys are reset below, so the checks can run after the cleanup.
    std::u16string title = file.GetValue(u"Dialog_1990_text") ? file.GetValue(u"Dialog_1990_text") : u"";
    std::u16string label = file.GetValue(u"Dialog_1990/107_text") ? file.GetValue(u"Dialog_1990/107_text") : u"";
    bool hint = file.GetValue(u"Dialog_1990/107_hint") != nullptr;
    file.SetOrRemove(u"Dialog_1990_text", u"");
    file.SetOrRemove(u"Dialog_1990/107_text", u"");

    EXPECT_EQ(result, RC_FAIL);
    EXPECT_EQ(run.phase, 2);
    EXPECT_TRUE(run.itemFieldEnabled);
    EXPECT_FALSE(run.hintFieldEnabled);  // a label has no hint to edit
    EXPECT_EQ(run.titleAfter, u"Jede Art");
    EXPECT_EQ(run.labelAfter, u"Schritte");
    EXPECT_EQ(title, u"Jede Art");
    EXPECT_EQ(label, u"Schritte");
    EXPECT_FALSE(hint);
}

}  // namespace
