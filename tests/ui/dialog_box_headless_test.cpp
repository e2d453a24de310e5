// Dialogs and controls without a window system: the controls' item states
// stand for their windows and a script plays the user while a dialog is
// "open".  List paging, each kind's showing and storing, the OK and Cancel
// protocol with its log lines, and the translate-mode editor.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/string_array.h"
#include "foundation/text_util.h"
#include "platform/op_sys_base.h"
#include "platform/translate_file.h"
#include "tests/support/log_capture.h"
#include "ui/button_controls.h"
#include "ui/dialog_box.h"
#include "ui/list_controls.h"
#include "ui/scroll_controls.h"
#include "ui/status_bar.h"
#include "ui/text_controls.h"
#include "ui/view_port_top.h"
#include "tests/support/dialog_script.h"
#include "tests/test_support.h"
#include "tests/ui/send_message.h"

namespace {

using test::S;

using test::Send;

// Packs a command message's first word: control id in the low 16 bits, notification code above it.
// CommandWord(101, 1) is 0x10065. An id wider than 16 bits would spill into the code. Code 0 is a
// button click, code 1 a changed list selection.
uint32_t CommandWord(uint32_t id, uint32_t code) { return code << 16 | id; }

// A window that owns controls and brings them up, as a viewport would.
struct sWindow {
    cMessageDvc window{nullptr, 0, 0, u"Win", 0};
    // Call it after the controls and their buddies are set up: opening shows the bound variables
    // and sends a scroll bar's start value to its buddy.
    void Up() { window.InitControls(); }
};

// Forty entries "E0" ... "E39".
struct sEntries {
    // Both digits are written, so entry 7 reads "E07" and entry 36 "E36".
    sEntries() {
        for (int i = 0; i < 40; ++i) texts.push_back(u"E" + std::u16string(1, u'0' + i / 10) + std::u16string(1, u'0' + i % 10));
        // Taken only once every text is in place: a growing vector moves its strings, and a short
        // string keeps its characters inside itself, so earlier pointers would dangle.
        for (auto &t : texts) pointers.push_back(t.c_str());
        // The list gets no count; this null marks the end of the entries.
        pointers.push_back(nullptr);
    }
    std::vector<std::u16string> texts;
    // Points into texts. A copied sEntries would still point at the strings of the one it was
    // copied from, so tests pass it by reference.
    std::vector<const char16_t *> pointers;
};

// Both ends are included: Range(e, 16, 23) gives eight texts. The last index must be below 40.
std::vector<std::u16string> Range(const sEntries &e, int first, int last) {
    std::vector<std::u16string> out;
    for (int i = first; i <= last; ++i) out.push_back(e.texts[size_t(i)]);
    return out;
}

// ---- Lists ------------------------------------------------------------------

TEST(ListPaging, ThePageOfTheSelectionIsShownWithItsEntrySelected) {
    sEntries entries;
    struct sCase {
        // 0 means no paging: the whole list is shown and the row equals the selection.
        int32_t pageSize;
        int32_t selection;
        int32_t firstShown;
        int32_t lastShown;  // -1: nothing shown
        int32_t selectedRow;
    };
    // The page is selection / pageSize and the row is the remainder. For {8, 19}, 19 / 8 is page
    // 2, which starts at 16, and the row is 3. For {16, 33}, page 2 would run from 32 to 47 but
    // ends with the entries at 39, and the row is 1.
    const sCase cases[] = {
        {8, 19, 16, 23, 3},  {0, 5, 0, 39, 5},     {8, 36, 32, 39, 4},
        {10, 39, 30, 39, 9}, {16, 33, 32, 39, 1},  {8, 0, 0, 7, 0},
        // No selection on a paged list: its page lies past the entries.
        {8, kNoSelection, 0, -1, -1}, {0, kNoSelection, 0, 39, -1},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.pageSize) + "/" + std::to_string(c.selection));
        sWindow w;
        // The list works on the address it is given, so each case needs a variable of its own;
        // afterwards it is compared with the untouched case value.
        int32_t selection = c.selection;
        cListBox *list = w.window.NewListBox(101, entries.pointers.data(), &selection, c.pageSize);
        w.Up();
        std::vector<std::u16string> shown = c.lastShown < 0 ? std::vector<std::u16string>{}
                                                            : Range(entries, c.firstShown, c.lastShown);
        EXPECT_EQ(list->Item().entries, shown);
        EXPECT_EQ(list->Item().selection, c.selectedRow);
        EXPECT_EQ(selection, c.selection);  // showing never stores
    }
}

TEST(ListPaging, AListEmptiedSinceItWasShownShowsNoEntries) {
    static const char16_t *const kSets[] = {u"Rock kit", u"Latin", nullptr};
    cStringArray sets(kSets);
    sWindow w;
    int32_t selection = 1;
    cListBox *list = w.window.NewListBoxFromList(101, &sets, &selection, 0);
    w.Up();
    EXPECT_EQ(list->Item().entries, (std::vector<std::u16string>{u"Rock kit", u"Latin"}));
    sets.clear();
    // A list keeps the entries it has loaded; without this mark the next PrepareDraw would go on
    // showing the old ones.
    list->MarkEntriesChanged();
    list->PrepareDraw();
    EXPECT_TRUE(list->Item().entries.empty());
    // Filled again, it shows the new entries.
    sets.Add(u"Orchestra");
    // Only one entry is left, so the former index 1 would lie past the end.
    selection = 0;
    list->MarkEntriesChanged();
    list->PrepareDraw();
    EXPECT_EQ(list->Item().entries, std::vector<std::u16string>{u"Orchestra"});
}

