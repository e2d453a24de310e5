// The "Staff Setup" dialog: the score's parts, edited on a copy of the part
// list that only the apply step (SetClassSetup) puts in the score.  The
// dialog previews an instrument when it is chosen through the shared MIDI
// output, whose program it gives back when it closes.
#include <algorithm>
#include <memory>
#include <string>

#include "document/music_base.h"
#include "document/symbol_base.h"
#include "foundation/text_util.h"
#include "midi/gm_names.h"
#include "midi/music_track.h"
#include "notation/symbol_catalogue.h"
#include "staves/part_templates.h"
#include "staves/percussion_sets.h"
#include "staves/preview_note.h"
#include "staves/staff.h"
#include "staves/staff_setup_ids.h"
#include "ui/button_controls.h"
#include "ui/dialog_box.h"
#include "ui/list_controls.h"
#include "ui/scroll_controls.h"
#include "ui/text_controls.h"

namespace {

// The dialog's own events, sent by Setup itself around the modal run.
enum : uint32_t { kEventFill = 0, kEventFree = 1 };

constexpr int32_t kInstrumentsPerFamily = 8;
constexpr int32_t kSizeTextLength = 6;
constexpr int32_t kNameLength = 30;
// The preview's pitch value (five units a step from middle C).
constexpr int32_t kPreviewPitch = 48;

const char16_t *const kChannelTexts[] = {u"1",  u"2",  u"3",  u"4",  u"5",  u"6",  u"7",  u"8",     u"9",
                                         u"10", u"11", u"12", u"13", u"14", u"15", u"16", u"Perc.", nullptr};

// What the open dialog works on.
struct sOpenStaffSetup {
    cStaffBase::sTemplateSetup state;
    std::unique_ptr<cStaffBase::StaffTemplate> list;
    std::u16string transpositionText;
    // The instrument list's entries: the programmes of the family shown, or
    // on the percussion channel what the set shown plays.
    cStringArray instrumentLines;
    int32_t instrumentShown = kNoSelection;
    bool drumsShown = false;
    int32_t originalCount = 0;
    tDialogEventHandler chained = nullptr;
    uint32_t chainedData = 0;
};
sOpenStaffSetup *gOpenStaffSetup = nullptr;

// The programme the instrument list shows.  The percussion channel plays
// no programme: there the part keeps its own.
void TakeShownProgram(sOpenStaffSetup &open) {
    const int32_t entry = open.instrumentShown;
    if (open.drumsShown || entry < 0 || entry >= kInstrumentsPerFamily) return;
    open.state.program = std::clamp(open.state.family, 0, 15) * kInstrumentsPerFamily + entry;
}

// The variables take what the controls show.
void TakeControls(sOpenStaffSetup &open, cMessageDvcBase *dialog) {
    for (cGuiControl *control : dialog->Controls())
        if (control) control->ReleaseDraw();
    TakeShownProgram(open);
}

void ShowControls(cMessageDvcBase *dialog) {
    for (cGuiControl *control : dialog->Controls())
        if (control) control->PrepareDraw();
}

// The list loads its entries again at its next showing.
void MarkListChanged(cMessageDvcBase *dialog, uint32_t id) {
    if (auto *list = dynamic_cast<cListBoxBase *>(dialog->FindControl(id))) list->MarkEntriesChanged();
}

// A melodic part's list holds the eight programmes of its family with its
// own selected; a percussion part's the instruments its set plays, none
// selected: the set, not a programme, decides what sounds.
void FillInstruments(sOpenStaffSetup &open) {
    const cStaffBase::sTemplateSetup &state = open.state;
    open.instrumentLines.clear();
    open.drumsShown = state.IsPercussion();
    open.instrumentShown = kNoSelection;
    if (open.drumsShown) {
        open.instrumentLines = cPercussionSetup::PlayedInstruments(state.setNames.At(state.family).c_str());
        return;
    }
    const int32_t family = std::clamp(state.family, 0, 15);
    for (int32_t i = 0; i < kInstrumentsPerFamily; ++i)
        open.instrumentLines.push_back(kGmNames[kGmProgramFirst + uint32_t(family * kInstrumentsPerFamily + i)]);
    const int32_t entry = state.program - family * kInstrumentsPerFamily;
    if (entry >= 0 && entry < kInstrumentsPerFamily) open.instrumentShown = entry;
}

// The instrument list shows the part's instruments, greyed on the
// percussion channel.  A greyed control keeps what it showed, so the list
// loads its new entries before it greys.
void ShowInstruments(sOpenStaffSetup &open, cMessageDvcBase *dialog) {
    FillInstruments(open);
    MarkListChanged(dialog, kInstrumentList);
    dialog->EnableControl(kInstrumentList);
    if (cGuiControl *instruments = dialog->FindControl(kInstrumentList)) instruments->PrepareDraw();
    if (open.drumsShown) dialog->DisableControl(kInstrumentList);
}

// The state shows the selected part of the list.
void FillFromSelected(sOpenStaffSetup &open) {
    cStaffBase::sTemplateSetup &state = open.state;
    if (!state.list || state.list->Count() == 0) return;
    state.selected = std::clamp(state.selected, 0, state.list->Count() - 1);
    cStaffBase::sTemplate::FillSetup(state, *state.list->At(state.selected));
    open.transpositionText = FormatInt(state.transposition);
}

// After a change of the part list: every control shows the state again.
void ShowChangedList(sOpenStaffSetup &open, cMessageDvcBase *dialog) {
    FillFromSelected(open);
    MarkListChanged(dialog, kPartList);
    MarkListChanged(dialog, kFamilyList);
    ShowInstruments(open, dialog);
    ShowControls(dialog);
}

// A short note of the chosen instrument on channel 1 (the channel the
// dialog gave the output).  Nothing on the percussion channel.
void PreviewInstrument(const cStaffBase::sTemplateSetup &state) {
    if (state.IsPercussion()) return;
    PlayPreviewNote(state.output, uint8_t(std::clamp(state.program, 0, 127)), 0, kPreviewPitch);
}

// Channel chosen: the family list follows the channel.
void OnChannelChosen(sOpenStaffSetup &open, cMessageDvcBase *dialog) {
    cStaffBase::sTemplateSetup &state = open.state;
    state.FillFamilies();
    state.family = state.IsPercussion() ? 0 : std::clamp(state.program, 0, 127) / kInstrumentsPerFamily;
    MarkListChanged(dialog, kFamilyList);
    if (cGuiControl *families = dialog->FindControl(kFamilyList)) families->PrepareDraw();
    ShowInstruments(open, dialog);
}

// Family chosen: a melodic part takes the family's first programme, as the
// list shows it; a percussion part's list shows what the chosen set plays.
void OnFamilyChosen(sOpenStaffSetup &open, cMessageDvcBase *dialog) {
    if (!open.drumsShown) open.state.program = std::clamp(open.state.family, 0, 15) * kInstrumentsPerFamily;
    ShowInstruments(open, dialog);
    PreviewInstrument(open.state);
}

void AddPart(sOpenStaffSetup &open) {
    cStaffBase::sTemplateSetup &state = open.state;
    auto *made = new cStaffBase::sTemplate;
    cStaffBase::sTemplate::ReadSetup(*made, state);
    state.list->Append(made);
    state.selected = state.list->Count() - 1;
}

void ReplacePart(sOpenStaffSetup &open) {
    cStaffBase::sTemplateSetup &state = open.state;
    if (cStaffBase::sTemplate *shown = state.list->At(state.selected))
        cStaffBase::sTemplate::ReadSetup(*shown, state);
}

void DeletePart(sOpenStaffSetup &open) {
    cStaffBase::sTemplateSetup &state = open.state;
    const int32_t before = state.list->Count();
    delete state.list->Remove(state.selected);
    DropPart(state.partOf, state.selected, before, open.originalCount);
    if (state.selected >= state.list->Count()) state.selected = state.list->Count() - 1;
}

void SetAllVisible(sOpenStaffSetup &open, uint16_t visible) {
    for (int32_t i = 0; i < open.state.list->Count(); ++i) open.state.list->At(i)->visible = visible;
}

}  // namespace

