// The control operations of every window and dialog: the factories of the
// control kinds, access to controls by id, and the default controls that
// the items of a dialog template get.
#include "ui/button_controls.h"
#include "ui/list_controls.h"
#include "ui/message_dvc.h"
#include "ui/scroll_controls.h"
#include "ui/text_controls.h"

namespace {

// Registers a freshly made control with the window and hands the same pointer back with its own
// type, so each factory stays one expression and its caller can go on setting up the control.
template <class T>
T *Added(cMessageDvcBase &window, T *control) {
    window.AddControl(control);
    return control;
}

// FromArray, FromIndirect and FromList each set a single member of sListEntries, so one list or
// combo constructor serves all three kinds of source.
sListEntries FromArray(const char16_t *const *entries) {
    sListEntries source;
    source.array = entries;
    return source;
}

// Takes one more level of indirection than FromArray: the address of a variable that holds the
// array pointer.
sListEntries FromIndirect(const char16_t *const *const *entries) {
    sListEntries source;
    source.indirect = entries;
    return source;
}

sListEntries FromList(cStringArray *entries) {
    sListEntries source;
    source.list = entries;
    return source;
}

}  // namespace

// A window with an owner hands the request to it, and only one without an owner runs the cGraphDvc
// dialog. The call must stay qualified: a plain ChooseFontDialog(index) would come back here and
// recurse without end.
uint16_t cMessageDvcBase::ChooseFontDialog(uint16_t index) {
    return owner ? owner->ChooseFontDialog(index) : cGraphDvc::ChooseFontDialog(index);
}

// Buttons given the same variable act as one group, since each is checked while the variable holds
// its own value. A null variable leaves the button outside any group.
cRadioButton *cMessageDvcBase::NewRadioButton(uint32_t controlId, int32_t *variable, int32_t value) {
    return Added(*this, new cRadioButton(this, controlId, variable, value));
}

// The shared variable is what ties the buttons together, so a null one would give separate
// buttons. A count of 0 makes nothing and never reads choices.
void cMessageDvcBase::NewRadioButtons(int32_t *variable, const sRadioChoice *choices, size_t count) {
    for (size_t i = 0; i < count; ++i) NewRadioButton(choices[i].id, variable, choices[i].value)->SetHint(choices[i].hint);
}

// Several boxes can share a variable under different masks: with the variable at 5, the boxes with
// masks 1 and 4 are set and the one with mask 2 is not.
cCheckBox *cMessageDvcBase::NewCheckBox(uint32_t controlId, int32_t *variable, int32_t mask) {
    return Added(*this, new cCheckBox(this, controlId, variable, mask));
}

cStaticText *cMessageDvcBase::NewStaticText(uint32_t controlId, std::u16string *text, int32_t centred) {
    return Added(*this, new cStaticText(this, controlId, text, centred));
}

cPushButton *cMessageDvcBase::NewPushButton(uint32_t controlId) {
    return Added(*this, new cPushButton(this, controlId));
}

// The topic is given by the caller here, whereas a help button made by AdoptDialogItem takes the
// window's helpTopic.
cHelpButton *cMessageDvcBase::NewHelpButton(uint32_t controlId, uint32_t topic) {
    return Added(*this, new cHelpButton(this, controlId, topic));
}

cFontButton *cMessageDvcBase::NewFontButton(uint32_t controlId, uint16_t *fontIndex) {
    return Added(*this, new cFontButton(this, controlId, fontIndex));
}

cTextInput *cMessageDvcBase::NewTextInput(uint32_t controlId, std::u16string *text, int32_t maxChars) {
    return Added(*this, new cTextInput(this, controlId, text, maxChars));
}

// The three list box factories differ only in how the entries are supplied; selection and pageSize
// pass through unchanged.
cListBox *cMessageDvcBase::NewListBox(uint32_t controlId, const char16_t *const *entries, int32_t *selection,
                                      int32_t pageSize) {
    return Added(*this, new cListBox(this, controlId, FromArray(entries), selection, pageSize));
}

cListBox *cMessageDvcBase::NewListBoxIndirect(uint32_t controlId, const char16_t *const *const *entries,
                                              int32_t *selection, int32_t pageSize) {
    return Added(*this, new cListBox(this, controlId, FromIndirect(entries), selection, pageSize));
}

cListBox *cMessageDvcBase::NewListBoxFromList(uint32_t controlId, cStringArray *entries, int32_t *selection,
                                              int32_t pageSize) {
    return Added(*this, new cListBox(this, controlId, FromList(entries), selection, pageSize));
}

cComboBox *cMessageDvcBase::NewComboBox(uint32_t controlId, const char16_t *const *entries, int32_t *selection,
                                        int32_t pageSize) {
    return Added(*this, new cComboBox(this, controlId, FromArray(entries), selection, pageSize));
}