TEST(ListPaging, ABuddyTurnsThePageAndSelectsItsFirstEntry) {
    sEntries entries;
    sWindow w;
    // The two start values disagree on the row: page 2 begins at 16 while the selection is 19.
    // Bringing the window up settles it in favour of the pager.
    int32_t selection = 19, page = 2;
    cListBox *list = w.window.NewListBox(101, entries.pointers.data(), &selection, 8);
    // Forty entries at eight a page make pages 0 to 4.
    cHorzScroll *pager = w.window.NewHorzScroll(102, &page, 0, 4);
    w.window.SetControlBuddy(101, 102);
    w.Up();
    // The pager tells its start value: page 2 and its first entry.
    EXPECT_EQ(selection, 16);
    EXPECT_EQ(list->Item().entries, Range(entries, 16, 23));
    EXPECT_EQ(list->Item().selection, 0);

    // The answer is the selection before the change. Page 3 then selects entry 3 * 8 = 24.
    EXPECT_EQ(list->OnBuddyValue(3), 16);
    EXPECT_EQ(selection, 24);
    EXPECT_EQ(list->GetFirstShown(), 24);
    EXPECT_EQ(list->Item().entries, Range(entries, 24, 31));
    EXPECT_EQ(list->Item().selection, 0);

    // The pager's own step reaches the list through the buddy.
    Send(w.window, kMsgHScroll, 4 | 4u << 16 /* thumb at 4 */, reinterpret_cast<tLParam>(pager->GetWindowHandle()));
    // The scroll word holds the thumb code 4 in its low half and the new position 4 in its high
    // half. The pager stores the page and hands it to the list, which selects 4 * 8 = 32.
    EXPECT_EQ(page, 4);
    EXPECT_EQ(selection, 32);
    EXPECT_EQ(list->Item().entries, Range(entries, 32, 39));

    // A click on the fifth row of that page stores 36.
    list->Item().selection = 4;
    // Row 4 of the page that starts at 32 is entry 32 + 4 = 36.
    Send(w.window, kMsgCommand, CommandWord(101, 1));
    EXPECT_EQ(selection, 36);
    EXPECT_EQ(S(list->GetValueText()), u"E36");
}

TEST(ListPaging, WithoutPagesTheBuddySelectsTheEntry) {
    sEntries entries;
    sWindow w;
    int32_t selection = 0;
    cListBox *list = w.window.NewListBox(101, entries.pointers.data(), &selection, 0);
    w.Up();
    // With page size 0 the buddy's value is the entry index itself, not a page number; the answer
    // is again the previous selection.
    EXPECT_EQ(list->OnBuddyValue(12), 0);
    EXPECT_EQ(selection, 12);
    EXPECT_EQ(list->Item().selection, 12);
    EXPECT_EQ(list->Item().entries.size(), 40u);
}

TEST(ListControls, TheListLoadsOnceAndTheComboBoxAtEveryShowing) {
    static const char16_t *const kFirst[] = {u"a", u"b", nullptr};
    static const char16_t *const kSecond[] = {u"x", u"y", u"z", nullptr};
    // Both controls get the address of this pointer, so pointing it at another table changes the
    // source of both without touching either control.
    const char16_t *const *current = kFirst;
    sWindow w;
    int32_t s1 = 1, s2 = 1;
    cListBox *list = w.window.NewListBoxIndirect(101, &current, &s1, 0);
    cComboBox *combo = w.window.NewComboBoxIndirect(102, &current, &s2, 0);
    w.Up();
    EXPECT_EQ(list->Item().entries, (std::vector<std::u16string>{u"a", u"b"}));
    current = kSecond;
    // This showing makes the combo box read the table again, while the list keeps its rows until
    // its entries are marked as changed.
    w.window.PrepareDraw();
    EXPECT_EQ(list->Item().entries, (std::vector<std::u16string>{u"a", u"b"}));
    EXPECT_EQ(combo->Item().entries, (std::vector<std::u16string>{u"x", u"y", u"z"}));
    EXPECT_EQ(S(list->GetValueText()), u"y");  // the entries as they stand now
}

TEST(ListControls, AListWithoutEntriesShowsNothingAndKeepsItsSelection) {
    static const char16_t *const kNone[] = {nullptr};
    cStringArray empty;
    sWindow w;
    // Index 4 has no entry to stand for. Showing must select no row and leave the variable alone,
    // or a selection would be lost whenever its list is empty for a while.
    int32_t s1 = 4, s2 = 4;
    cListBox *list = w.window.NewListBoxFromList(101, &empty, &s1, 0);
    cComboBox *combo = w.window.NewComboBox(102, kNone, &s2, 0);
    w.Up();
    EXPECT_TRUE(list->Item().entries.empty());
    EXPECT_EQ(list->Item().selection, -1);
    EXPECT_EQ(s1, 4);
    EXPECT_EQ(S(combo->GetValueText()), u"");
}

