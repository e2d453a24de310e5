/*
 * Turns button commands into changed values and owner events for radio buttons, check boxes and
 * push buttons, with a help button and a font button built on the push button. State lives in a
 * variable the caller may supply, so several controls can work on one number. OnCommand drops
 * nonzero notification codes, lets the owner's EditTranslation take the command, then changes the
 * value or runs OnPress, and only afterwards tells the owner of the click. PrepareDraw carries
 * radio and check box state the other way, from the variable to the screen.
 */
#include "ui/button_controls.h"

#include "foundation/char_string.h"
#include "foundation/text_util.h"
#include "platform/op_sys_base.h"
#include "ui/view_help.h"

// Holds the bits of check boxes built without a variable; gNextCheckBit is the mask the next such
// box gets.
int32_t gSharedCheckFlags = 0;
uint32_t gNextCheckBit = 1;

namespace {

constexpr uint32_t kRadioStyle = 0x50000029;     // child, visible, text left, auto radio button
constexpr uint32_t kCheckBoxStyle = 0x50000023;  // child, visible, text left, auto check box
constexpr uint32_t kPushButtonStyle = 0x50000000;

// The description of a table font at screen resolution; empty for an index
// outside the table.
const char16_t *FontText(uint16_t index) {
    const char16_t *text = cFontTable::GetDescription(index, 96);
    return text ? text : TempString(u"");
}

// Kind "Checkbox" and id 102 give "Checkbox<102>="; the caller appends the value.
std::u16string IdPart(const char16_t *kind, uint32_t id) { return kind + (u"<" + FormatUnsigned(id) + u">="); }

}  // namespace

// ---- Radio button -----------------------------------------------------------

cRadioButtonBase::cRadioButtonBase(cMessageDvcBase *ownerWindow, uint32_t controlId, int32_t *bound,
                                   int32_t buttonValue)
    : cGuiControl(ownerWindow, controlId, kRadioStyle, u"RADIOBUTTON"),
      value(buttonValue),
      variable(bound ? bound : &ownVariable) {}

tStatus cRadioButtonBase::Open() {
    tStatus result = cGuiControl::Open();
    CheckFont();
    return result;
}

tStatus cRadioButtonBase::PrepareDraw() {
    if (!IsUp()) return RC_OK;
    cGuiControl::PrepareDraw();
    // Buttons bound to one variable act as a group: each compares it with its own value, so their
    // values must differ.
    if (enabled) ShowChecked(*variable == value);
    return RC_OK;
}

tStatus cRadioButtonBase::OnCommand(sWinMessage &record) {
    if (Notification(record) != 0) return RC_OK;
    // A result of 0 or more ends the command here: the value stays as it was and the owner gets no
    // click event.
    if (owner && owner->EditTranslation(this, record) >= 0) return RC_OK;
    *variable = value;
    if (owner) owner->CallEventHandler(id, kDialogEventClick);
    return RC_OK;
}

tStatus cRadioButtonBase::LogState() {
    return WriteLogPart(IdPart(u"Radiobutton", id) + (*variable == value ? u"1" : u"0"));
}

int32_t cRadioButtonBase::SetValueInt(int32_t newValue) {
    int32_t previous = *variable;
    *variable = newValue;
    // Redraws this button only; others bound to the same variable need their own PrepareDraw.
    PrepareDraw();
    return previous;
}

// ---- Check box --------------------------------------------------------------

cCheckBoxBase::cCheckBoxBase(cMessageDvcBase *ownerWindow, uint32_t controlId, int32_t *bound, int32_t bits)
    : cGuiControl(ownerWindow, controlId, kCheckBoxStyle, u"AUTOCHECKBOX"), mask(bits), variable(bound) {
    // Without a variable the bits argument is ignored and the box takes a bit of the shared flags.
    if (!variable) {
        variable = &gSharedCheckFlags;
        mask = static_cast<int32_t>(gNextCheckBit);
        gNextCheckBit <<= 1;
        // Shifting 0x80000000 left gives 0, a mask that could never read as checked, so numbering
        // restarts at 1.
        if (gNextCheckBit == 0) gNextCheckBit = 1;
    }
}

cCheckBoxBase::~cCheckBoxBase() { gNextCheckBit = 1; }

tStatus cCheckBoxBase::Open() {
    tStatus result = cGuiControl::Open();
    CheckFont();
    return result;
}

tStatus cCheckBoxBase::PrepareDraw() {
    if (!IsUp()) return RC_OK;
    cGuiControl::PrepareDraw();
    if (enabled) ShowChecked((*variable & mask) != 0);
    return RC_OK;
}

