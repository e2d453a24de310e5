// Controls without their windows: translation keys, buddies, the event
// handler, access by id, the check-box bit allocator, the default value
// conversions and the texts of list selections that name no entry.
#include <gtest/gtest.h>

#include <string>

#include "foundation/string_array.h"
#include "ui/button_controls.h"
#include "ui/dialog_box.h"
#include "ui/list_controls.h"
#include "ui/scroll_controls.h"
#include "ui/text_controls.h"
#include "tests/test_support.h"

namespace {

using test::S;

// The id in a translation key is the control id cut to its low eleven bits, so 0x686D becomes
// 0x06D and reads 109, and 0x7FF stays 2047, the largest id a key can hold. Masked ids 1, 2 and 9
// drop the template id and use the common Dialog_ALL keys.
TEST(TranslationKeys, DialogAndControlKeysUseTheMaskedIdAndShareOkCancelHelp) {
    struct sCase {
        uint32_t templateId;
        uint32_t controlId;
        const char16_t *textKey;
        const char16_t *hintKey;
    };
    const sCase cases[] = {
        {1005, 0x686D, u"Dialog_1005/109_text", u"Dialog_1005/109_hint"},
        {1010, 0x6868, u"Dialog_1010/104_text", u"Dialog_1010/104_hint"},
        {1010, 104, u"Dialog_1010/104_text", u"Dialog_1010/104_hint"},
        {1005, 1, u"Dialog_ALL/OK_text", u"Dialog_ALL/OK_hint"},
        {1018, 2, u"Dialog_ALL/CANCEL_text", u"Dialog_ALL/CANCEL_hint"},
        {28621, 9, u"Dialog_ALL/HELP_text", u"Dialog_ALL/HELP_hint"},
        // Only the low eleven bits count: a label 0x6801 shares OK's key.
        {1005, 0x6801, u"Dialog_ALL/OK_text", u"Dialog_ALL/OK_hint"},
        {28621, 101, u"Dialog_28621/101_text", u"Dialog_28621/101_hint"},
        {7, 0x7FF, u"Dialog_7/2047_text", u"Dialog_7/2047_hint"},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.controlId);
        // The template id is fixed when the dialog is constructed and goes into the key, so each
        // case needs a dialog of its own.
        cDialogBox dialog(nullptr, c.templateId, 0);
        cStaticText *label = dialog.NewStaticText(c.controlId, nullptr, 1);
        EXPECT_EQ(S(label->GetTextKey()), c.textKey);
        EXPECT_EQ(S(label->GetHintKey()), c.hintKey);
    }
    // The dialog's own key joins its template id and the suffix with an underscore, where a
    // control's key has a slash and the masked id.
    cDialogBox dialog(nullptr, 1005, 0);
    EXPECT_EQ(S(dialog.GetTextKey()), u"Dialog_1005_text");
    EXPECT_EQ(S(dialog.GetHintKey()), u"Dialog_1005_hint");
}

TEST(Controls, BuddiesGoFromTheControlToItsBuddyAndNullKeepsTheBuddy) {
    cDialogBox dialog(nullptr, 1005, 0);
    int32_t value = 0;
    cStaticText *label = dialog.NewStaticText(101, nullptr, 1);
    cHorzScroll *bar = dialog.NewHorzScroll(102, &value, -12, 12);
    // The first id names the control that becomes the buddy, the second the one that keeps the
    // pointer. The link runs one way, so the label has no buddy itself.
    EXPECT_EQ(dialog.SetControlBuddy(101, 102), RC_OK);
    EXPECT_EQ(bar->GetBuddy(), label);
    EXPECT_EQ(label->GetBuddy(), nullptr);
    // Passing null returns the present buddy without clearing it, so this call cannot undo a link.
    EXPECT_EQ(bar->SetBuddy(nullptr), label);
    EXPECT_EQ(bar->GetBuddy(), label);
    // An absent control answers 0 and changes nothing.
    EXPECT_EQ(dialog.SetControlBuddy(102, 999), RC_OK);
    EXPECT_EQ(label->GetBuddy(), nullptr);
    // The buddy takes the value as its own (a label shows the number).
    label->OnBuddyValue(-7);
    EXPECT_EQ(label->GetText(), u"-7");
}