cComboBox *cMessageDvcBase::NewComboBoxIndirect(uint32_t controlId, const char16_t *const *const *entries,
                                                int32_t *selection, int32_t pageSize) {
    return Added(*this, new cComboBox(this, controlId, FromIndirect(entries), selection, pageSize));
}

cComboBox *cMessageDvcBase::NewComboBoxFromList(uint32_t controlId, cStringArray *entries, int32_t *selection,
                                                int32_t pageSize) {
    return Added(*this, new cComboBox(this, controlId, FromList(entries), selection, pageSize));
}

cHorzScroll *cMessageDvcBase::NewHorzScroll(uint32_t controlId, int32_t *variable, int32_t minimum,
                                            int32_t maximum) {
    return Added(*this, new cHorzScroll(this, controlId, variable, minimum, maximum));
}

cVertScroll *cMessageDvcBase::NewVertScroll(uint32_t controlId, int32_t *variable, int32_t minimum,
                                            int32_t maximum) {
    return Added(*this, new cVertScroll(this, controlId, variable, minimum, maximum));
}

// Linear search that skips null slots. The first control with the id wins, so a later duplicate
// can't be reached by id. Null means no such control, and each caller here tests for it.
cGuiControl *cMessageDvcBase::FindControl(uint32_t controlId) {
    for (size_t i = 0; i < controls->size(); ++i)
        if (cGuiControl *control = (*controls)[i]; control && control->GetId() == controlId) return control;
    return nullptr;
}

// The buddy's id comes first, then the id of the control that receives it. An unknown controlId is
// skipped and still answers RC_OK, so the result doesn't tell whether a buddy was set.
tStatus cMessageDvcBase::SetControlBuddy(uint32_t buddyId, uint32_t controlId) {
    if (cGuiControl *control = FindControl(controlId)) control->SetBuddyById(buddyId);
    return RC_OK;
}

// Unlike SetControlBuddy, this and EnableControl answer RC_FAIL when no control has the id.
tStatus cMessageDvcBase::DisableControl(uint32_t controlId) {
    cGuiControl *control = FindControl(controlId);
    if (!control) return RC_FAIL;
    control->SetEnabled(0);
    return RC_OK;
}

tStatus cMessageDvcBase::EnableControl(uint32_t controlId) {
    cGuiControl *control = FindControl(controlId);
    if (!control) return RC_FAIL;
    control->SetEnabled(1);
    return RC_OK;
}

// What the number means depends on the control kind, such as 0 or 1 for a check box. An unknown id
// also answers 0, which looks the same as a real 0.
int32_t cMessageDvcBase::GetControlInt(uint32_t controlId) {
    cGuiControl *control = FindControl(controlId);
    return control ? control->GetValueInt() : 0;
}

const char16_t *cMessageDvcBase::GetControlText(uint32_t controlId) {
    cGuiControl *control = FindControl(controlId);
    return control ? control->GetValueText() : nullptr;
}

// Passes on what SetValueInt answers, which for radio buttons and check boxes is the previous
// variable, not the new one.
int32_t cMessageDvcBase::SetControlInt(uint32_t controlId, int32_t value) {
    cGuiControl *control = FindControl(controlId);
    return control ? control->SetValueInt(value) : 0;
}

const char16_t *cMessageDvcBase::SetControlText(uint32_t controlId, const char16_t *text) {
    cGuiControl *control = FindControl(controlId);
    return control ? control->SetValueText(text) : nullptr;
}

// Gives a template item its default control. A control already registered under the id is returned
// untouched, so those made by the factories take precedence and a second call for the same item
// adds nothing.
cGuiControl *cMessageDvcBase::AdoptDialogItem(uint32_t controlId, uint32_t style) {
    if (cGuiControl *existing = FindControl(controlId)) return existing;
    cGuiControl *control = nullptr;
    // Only the id decides the kind: 1 and 2 become push buttons, 9 a help button, and an item with
    // id 100, say, a static text without a variable.
    if (controlId == 1 || controlId == 2)
        control = new cPushButton(this, controlId);
    else if (controlId == 9)
        control = new cHelpButton(this, controlId, helpTopic);
    else
        control = new cStaticText(this, controlId, nullptr, 1);
    AddControl(control);
    // Style and owner are set before RealizeControl, Open and Attach run, so these steps can rely
    // on both.
    control->SetWindowStyle(style);
    control->SetOwner(this);
    RealizeControl(control);
    control->Open();
    control->Attach();
    control->ReleaseDraw();
    return control;
}

// Adopts nothing at this level, and RC_FAIL tells the caller so. AdoptDialogItem does the work for
// a single item.
tStatus cMessageDvcBase::AdoptDialogItems() { return RC_FAIL; }