// The toggle touches only the mask's bits: with mask 4, a variable of 5 becomes 1, and 5 again on
// the next click.
tStatus cCheckBoxBase::OnCommand(sWinMessage &record) {
    if (Notification(record) != 0) return RC_OK;
    if (owner && owner->EditTranslation(this, record) >= 0) return RC_OK;
    *variable ^= mask;
    if (owner) owner->CallEventHandler(id, kDialogEventClick);
    return RC_OK;
}

// Logs the masked bits, not 0 or 1: a checked box with mask 4 logs 4, while GetValueInt answers 1.
tStatus cCheckBoxBase::LogState() { return WriteLogPart(IdPart(u"Checkbox", id) + FormatInt(*variable & mask)); }

int32_t cCheckBoxBase::GetValueInt() { return (*variable & mask) != 0 ? 1 : 0; }

// Any nonzero flag checks the box. The result is the whole earlier variable, other boxes' bits
// included.
int32_t cCheckBoxBase::SetValueInt(int32_t flag) {
    int32_t previous = *variable;
    *variable &= ~mask;
    if (flag) *variable |= mask;
    PrepareDraw();
    return previous;
}

// ---- Push button ------------------------------------------------------------

cPushButtonBase::cPushButtonBase(cMessageDvcBase *ownerWindow, uint32_t controlId)
    : cGuiControl(ownerWindow, controlId, kPushButtonStyle, u"PUSHBUTTON") {}

tStatus cPushButtonBase::Open() {
    tStatus result = cGuiControl::Open();
    CheckFont();
    return result;
}

tStatus cPushButtonBase::OnCommand(sWinMessage &record) {
    if (Notification(record) != 0) return RC_OK;
    if (owner && owner->EditTranslation(this, record) >= 0) return RC_OK;
    // Runs before the click event, so the owner's handler already sees its outcome, such as a
    // newly chosen font.
    tStatus result = OnPress();
    if (owner) {
        owner->CallEventHandler(id, kDialogEventClick);
        owner->LogState();
    }
    if (gOpSys) {
        // A null title must become empty text, since a string cannot be built from a null pointer.
        const char16_t *text = GetWindowTitle();
        gOpSys->Log().WriteString(u"PushButton " + std::u16string(text ? text : u"") + u"<" + FormatUnsigned(id) + u">",
                                  1);
    }
    return result;
}

const char16_t *cPushButtonBase::GetValueText() {
    const char16_t *text = GetWindowTitle();
    return TempString(text ? text : u"");
}

const char16_t *cPushButtonBase::SetValueText(const char16_t *text) {
    SetWindowTitle(text);
    return TempString(text ? text : u"");
}

// ---- Help button ------------------------------------------------------------

cHelpButtonBase::cHelpButtonBase(cMessageDvcBase *ownerWindow, uint32_t controlId, uint32_t helpTopic)
    : cPushButtonBase(ownerWindow, controlId), topic(helpTopic) {}

cHelpButtonBase::~cHelpButtonBase() {
    cViewHelp *viewer = gOpSys ? gOpSys->GetHelpViewer() : nullptr;
    // Help is closed only if the viewer's recorded window is this button's owner; help recorded
    // for another window stays open.
    if (viewer && owner && viewer->GetRecordedWindow() == owner) viewer->CloseHelp();
}

tStatus cHelpButtonBase::OnPress() {
    // Without a viewer the press does nothing and still succeeds.
    if (cViewHelp *viewer = gOpSys ? gOpSys->GetHelpViewer() : nullptr) viewer->ShowTopic(owner, topic);
    return RC_OK;
}

// ---- Font button ------------------------------------------------------------

cFontButtonBase::cFontButtonBase(cMessageDvcBase *ownerWindow, uint32_t controlId, uint16_t *bound)
    : cPushButtonBase(ownerWindow, controlId), variable(bound ? bound : &ownVariable) {}

tStatus cFontButtonBase::OnPress() {
    uint16_t chosen = owner ? owner->ChooseFontDialog(*variable) : ChooseFontDialog(*variable);
    // kFontNone leaves both the variable and the buddy's text untouched.
    if (chosen == kFontNone) return RC_OK;
    *variable = chosen;
    PrepareDraw();
    if (buddy) buddy->OnBuddyText(FontText(chosen));
    return RC_OK;
}

int32_t cFontButtonBase::SetValueInt(int32_t value) {
    // Only the low 16 bits of the new value are kept: 65537 is stored as 1.
    int32_t previous = *variable;
    *variable = static_cast<uint16_t>(value);
    return previous;
}

const char16_t *cFontButtonBase::GetValueText() { return FontText(*variable); }

// The text is ignored; the font changes only by number or through the dialog.
const char16_t *cFontButtonBase::SetValueText(const char16_t *) { return GetValueText(); }