TEST(Controls, AccessByIdFindsTheFirstAndAnswersNeutrallyForAnAbsentId) {
    // Both radio buttons have id 103 but different variables. Writing 9 changes a from 3 and
    // leaves b at 4, which shows that access by id stops at the first match.
    cDialogBox dialog(nullptr, 1005, 0);
    int32_t a = 3, b = 4;
    cRadioButton *first = dialog.NewRadioButton(103, &a, 1);
    dialog.NewRadioButton(103, &b, 2);
    EXPECT_EQ(dialog.FindControl(103), first);
    EXPECT_EQ(dialog.GetControlInt(103), 3);
    // The setter answers the value from before the write.
    EXPECT_EQ(dialog.SetControlInt(103, 9), 3);
    EXPECT_EQ(a, 9);
    EXPECT_EQ(b, 4);

    // For an absent id the getters and setters answer 0 or null, so a caller cannot tell it from a
    // real 0; enabling and disabling do report RC_FAIL.
    EXPECT_EQ(dialog.FindControl(500), nullptr);
    EXPECT_EQ(dialog.GetControlInt(500), 0);
    EXPECT_EQ(dialog.GetControlText(500), nullptr);
    EXPECT_EQ(dialog.SetControlInt(500, 1), 0);
    EXPECT_EQ(dialog.SetControlText(500, u"x"), nullptr);
    EXPECT_EQ(dialog.DisableControl(500), RC_FAIL);
    EXPECT_EQ(dialog.EnableControl(500), RC_FAIL);
    EXPECT_EQ(dialog.DisableControl(103), RC_OK);
    EXPECT_EQ(first->IsEnabled(), 0);
    EXPECT_EQ(dialog.EnableControl(103), RC_OK);
    EXPECT_EQ(first->IsEnabled(), 1);
}

TEST(Controls, TheEventHandlerGetsTheDeviceAndTheUserData) {
    cDialogBox dialog(nullptr, 1005, 0);
    EXPECT_EQ(dialog.CallEventHandler(101, kDialogEventClick), RC_FAIL);
    // These are static so that the lambda can write them without a capture.
    static cMessageDvcBase *seenDevice;
    static uint32_t seenData;
    dialog.SetEventHandler(
        [](uint32_t id, int32_t code, cMessageDvcBase *device, uint32_t data) -> int32_t {
            seenDevice = device;
            seenData = data;
            return int32_t(id) + code;
        },
        77);
    // The handler's own result comes back through the call: id 101 plus an event code of 1 gives
    // 102.
    EXPECT_EQ(dialog.CallEventHandler(101, kDialogEventSelect), 102);
    EXPECT_EQ(seenDevice, &dialog);
    EXPECT_EQ(seenData, 77u);
}

TEST(Controls, CheckBoxesWithoutVariableShareOneWordBitByBit) {
    {
        // The inner scope destroys the dialog and its check boxes before the last check reads the
        // counter.
        cDialogBox dialog(nullptr, 1005, 0);
        // The counter is global and outlives a dialog, so the test sets its start instead of
        // relying on what ran earlier.
        gNextCheckBit = 1;
        cCheckBox *first = dialog.NewCheckBox(101, nullptr, 0);
        cCheckBox *second = dialog.NewCheckBox(102, nullptr, 0);
        // A check box with no variable takes the current bit as its mask and moves the counter on
        // by one shift: 1, then 2, leaving 4.
        EXPECT_EQ(first->GetMask(), 1);
        EXPECT_EQ(second->GetMask(), 2);
        EXPECT_EQ(gNextCheckBit, 4u);
        gNextCheckBit = 0x80000000u;
        cCheckBox *last = dialog.NewCheckBox(103, nullptr, 0);
        EXPECT_EQ(uint32_t(last->GetMask()), 0x80000000u);
        EXPECT_EQ(gNextCheckBit, 1u);  // after bit 31 it starts again
        // The wrap has already left 1 here, so another value is needed to show that destruction
        // does the reset.
        gNextCheckBit = 8;
    }
    EXPECT_EQ(gNextCheckBit, 1u);  // destroying any check box restarts the bits
}

