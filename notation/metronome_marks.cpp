// The metronome mark: its tempo and beat unit, the text built from them,
// its storage, the tempo it gives playback and its set-up dialog.
#include "notation/metronome_marks.h"

#include <memory>
#include <ostream>
#include <string>

#include "document/music_commands.h"
#include "document/shape_images.h"
#include "foundation/ascii_file.h"
#include "foundation/binary_file.h"
#include "foundation/char_string.h"
#include "foundation/text_util.h"
#include "midi/metronome.h"
#include "midi/midi_track.h"
#include "midi/music_track.h"
#include "notation/tuplets.h"
#include "platform/help_topics.h"
#include "platform/op_sys_base.h"
#include "ui/button_controls.h"
#include "ui/dialog_box.h"
#include "ui/graph_dvc.h"
#include "ui/scroll_controls.h"

namespace {

// The set-up dialog: one radio button per beat unit, the tempo on a slider
// with its value shown above it.
constexpr uint32_t kSetupDialog = 1022;
constexpr uint32_t kSetupHelpTopic = kHelpTopicTempo;
constexpr uint32_t kMarkTempoText = 106;
constexpr uint32_t kMarkTempoSlider = 105;

constexpr sRadioChoice kUnitButtons[] = {
    {101, 960, u"Half-notes per minute"},
    {102, MMSym::kDottedQuarter, u"Dotted Quarter-notes per minute"},
    {103, 480, u"Quarter-notes per minute"},
    {104, 240, u"Eighth-notes per minute"},
};

// A blank-separated list of characters, as the mark writes its parts.
void Append(std::u16string &text, char16_t c) {
    if (!text.empty()) text += u' ';
    text += c;
}

int32_t Decode32(const uint8_t *b) { return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24); }

}  // namespace

int32_t TempoDialogEvent(uint32_t controlId, int32_t code, cMessageDvcBase *dialog, uint32_t) {
    sOpenTempo *open = EditSession().openTempo;
    // A handler the window gave the dialog hears every event first.
    if (open && open->chained) open->chained(controlId, code, dialog, open->chainedData);
    if (!dialog) return kFailed;
    // The variables follow the controls at once, and the metronome with them.
    for (cGuiControl *control : dialog->Controls())
        if (control) control->ReleaseDraw();
    if (open) open->heard = HeardTempo(open->tempo);
    return code == kDialogEventClose ? 0 : kFailed;
}

MMSym::MMSym() {
    // The font the glyph pictures were made in: the registry looked the music
    // font up on the score window once for all of them.
    if (gMusicFontIndex != kFontNone) font = int16_t(gMusicFontIndex);
    SetText(MarkText(tempo, unit).c_str());
}

char16_t MMSym::UnitGlyph(int32_t unit) {
    if (unit == kDottedQuarter) return kFirstUnitGlyph;
    return char16_t(kFirstUnitGlyph + BitWidth(uint32_t(unit / kMinUnit)));
}

std::u16string MMSym::MarkText(int32_t tempo, int32_t unit) {
    std::u16string text;
    for (char16_t c : {kLeadIn, kLeadIn, UnitGlyph(unit), kEquals}) Append(text, c);
    text += u' ';
    for (char16_t digit : FormatInt(tempo)) text += char16_t(kFirstDigit + (digit - u'0'));
    return text;
}

void MMSym::KeepTempo(int32_t newTempo, int32_t newUnit) {
    if (newTempo >= kMinTempo && newTempo <= kMaxTempo) tempo = newTempo;
    if (newUnit < kMinUnit || newUnit > kMaxUnit) return;
    // Every unit but the dotted quarter is a whole note value.
    unit = newUnit == kDottedQuarter ? newUnit : kMinUnit << (BitWidth(uint32_t(newUnit / kMinUnit)) - 1);
}

void MMSym::SetTempo(int32_t newTempo, int32_t newUnit) {
    KeepTempo(newTempo, newUnit);
    // A buffer read from a file may be smaller than the new text: it grows.
    SetText(MarkText(tempo, unit).c_str());
}

void MMSym::CopyFrom(const cPObjBase &other) {
    MusicStaticText::CopyFrom(other);
    if (auto *mark = dynamic_cast<const MMSym *>(&other)) {
        tempo = mark->tempo;
        unit = mark->unit;
    }
}

int32_t MMSym::GetTop() {
    if (!gCurrentScoreWindow) return y - 6;
    return y + gCurrentScoreWindow->GetGlyphBox(kLeadIn, uint16_t(font))->y - 1;
}

// ---- storage ------------------------------------------------------------------

uint16_t MMSym::DataSize() { return uint16_t(MusicStaticText::DataSize() + 8); }