TEST(ListControls, AComboBoxWithNoEntryChosenKeepsItsSelectionAndAnswersItsText) {
    static const char16_t *const kEntries[] = {u"Piano", u"Organ", nullptr};
    sWindow w;
    int32_t selection = 1;
    cComboBox *combo = w.window.NewComboBox(101, kEntries, &selection, 0);
    w.Up();
    EXPECT_EQ(combo->Item().selection, 1);
    // No chosen row plus a typed text is the state of a combo box the user has written into.
    // Storing it leaves the index at 1, and the value text comes from the typed characters, cut
    // from 90 to 78.
    combo->Item().selection = -1;
    combo->Item().text = std::u16string(90, u'q');
    combo->ReleaseDraw();
    EXPECT_EQ(selection, 1);
    EXPECT_TRUE(combo->IsEdited());
    EXPECT_EQ(S(combo->GetValueText()), std::u16string(78, u'q'));
    // Choosing an entry clears the edited text.
    combo->Item().selection = 0;
    // Notification 1 reports a chosen row: its index is stored and the typed text no longer
    // counts.
    Send(w.window, kMsgCommand, CommandWord(101, 1));
    EXPECT_FALSE(combo->IsEdited());
    EXPECT_EQ(selection, 0);
    EXPECT_EQ(S(combo->GetValueText()), u"Piano");
}

// ---- Buttons, texts and scroll bars -----------------------------------------

std::vector<std::string> *gEvents;
// Notes each event as "id:code" in the vector gEvents points to, so a test must set that pointer
// before it installs this handler.
int32_t RecordEvent(uint32_t id, int32_t code, cMessageDvcBase *, uint32_t) {
    gEvents->push_back(std::to_string(id) + ":" + std::to_string(code));
    return RC_OK;
}

TEST(ButtonControls, RadioButtonsShareOneVariableAndTheLogMarksTheChosenOne) {
    std::vector<std::string> events;
    gEvents = &events;
    test::LogCapture log("radio_log");
    gOpSys->Log().SetCount(0);
    sWindow w;
    int32_t choice = 0;
    // The last argument is the value a button stands for: choice holds 0, 101 or 102, and the
    // button whose value equals it is the checked one.
    cRadioButton *a = w.window.NewRadioButton(103, &choice, 0);
    cRadioButton *b = w.window.NewRadioButton(104, &choice, 101);
    cRadioButton *c = w.window.NewRadioButton(105, &choice, 102);
    w.Up();
    // Installed after Up(), so whatever the opening itself reports cannot mix with the events of
    // the messages below.
    w.window.SetEventHandler(RecordEvent, 0);
    EXPECT_EQ(a->Item().checked, 1u);
    Send(w.window, kMsgCommand, CommandWord(104, 0));
    EXPECT_EQ(choice, 101);
    EXPECT_EQ(events, (std::vector<std::string>{"104:0"}));
    Send(w.window, kMsgCommand, CommandWord(105, 5));  // not a click
    EXPECT_EQ(choice, 101);
    // A click changes the shared variable; the marks of the other buttons follow when they are
    // shown again.
    w.window.PrepareDraw();
    EXPECT_EQ(a->Item().checked, 0u);
    EXPECT_EQ(b->Item().checked, 1u);
    // The log gives 1 for the chosen button and 0 for the others, not the value 101 the button
    // stands for.
    for (cRadioButton *button : {a, b, c}) button->LogState();
    EXPECT_EQ(log.Text(), "Radiobutton<103>=0,Radiobutton<104>=1,Radiobutton<105>=0");
}

TEST(ButtonControls, ACheckBoxTogglesItsMaskBitsOnly) {
    test::LogCapture log("check_log");
    gOpSys->Log().SetCount(0);
    sWindow w;
    // Bits 1 and 4 are set and the box owns only mask 4. It reads as checked, its value is 1, its
    // log entry gives the masked bits, 4, and a click leaves 5 - 4 = 1.
    int32_t flags = 5;
    cCheckBox *box = w.window.NewCheckBox(106, &flags, 4);
    w.Up();
    EXPECT_EQ(box->GetValueInt(), 1);
    EXPECT_EQ(box->Item().checked, 1u);
    box->LogState();
    EXPECT_EQ(log.Text(), "Checkbox<106>=4");
    Send(w.window, kMsgCommand, CommandWord(106, 0));
    EXPECT_EQ(flags, 1);
    // With logging off, LogState answers failure and adds nothing, so the text stays as it was.
    box->SetLogEnabled(0);
    EXPECT_EQ(box->LogState(), RC_FAIL);
    EXPECT_EQ(log.Text(), "Checkbox<106>=4");
}