TEST(Controls, ValuesOfTheKindsWithoutWindows) {
    cDialogBox dialog(nullptr, 1005, 0);
    int32_t radio = 101, flags = 5, scroll = 0;
    cRadioButton *button = dialog.NewRadioButton(103, &radio, 102);
    EXPECT_EQ(button->SetValueInt(102), 101);
    EXPECT_EQ(radio, 102);

    // With mask 4 and flags 5 (binary 101) the value reads as 1, not 4. Setting 0 clears only that
    // bit, leaving 1; setting 7 counts as "on" and adds only bit 4, giving 5 again. The setter
    // answers the whole old word, not the old 0 or 1.
    cCheckBox *check = dialog.NewCheckBox(104, &flags, 4);
    EXPECT_EQ(check->GetValueInt(), 1);
    EXPECT_EQ(check->SetValueInt(0), 5);
    EXPECT_EQ(flags, 1);
    EXPECT_EQ(check->SetValueInt(7), 1);
    EXPECT_EQ(flags, 5);
    EXPECT_EQ(S(check->GetValueText()), u"1");

    cHorzScroll *bar = dialog.NewHorzScroll(105, &scroll, -12, 12);
    // The position counts from the low end of the range: value 0 less minimum -12 gives 12.
    EXPECT_EQ(bar->GetPosition(), 12);
    EXPECT_EQ(bar->GetValueInt(), 0);

    std::u16string labelText = u"Tempo";
    cStaticText *label = dialog.NewStaticText(106, &labelText, 0);
    // A label's text setter answers the old text and writes through to the string it was given;
    // its integer value is then parsed from that text.
    EXPECT_EQ(S(label->SetValueText(u"120")), u"Tempo");
    EXPECT_EQ(labelText, u"120");
    EXPECT_EQ(label->GetValueInt(), 120);
    EXPECT_TRUE(label->IsStaticText());
    EXPECT_FALSE(button->IsStaticText());
    EXPECT_EQ(label->IsLogEnabled(), 0);
    EXPECT_EQ(button->IsLogEnabled(), 1);
}

// The base class stores nothing: after either setter the value still reads as 0 and its text as
// "0".
TEST(Controls, AControlWithoutAKindAnswersItsDefaultsWithoutCallingRound) {
    cDialogBox dialog(nullptr, 1005, 0);
    auto *bare = new cGuiControl(&dialog, 120);
    dialog.AddControl(bare);
    EXPECT_EQ(bare->GetValueInt(), 0);
    EXPECT_EQ(S(bare->GetValueText()), u"0");
    EXPECT_EQ(bare->SetValueInt(5), 0);
    EXPECT_EQ(S(bare->SetValueText(u"6")), u"0");
}

TEST(ListControls, TheTextOfASelectionThatNamesNoEntryIsEmpty) {
    static const char16_t *const kEntries[] = {u"Piano", u"Organ", u"Flute", nullptr};
    const char16_t *const *indirect = kEntries;
    cStringArray list(kEntries);
    struct sCase {
        int32_t selection;
        const char16_t *text;
    };
    // Only 0 to 2 name entries. Index 3 is the null that ends the array, and 8 and the negative
    // values lie outside it; all of them must give an empty string.
    const sCase cases[] = {
        {0, u"Piano"}, {2, u"Flute"}, {-1, u""}, {3, u""}, {8, u""}, {kNoSelection, u""}, {-9, u""},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.selection);
        cDialogBox dialog(nullptr, 1005, 0);
        // Each control gets its own selection variable, so none can alter what another reads.
        int32_t s1 = c.selection, s2 = c.selection, s3 = c.selection, s4 = c.selection;
        EXPECT_EQ(S(dialog.NewListBox(101, kEntries, &s1, 0)->GetValueText()), c.text);
        EXPECT_EQ(S(dialog.NewListBoxIndirect(102, &indirect, &s2, 2)->GetValueText()), c.text);
        EXPECT_EQ(S(dialog.NewListBoxFromList(103, &list, &s3, 0)->GetValueText()), c.text);
        EXPECT_EQ(S(dialog.NewComboBox(104, kEntries, &s4, 0)->GetValueText()), c.text);
    }
}

TEST(ListControls, SetValueTextSelectsTheEntryIgnoringCase) {
    static const char16_t *const kEntries[] = {u"Piano", u"Organ", u"Flute", nullptr};
    cStringArray list(kEntries);
    cDialogBox dialog(nullptr, 1005, 0);
    int32_t a = 0, b = 0;
    cListBox *fromArray = dialog.NewListBox(101, kEntries, &a, 0);
    cComboBox *fromList = dialog.NewComboBoxFromList(102, &list, &b, 0);
    // Unlike the label's setter, this one answers the entry selected after the call, in the list's
    // own spelling: from "Piano", "FLUTE" gives "Flute" and index 2.
    EXPECT_EQ(S(fromArray->SetValueText(u"FLUTE")), u"Flute");
    EXPECT_EQ(a, 2);
    EXPECT_EQ(S(fromList->SetValueText(u"organ")), u"Organ");
    EXPECT_EQ(b, 1);
    // A text that matches no entry leaves the selection alone, and the answer is the entry still
    // selected.
    EXPECT_EQ(S(fromArray->SetValueText(u"Harp")), u"Flute");
    EXPECT_EQ(a, 2);
}

}  // namespace