int32_t cStaffBase::StaffSetupEvent(uint32_t controlId, int32_t code, cMessageDvcBase *dialog, uint32_t) {
    sOpenStaffSetup *open = gOpenStaffSetup;
    if (open && open->chained) open->chained(controlId, code, dialog, open->chainedData);
    if (!open || !dialog || code == kDialogEventClose) return 0;
    sTemplateSetup &state = open->state;
    if (code == kDialogEventInit) {
        if (controlId == kInstrumentList) ShowInstruments(*open, dialog);
        return 0;
    }
    switch (controlId) {
    case kEventFill:
        FillFromSelected(*open);
        return 0;
    case kEventFree:
        state.listTexts.clear();
        return 0;
    case kFamilyList:
        if (code == kDialogEventSelect) OnFamilyChosen(*open, dialog);
        return 0;
    case kInstrumentList:
        if (code != kDialogEventSelect) return 0;
        TakeShownProgram(*open);
        PreviewInstrument(state);
        return 0;
    case kChannelList:
        if (code == kDialogEventSelect) OnChannelChosen(*open, dialog);
        return 0;
    case kPartList:
        // What was edited in the part shown goes unless Add or Replace kept it.
        if (code != kDialogEventSelect) return 0;
        TakeControls(*open, dialog);
        ShowChangedList(*open, dialog);
        return 0;
    case kAddButton:
    case kReplaceButton:
    case kDeleteButton:
    case kShowAllButton:
    case kHideAllButton:
        break;
    default:
        return 0;
    }
    if (code != kDialogEventClick || !state.list) return 0;
    // The last part is never deleted.
    if (controlId == kDeleteButton && state.list->Count() < 2) return 0;
    TakeControls(*open, dialog);
    switch (controlId) {
    case kAddButton: AddPart(*open); break;
    case kReplaceButton: ReplacePart(*open); break;
    case kDeleteButton: DeletePart(*open); break;
    case kShowAllButton: SetAllVisible(*open, 1); break;
    case kHideAllButton: SetAllVisible(*open, 0); break;
    default: break;
    }
    ShowChangedList(*open, dialog);
    gDocumentFlags |= kDocumentTemplateApplied;
    return 0;
}