TEST(ScrollControls, PageStepsAreClampedAndTheLogShowsThePosition) {
    std::vector<std::string> events;
    gEvents = &events;
    sWindow w;
    int32_t steps = 0;
    std::u16string shown;
    cStaticText *label = w.window.NewStaticText(101, &shown, 1);
    // The bar counts from zero while the variable keeps its own range: position = value + 12, so
    // the value 0 sits at 12 of 24.
    cHorzScroll *bar = w.window.NewHorzScroll(102, &steps, -12, 12);
    w.window.SetControlBuddy(101, 102);
    w.Up();
    w.window.SetEventHandler(RecordEvent, 0);
    EXPECT_EQ(shown, u"0");  // the buddy shows the start value
    EXPECT_EQ(bar->Item().rangeMax, 24);
    EXPECT_EQ(bar->Item().position, 12);
    // A scroll message names its bar by the window handle in the second parameter; a bar takes
    // only messages that carry its own.
    auto self = reinterpret_cast<tLParam>(bar->GetWindowHandle());
    struct sStep {
        // The scroll code is in the low half; for the thumb codes 4 and 5 the new position is in
        // the high half.
        uint32_t code;
        int32_t position;
    };
    // A page step is 6 and a line step 1: from 12 the bar goes to 18, then 24, where another page
    // step stays. One line back gives 23, one page back 17. Thumb position 40 is cut to 24, and
    // code 8 moves nothing. The last page steps run down to 0 and stay there.
    const sStep steps3[] = {{3, 18}, {3, 24}, {3, 24}, {0, 23}, {2, 17}, {4 | (2u << 16), 2}, {5 | (40u << 16), 24},
                            {8, 24},  {2, 18}, {2, 12}, {2, 6}, {2, 0}, {2, 0}};
    for (const sStep &s : steps3) {
        SCOPED_TRACE(s.code);
        EXPECT_EQ(Send(w.window, kMsgHScroll, s.code, self), RC_OK);
        EXPECT_EQ(bar->GetPosition(), s.position);
        EXPECT_EQ(steps, s.position - 12);
        EXPECT_EQ(bar->Item().position, s.position);
        EXPECT_EQ(label->GetText(), FromUtf8(std::to_string(s.position - 12)));
    }
    EXPECT_EQ(events.front(), "102:3");
    // Each message reports one event, also those that leave the position where it was.
    EXPECT_EQ(events.size(), std::size(steps3));
    // Another bar's message and a vertical one are not this bar's.
    sWinMessage windowBar(kMsgHScroll, 1, 0);
    EXPECT_EQ(bar->OnMessage(kMsgHScroll, windowBar), MSG_NOT_HANDLED);
    sWinMessage vertical(kMsgVScroll, 1, self);
    // The handle is the right one here, but a horizontal bar does not take a vertical message.
    EXPECT_EQ(bar->OnMessage(kMsgVScroll, vertical), MSG_NOT_HANDLED);

    test::LogCapture log("scroll_log");
    gOpSys->Log().SetCount(0);
    // Changing the variable moves nothing until the next showing. The log then gives the position,
    // 12 + 12 = 24, not the value 12.
    steps = 12;
    bar->PrepareDraw();
    bar->LogState();
    EXPECT_EQ(log.Text(), "Scroller<102>=24");
    bar->SetEnabled(0);
    EXPECT_FALSE(bar->Item().arrowsEnabled);
}

TEST(TextControls, ATextInputStoresAtMostItsMaximumLength) {
    sWindow w;
    std::u16string text = u"start";
    cTextInput *field = w.window.NewTextInput(101, &text, 50);
    w.Up();
    EXPECT_EQ(field->Item().text, u"start");
    field->Item().text = std::u16string(60, u'x');
    // Storing cuts the 60 typed characters to the field's maximum of 50.
    w.window.ReleaseDraw();
    EXPECT_EQ(text, std::u16string(50, u'x'));
    // Answers the text held until now and puts the new one into the field.
    EXPECT_EQ(S(field->SetValueText(u"new")), std::u16string(50, u'x'));
    EXPECT_EQ(field->Item().text, u"new");
}

TEST(TextControls, AnEmptyLabelTakesTheTemplateTextWhenItOpens) {
    sWindow w;
    std::u16string empty, given = u"Given";
    cStaticText *fromTemplate = w.window.NewStaticText(101, &empty, 1);
    cStaticText *fromProgram = w.window.NewStaticText(102, &given, 1);
    // Stands for the text the dialog template gives the item, so it has to be there before the
    // window comes up. An empty variable takes it over; a filled one replaces it.
    fromTemplate->Item().text = u"Template text";
    fromProgram->Item().text = u"Template text";
    w.Up();
    EXPECT_EQ(empty, u"Template text");
    EXPECT_EQ(given, u"Given");
    EXPECT_EQ(fromProgram->Item().text, u"Given");
}

// ---- The dialog protocol ----------------------------------------------------

struct sDialogRun {
    std::vector<std::string> events;
    // Journal's answer when the dialog asks whether it may close: RC_OK agrees, while -1 in the
    // veto case keeps it open.
    int32_t closeAnswer = RC_OK;
};
sDialogRun *gDialogRun;
// Journal records every event but decides only the close question. Its RC_FAIL to other events
// stops nothing: a click on a radio button still stores its value.
int32_t Journal(uint32_t id, int32_t code, cMessageDvcBase *, uint32_t) {
    gDialogRun->events.push_back(std::to_string(id) + ":" + std::to_string(code));
    return code == kDialogEventClose ? gDialogRun->closeAnswer : RC_FAIL;
}