tStatus MMSym::SaveBinary(sCmdFileSave *record) {
    if (MusicStaticText::SaveBinary(record) < 0) return kFailed;
    cBinaryFileBase *file = record->file;
    return file->WriteU32(uint32_t(tempo)) < 0 || file->WriteU32(uint32_t(unit)) < 0 ? kFailed : 0;
}

tStatus MMSym::LoadBinary(cBinaryFileBase *file, uint16_t size) {
    const tStatus result = MusicStaticText::LoadBinary(file, size);
    if (result < 0) return result;
    uint8_t numbers[8] = {};
    if (!ReadBytes(file, numbers, 8)) return kFailed;
    KeepTempo(Decode32(numbers), Decode32(numbers + 4));
    return 0;
}

tStatus MMSym::ExportText(sCmdExpAsc *record) {
    const tStatus result = MusicStaticText::ExportText(record);
    if (result < 0) return result;
    *record->output << ", " << tempo << ", " << unit;
    return 0;
}

tStatus MMSym::ImportText(sCmdImpAsc *record) {
    const tStatus result = MusicStaticText::ImportText(record);
    if (result != 0 || !record) return result;
    cAsciiFile &in = *record->input;
    if (in.Expect(u",") != 0) return in.GetErrorLatch();
    const int32_t readTempo = in.ReadInt();
    if (in.Expect(u",") != 0) return in.GetErrorLatch();
    const int32_t readUnit = in.ReadInt();
    if (in.GetErrorLatch() == 0) KeepTempo(readTempo, readUnit);
    return in.GetErrorLatch();
}

// ---- set-up ---------------------------------------------------------------------

sCommandPrm *MMSym::GetObjectSetup(sCommandPrm *record) {
    auto *setup = dynamic_cast<sCmdSetupMMSym *>(record ? record : new sCmdSetupMMSym);
    if (!setup) return nullptr;
    setup->tempo = tempo;
    setup->unit = unit;
    return setup;
}

tStatus MMSym::SetObjectSetup(sCommandPrm *record) {
    auto *setup = dynamic_cast<sCmdSetupMMSym *>(record);
    if (!setup || setup->commandId != kCmdSetupMMSym) return kFailed;
    SetTempo(setup->tempo, setup->unit);
    if (this == EditSession().focus) EndDrag();
    return 0;
}

int32_t MMSym::Setup(sCommandPrm *record) {
    auto *setup = dynamic_cast<sCmdSetupMMSym *>(record);
    if (!setup || setup->familyId != kCmdSetupMMSym || !gCurrentScoreWindow) return 0;
    std::unique_ptr<cDialogBox> dialog(gCurrentScoreWindow->NewDialogBox(kSetupDialog, kSetupHelpTopic));
    if (!dialog) return 0;
    sOpenTempo open;
    open.tempo = setup->tempo;
    open.heard = HeardTempo(open.tempo);
    int32_t chosenUnit = setup->unit;
    std::u16string shown = FormatInt(open.tempo);

    dialog->NewRadioButtons(&chosenUnit, kUnitButtons);
    dialog->NewStaticText(kMarkTempoText, &shown, 1);
    dialog->NewHorzScroll(kMarkTempoSlider, &open.tempo, kTempoSliderMin, kTempoSliderMax)->SetHint(u"Select the beats per minute");
    dialog->SetControlBuddy(kMarkTempoText, kMarkTempoSlider);
    open.chainedData = dialog->GetCallbackData();
    open.chained = dialog->SetEventHandler(TempoDialogEvent, 0);

    // Without the score window's player there is nothing to click on.
    auto *output = dynamic_cast<cMidiTrack *>(gSoundOutput);
    std::unique_ptr<cMetronomeBase> metronome(output && gOpSys ? gOpSys->NewMetronome(&open.heard, output) : nullptr);
    if (metronome) metronome->Start();
    sOpenTempo *&innermost = EditSession().openTempo;
    sOpenTempo *const outer = innermost;
    innermost = &open;
    const tStatus result = dialog->Open();
    innermost = outer;
    metronome.reset();  // stops it and waits for its timer
    if (result != RC_OK) return 0;
    setup->unit = chosenUnit;
    setup->tempo = open.tempo;
    return 1;
}

// ---- playback ---------------------------------------------------------------------

tStatus MMSym::OnExport(sCmdExport *record) {
    // Quarters a minute; the ranges keep the product far inside 32 bits.  The
    // mark applies from the note it stands over (the step its x falls in,
    // else the next), not from where the walk has written to; inside a
    // tuplet, from the member it stands over.
    if (cMusicTrack *sink = record ? record->TempoSink() : nullptr)
        sink->PutTempo(tempo * unit / kDefaultUnit, uint32_t(StepTimeAmongMembers(*this, record)));
    return 0;
}