int32_t cStaffBase::Setup(sCommandPrm *record) {
    if (!record) return cPObjBase::Setup(record);
    auto *setup = record->familyId == kCmdStaffSetStat ? dynamic_cast<sCmdStaffSetStat *>(record) : nullptr;
    if (!setup) return 0;
    if (!gCurrentScoreWindow) {
        Error(kStaffObjInvalidDevice);
        return 0;
    }
    std::unique_ptr<cDialogBox> dialog(
        gCurrentScoreWindow->NewDialogBox(kStaffSetupDialogId, uint32_t(SymbolClassInfo(kStaffClassId).helpTopic)));
    if (!dialog) return 0;

    sOpenStaffSetup open;
    sTemplateSetup &state = open.state;
    open.list = std::make_unique<StaffTemplate>(setup->templates);
    open.originalCount = open.list->Count();
    state.list = open.list.get();
    state.selected = setup->templateIndex;
    state.repeat = 0;
    state.barNumbers = setup->barNumbers ? 1 : 0;
    state.partOf = setup->partOf;
    state.FillFamilies();

    // The preview borrows the shared output: its program comes back when
    // the dialog closes.  Without an output there is nothing to borrow.
    state.output = gSoundOutput;
    const bool borrowed = state.output && state.output->GetPlayState() == 0;
    uint8_t keptProgram = 0;
    if (borrowed) {
        keptProgram = state.output->SetPatch(0);
        state.output->SetChannel(0);
    }

    sOpenStaffSetup *const outer = gOpenStaffSetup;
    gOpenStaffSetup = &open;
    StaffSetupEvent(kEventFill, 0, dialog.get(), 0);

    dialog->NewTextInput(kNameInput, &state.name, kNameLength)->SetHint(u"Name of staff");
    dialog->NewListBoxFromList(kFamilyList, &state.families, &state.family, 0)->SetHint(u"MIDI instrument family");
    FillInstruments(open);
    dialog->NewListBoxFromList(kInstrumentList, &open.instrumentLines, &open.instrumentShown, 0)
        ->SetHint(u"MIDI instrument");
    dialog->NewComboBox(kChannelList, kChannelTexts, &state.channel, 0)->SetHint(u"MIDI channel (10=percussion)");
    dialog->NewListBoxFromList(kPartList, &state.listTexts, &state.selected, 0)->SetHint(u"Staff/part names");
    dialog->NewTextInput(kWidthInput, &state.widthText, kSizeTextLength)->SetHint(u"Width of staff in inches");
    dialog->NewTextInput(kHeightInput, &state.heightText, kSizeTextLength)->SetHint(u"Height of staff in inches");
    dialog->NewTextInput(kMarginInput, &state.marginText, kSizeTextLength)->SetHint(u"Left margin inches");
    dialog->NewStaticText(kTranspositionText, &open.transpositionText, 1);
    dialog->NewHorzScroll(kTranspositionBar, &state.transposition, -12, 12)
        ->SetHint(u"MIDI transposition in half-steps");
    dialog->NewCheckBox(kVisibleBox, &state.visible, 1)->SetHint(u"Show or hide selected staff");
    dialog->NewPushButton(kAddButton)->SetHint(u"Add a new part");
    dialog->NewPushButton(kReplaceButton)->SetHint(u"Update selected part");
    dialog->NewPushButton(kDeleteButton)->SetHint(u"Remove selected part");
    dialog->NewCheckBox(kRepeatBox, &state.repeat, 1)->SetHint(u"Repeat setup for following staves/braces");
    dialog->NewPushButton(kShowAllButton)->SetHint(u"Show all parts");
    dialog->NewPushButton(kHideAllButton)->SetHint(u"Hide all parts");
    dialog->NewCheckBox(kBarNumbersBox, &state.barNumbers, 1)->SetHint(u"Show bar numbers");
    dialog->SetControlBuddy(kTranspositionText, kTranspositionBar);
    if (open.drumsShown) dialog->DisableControl(kInstrumentList);

    // Repeat carries one staff's part on to the next ones; the class set-up
    // has no staff.  Bar numbers are the whole score's, not one staff's.
    dialog->DisableControl(setup->commandId == kCmdStaffSetStat ? kRepeatBox : kBarNumbersBox);
    // Visibility counts only among the staffs of systems.
    if (!(gScoreStaffFlags & kScoreHasBrace))
        for (uint32_t id : {kVisibleBox, kShowAllButton, kHideAllButton}) dialog->DisableControl(id);

    open.chainedData = dialog->GetCallbackData();
    open.chained = dialog->SetEventHandler(StaffSetupEvent, 0);
    const tStatus result = dialog->Open();

    StaffSetupEvent(kEventFree, 0, dialog.get(), 0);
    if (borrowed && state.output->GetPlayState() == 0) state.output->SetPatch(keptProgram);
    gOpenStaffSetup = outer;
    dialog.reset();
    RebuildPercussionSets(gStaffTemplates);
    if (result != RC_OK) return 0;

    // Out-of-range sizes keep the part's; every part takes the sizes.
    sTemplate::ReadSizes(state);
    delete setup->templates;
    setup->templates = open.list.release();
    setup->templateIndex = uint16_t(std::max(state.selected, 0));
    setup->repeat = uint16_t(state.repeat ? 1 : 0);
    setup->barNumbers = uint16_t(state.barNumbers ? 1 : 0);
    setup->partOf = state.partOf;
    return 1;
}