TEST(Dialog, WithoutAScriptNothingOpensAndNothingIsStored) {
    // With no script there is nobody to play the user, so Open fails before any control is opened.
    test::ScriptScope none(nullptr);
    cDialogBox dialog(nullptr, 1005, 0);
    std::u16string text = u"kept";
    cTextInput *field = dialog.NewTextInput(101, &text, 10);
    EXPECT_EQ(dialog.Open(), RC_FAIL);
    EXPECT_LE(field->IsOpen(), 0);
    EXPECT_EQ(text, u"kept");
}

TEST(Dialog, OkWritesThePressLineAndTheClosingLineAfterTheHandlerIsAsked) {
    sDialogRun run;
    gDialogRun = &run;
    test::LogCapture log("dialog_ok");
    int32_t choice = 0, flags = 5;
    // Runs while Open is under way. An ordinary button leaves the end code at 0; OK sets it to 1,
    // which lets Open return.
    test::ScriptScope script([](cDialogBox &d) {
        d.Command(104);
        EXPECT_EQ(d.GetEndCode(), 0);
        EXPECT_EQ(d.Command(1), RC_OK);
    });
    cDialogBox dialog(nullptr, 1005, 1053);
    dialog.SetTemplateTitle(u"Transpose");
    dialog.NewRadioButton(103, &choice, 0);
    dialog.NewRadioButton(104, &choice, 101);
    dialog.NewCheckBox(106, &flags, 4);
    dialog.NewPushButton(1)->Item().text = u"OK";
    dialog.SetEventHandler(Journal, 0);
    EXPECT_EQ(dialog.Open(), RC_OK);
    EXPECT_EQ(dialog.GetEndCode(), 1);
    EXPECT_EQ(choice, 101);
    // Opening reports 1028 for each control in the order they were made. Then come the two clicks,
    // and last the dialog's own close question, 1005:1030.
    EXPECT_EQ(run.events, (std::vector<std::string>{"103:1028", "104:1028", "106:1028", "1:1028", "104:0", "1:0",
                                                    "1005:1030"}));
    // The press of OK gets a line of its own. The closing line lists the states of the controls in
    // their order and ends with the button that closed the dialog; the push button has no entry
    // there.
    EXPECT_EQ(log.Text(),
              "Dialog_Transpose<1005>:PushButton OK<1>\r\n"
              "Dialog_Transpose<1005>:Radiobutton<103>=0,Radiobutton<104>=1,Checkbox<106>=4<OK>\r\n");
}

TEST(Dialog, CancelAnswersFailureYetStoresEveryValue) {
    test::LogCapture log("dialog_cancel");
    test::ScriptScope script([](cDialogBox &d) {
        // The script changes only what the items show; the variables get these values when the
        // dialog closes.
        static_cast<cGuiControl *>(d.FindControl(101))->Item().text = u"typed";
        static_cast<cGuiControl *>(d.FindControl(102))->Item().selection = 2;
        d.Command(2);
    });
    static const char16_t *const kEntries[] = {u"a", u"b", u"c", nullptr};
    std::u16string text = u"old";
    int32_t selection = 0;
    cDialogBox dialog(nullptr, 1005, 0);
    dialog.SetTemplateTitle(u"T");
    dialog.NewTextInput(101, &text, 20);
    dialog.NewListBox(102, kEntries, &selection, 0);
    // A failure answer does not mean unchanged variables: a caller that wants the old values back
    // after Cancel has to keep them itself.
    EXPECT_EQ(dialog.Open(), RC_FAIL);
    EXPECT_EQ(dialog.GetEndCode(), 2);
    EXPECT_EQ(text, u"typed");
    EXPECT_EQ(selection, 2);
    EXPECT_EQ(log.Text(), "Dialog_T<1005>:Text<101>='typed',none,ListBox<102>=2<Cancel>\r\n");
}

TEST(Dialog, TheHandlerTheBusyFlagAndNonClicksKeepTheDialogOpen) {
    struct sCase {
        const char *name;
        bool handler;
        int32_t closeAnswer;
        uint32_t busy;
        uint32_t notification;
        // Holds for OK and Cancel alike: a click that is refused answers RC_FAIL and leaves the
        // end code at 0.
        bool closes;
    };
    const sCase cases[] = {
        {"no handler", false, RC_OK, 0, 0, true},   {"handler agrees", true, RC_OK, 0, 0, true},
        {"handler vetoes", true, -1, 0, 0, false},  {"busy", false, RC_OK, 1, 0, false},
        {"not a click", false, RC_OK, 0, 1, false},
    };
    for (const sCase &c : cases) {
        for (uint32_t command : {1u, 2u}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(command));
            sDialogRun run;
            run.closeAnswer = c.closeAnswer;
            gDialogRun = &run;
            // The script captures nothing, so its inputs and results travel through statics that
            // are set anew before each Open.
            static uint32_t sCommand, sNotification;
            static tStatus sResult;
            static int32_t sEndCode;
            sCommand = command;
            sNotification = c.notification;
            test::ScriptScope script([](cDialogBox &d) {
                sResult = d.Command(sCommand, sNotification);
                sEndCode = d.GetEndCode();
            });
            int32_t value = 0;
            cDialogBox dialog(nullptr, 1005, 0);
            dialog.NewRadioButton(103, &value, 7);
            if (c.handler) dialog.SetEventHandler(Journal, 0);
            dialog.SetBusy(c.busy);
            tStatus opened = dialog.Open();
            EXPECT_EQ(sResult, c.closes ? RC_OK : RC_FAIL);
            EXPECT_EQ(sEndCode, c.closes ? int32_t(command) : 0);
            // Even after a refused OK, Open answers failure: the script has ended and the dialog
            // was never closed with code 1.
            EXPECT_EQ(opened, c.closes && command == 1 ? RC_OK : RC_FAIL);
            if (c.handler && c.notification == 0) {
                // The handler is asked about closing also when it vetoes, so the question is its
                // last event in both cases.
                EXPECT_EQ(run.events.back(), "1005:1030");
            }
        }
    }
}

TEST(Dialog, SetBusyAndGetDataAnswerTheirWords) {
    cDialogBox dialog(nullptr, 1005, 0);
    EXPECT_EQ(dialog.GetData(), 0u);
    // SetBusy answers the word it replaces: 0 first, then the 1 just set.
    EXPECT_EQ(dialog.SetBusy(1), 0u);
    EXPECT_EQ(dialog.SetBusy(0), 1u);
    // 0x10001 is control 1 with notification 1, the same id as the click but not a click.
    sWinMessage click(kMsgCommand, 1, 0), other(kMsgCommand, 0x10001, 0);
    EXPECT_EQ(dialog.AcceptClick(click), RC_OK);
    EXPECT_EQ(dialog.AcceptClick(other), RC_FAIL);
}

TEST(Dialog, TitleAndControlTextsComeFromTheLanguageFile) {
    // The title's key is built from the template id and a control's from template and item id. The
    // label 0x686D goes by 109, its low byte, and OK has a key under ALL instead of one under this
    // dialog's id.
    cOpSysBase::cTranslateFile &file = gOpSys->GetTranslateFile();
    file.SetOrRemove(u"Dialog_1005_text", u"Transponieren");
    file.SetOrRemove(u"Dialog_1005/109_text", u"Schritte");
    file.SetOrRemove(u"Dialog_1005/103_hint", u"Nach oben");
    file.SetOrRemove(u"Dialog_ALL/OK_text", u"Gut");
    static std::u16string title, label, hint, ok;
    test::ScriptScope script([](cDialogBox &d) {
        title = S(d.GetWindowTitle());
        label = S(d.FindControl(0x686D)->GetWindowTitle());
        hint = S(d.FindControl(103)->GetHint());
        ok = S(d.FindControl(1)->GetWindowTitle());
        d.Command(2);
    });
    int32_t value = 0;
    cDialogBox dialog(nullptr, 1005, 0);
    dialog.SetTemplateTitle(u"Transpose");
    dialog.NewRadioButton(103, &value, 1)->SetHint(u"Up");
    dialog.NewStaticText(0x686D, nullptr, 0)->Item().text = u"Steps";
    dialog.NewPushButton(1)->Item().text = u"OK";
    dialog.Open();
    // The language file belongs to gOpSys and outlives this test; entries left in it would
    // translate the dialogs of later tests.
    for (const char16_t *key : {u"Dialog_1005_text", u"Dialog_1005/109_text", u"Dialog_1005/103_hint",
                                u"Dialog_ALL/OK_text"})
        file.SetOrRemove(key, u"");
    EXPECT_EQ(title, u"Transponieren");
    EXPECT_EQ(label, u"Schritte");
    EXPECT_EQ(hint, u"Nach oben");
    EXPECT_EQ(ok, u"Gut");
}

// A window whose status bar shows the hints of a dialog it owns.
class cWindowWithBar : public cMessageDvc {
public:
    cWindowWithBar() : cMessageDvc(nullptr, 0, 0, u"Owner", 0) {
        bar = new cStatusBar(this, 0);
        bar->AppendPart(200, 0, 1);
        ReplaceStatusBar(bar);
    }
    // Lets the script read the help text straight from the bar the dialog writes to.
    cStatusBar *bar;
};

TEST(Dialog, TheHintOfTheControlUnderTheMouseGoesToTheOwnersStatusBar) {
    static cWindowWithBar *owner;
    static std::vector<std::u16string> shown;
    cWindowWithBar window;
    owner = &window;
    // The static vector outlives the test body, so a repeated run would otherwise find the former
    // hints in it.
    shown.clear();
    test::ScriptScope script([](cDialogBox &d) {
        // The two items cover y 10 to 22 and 30 to 42. Of the mouse positions below, 15 hits the
        // first, 33 the second and 80 neither, which clears the hint.
        d.FindControl(103)->DeviceRect() = cRectangl(10, 10, 60, 12);
        d.FindControl(104)->DeviceRect() = cRectangl(10, 30, 60, 12);
        for (int32_t y : {15, 33, 80}) {
            // The position is packed with y in the high half and x, here 20, in the low half.
            sWinMessage move(kMsgMouseMove, 0, tLParam(y << 16 | 20));
            d.OnMessage(kMsgMouseMove, move);
            shown.emplace_back(S(owner->bar->GetHelpText()));
        }
        // A control's own mouse step, relative to its dialog.
        sWinMessage move(kMsgMouseMove, 0, 0);
        d.FindControl(103)->OnMouseMove(12, 12, move);
        shown.emplace_back(S(owner->bar->GetHelpText()));
        d.Command(2);
    });
    int32_t choice = 0;
    cDialogBox dialog(&window, 1005, 0);
    dialog.NewRadioButton(103, &choice, 0)->SetHint(u"Down");
    dialog.NewRadioButton(104, &choice, 1)->SetHint(u"Up");
    dialog.Open();
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"Down", u"Up", u"", u"Down"}));
}

// ---- Translate mode ---------------------------------------------------------

// What the editor showed each time it opened.
struct sEditorView {
    std::u16string title, item, hint;
    // Whether the editor let the user change the text and the hint; a disabled field marks a part
    // that cannot be translated for that control.
    bool itemEnabled = false, hintEnabled = false;
};

class TranslateMode : public testing::Test {
protected:
    void SetUp() override {
        // Remembered before the test's own main window is made, so that TearDown can put it back.
        previousMain = gOpSys->GetMainWindow();
        main = std::make_unique<cViewPortTop>(0, u"Pelmora");
        gOpSys->SetTranslateMode(true);
        editors.clear();
    }
    void TearDown() override {
        gOpSys->SetTranslateMode(false);
        // The window goes first and the former main window is set after it, so later tests find
        // what SetUp found.
        main.reset();
        gOpSys->SetMainWindow(previousMain);
        cOpSysBase::cTranslateFile &file = gOpSys->GetTranslateFile();
        // The list also names keys that the tests expect to be absent, so a failed run leaves
        // nothing behind either.
        for (const char16_t *key : {u"Dialog_1005_text", u"Dialog_1005/109_text", u"Dialog_1005/109_hint",
                                    u"Dialog_1005/103_hint", u"Dialog_1005/103_text", u"Dialog_ALL/CANCEL_text",
                                    u"Dialog_ALL/CANCEL_hint"})
            file.SetOrRemove(key, u"");
    }

    // The editor's part: remember what it shows, type the new texts, OK.
    static void PlayEditor(cDialogBox &editor) {
        // The editor's fields are 101 for the dialog's title, 102 for the control's text and 103
        // for its hint. They are read before anything is typed, so the view holds what the editor
        // offered.
        sEditorView view;
        cGuiControl *title = editor.FindControl(101), *item = editor.FindControl(102), *hint = editor.FindControl(103);
        view.title = title->Item().text;
        view.item = item->Item().text;
        view.hint = hint->Item().text;
        view.itemEnabled = item->IsEnabled() != 0;
        view.hintEnabled = hint->IsEnabled() != 0;
        editors.push_back(view);
        title->Item().text = u"Transponieren";
        // Only enabled fields are typed into, as a user could; a disabled one keeps its text and
        // must not produce a key.
        if (view.itemEnabled) item->Item().text = u"Halbtonschritte";
        if (view.hintEnabled) hint->Item().text = u"Nach oben";
        editor.Command(1);
    }

    // Static because PlayEditor and the scripts have no fixture object to reach; SetUp empties it
    // for each test.
    static std::vector<sEditorView> editors;
    cViewPortTop *previousMain = nullptr;
    std::unique_ptr<cViewPortTop> main;
};
std::vector<sEditorView> TranslateMode::editors;

TEST_F(TranslateMode, AClickOnAControlOpensTheEditorAndOkWritesTheKeys) {
    test::LogCapture log("translate_mode");
    static int32_t choice;
    static tStatus labelClick;
    static std::u16string labelShown, otherShown;
    static bool otherLabelEnabled, radioEnabled;
    choice = 0;
    test::ScriptScope script([](cDialogBox &d) {
        // One script plays every dialog that opens. The editor opens inside a command or click of
        // the outer dialog and runs this same script again, told apart by its template id.
        if (d.GetTemplateId() == kTranslateDialogItemId) return PlayEditor(d);
        otherLabelEnabled = d.FindControl(110)->IsEnabled() != 0;
        radioEnabled = d.FindControl(103)->IsEnabled() != 0;
        // A radio button: the editor opens, the variable stays.
        d.Command(103);
        // The label, by a click on its place in the dialog.
        d.FindControl(103)->DeviceRect() = cRectangl(10, 10, 60, 12);
        d.FindControl(0x686D)->DeviceRect() = cRectangl(10, 40, 80, 10);
        d.FindControl(110)->DeviceRect() = cRectangl(10, 60, 80, 10);
        // The point x 20, y 45 lies in the label's place, which covers y 40 to 50. A label sends
        // no command of its own, so the dialog has to find it from the position.
        sWinMessage click(kMsgLeftDown, 1, tLParam(45 << 16 | 20));
        labelClick = d.OnMessage(kMsgLeftDown, click);
        labelShown = S(d.FindControl(0x686D)->GetWindowTitle());
        // Cancel: the editor, then the dialog is cancelled, once.
        d.Command(2);
    });
    cDialogBox dialog(nullptr, 1005, 0);
    dialog.SetTemplateTitle(u"Transpose");
    dialog.NewRadioButton(103, &choice, 101);
    dialog.NewStaticText(0x686D, nullptr, 0)->Item().text = u"Steps";
    dialog.NewStaticText(110, nullptr, 0)->Item().text = u"0";
    dialog.NewPushButton(2)->Item().text = u"Cancel";
    EXPECT_EQ(dialog.Open(), RC_FAIL);
    EXPECT_EQ(dialog.GetEndCode(), 2);
    EXPECT_EQ(choice, 0);
    EXPECT_FALSE(otherLabelEnabled);  // a label outside the block is greyed
    EXPECT_TRUE(radioEnabled);
    EXPECT_EQ(labelClick, RC_OK);

    // One editor each for the radio button, the label and Cancel, in the order they were clicked.
    ASSERT_EQ(editors.size(), 3u);
    EXPECT_EQ(editors[0].title, u"Transpose");
    EXPECT_EQ(editors[0].item, u"");
    EXPECT_FALSE(editors[0].itemEnabled);  // a radio button's text is not translatable
    EXPECT_TRUE(editors[0].hintEnabled);
    // The title typed in the first editor is already in force when the second one opens.
    EXPECT_EQ(editors[1].title, u"Transponieren");
    EXPECT_EQ(editors[1].item, u"Steps");
    EXPECT_TRUE(editors[1].itemEnabled);
    EXPECT_FALSE(editors[1].hintEnabled);  // labels have no hint
    EXPECT_EQ(editors[2].item, u"Cancel");
    EXPECT_TRUE(editors[2].itemEnabled);

    EXPECT_EQ(labelShown, u"Halbtonschritte");
    cOpSysBase::cTranslateFile &file = gOpSys->GetTranslateFile();
    EXPECT_EQ(S(file.GetValue(u"Dialog_1005_text")), u"Transponieren");
    EXPECT_EQ(S(file.GetValue(u"Dialog_1005/109_text")), u"Halbtonschritte");
    // The hint field was disabled for the label, so OK wrote its text key only.
    EXPECT_EQ(file.GetValue(u"Dialog_1005/109_hint"), nullptr);
    EXPECT_EQ(S(file.GetValue(u"Dialog_1005/103_hint")), u"Nach oben");
    EXPECT_EQ(file.GetValue(u"Dialog_1005/103_text"), nullptr);
    // PlayEditor types the same text for every control it may edit, which is why Cancel ends up
    // with the label's word, stored under the key for all dialogs.
    EXPECT_EQ(S(file.GetValue(u"Dialog_ALL/CANCEL_text")), u"Halbtonschritte");
    std::string text = log.Text();
    size_t cancels = 0;
    for (size_t at = text.find("<Cancel>"); at != std::string::npos; at = text.find("<Cancel>", at + 1)) ++cancels;
    // The editor's own OK lines, and one cancel of the dialog.
    EXPECT_EQ(cancels, 1u);
}

TEST_F(TranslateMode, TheFrameworksOwnDialogsBehaveAsOutsideTranslateMode) {
    static int32_t choice;
    choice = 1;
    test::ScriptScope script([](cDialogBox &d) {
        if (d.GetTemplateId() == kTranslateDialogItemId) return PlayEditor(d);
        d.Command(102);
        d.Command(1);
    });
    // The template id alone exempts this dialog: its radio button stores 2 and its OK closes it,
    // with the mode still on.
    cDialogBox dialog(nullptr, kSelectLanguageDialogId, 1052);
    dialog.NewRadioButton(101, &choice, 1);
    dialog.NewRadioButton(102, &choice, 2);
    EXPECT_EQ(dialog.Open(), RC_OK);
    EXPECT_EQ(choice, 2);
    EXPECT_TRUE(editors.empty());
}

TEST_F(TranslateMode, OkOnlyEditsItsTextsAndTheDialogStaysOpen) {
    static int32_t endAfterOk;
    test::ScriptScope script([](cDialogBox &d) {
        if (d.GetTemplateId() == kTranslateDialogItemId) return PlayEditor(d);
        // In translate mode this OK opens the editor for the button and then leaves the dialog
        // open with end code 0. Cancel, by contrast, still cancels after its editor.
        d.Command(1);
        endAfterOk = d.GetEndCode();
        // With the mode off, the second OK is an ordinary one; without this line the dialog would
        // not close with success.
        gOpSys->SetTranslateMode(false);
        d.Command(1);
    });
    cDialogBox dialog(nullptr, 1005, 0);
    dialog.NewPushButton(1)->Item().text = u"OK";
    EXPECT_EQ(dialog.Open(), RC_OK);
    EXPECT_EQ(endAfterOk, 0);
    ASSERT_EQ(editors.size(), 1u);
    EXPECT_EQ(editors[0].item, u"OK");
    // TearDown's list does not name the OK keys, so this test takes back its own.
    gOpSys->GetTranslateFile().SetOrRemove(u"Dialog_ALL/OK_text", u"");
    gOpSys->GetTranslateFile().SetOrRemove(u"Dialog_ALL/OK_hint", u"");
}

}  // namespace
