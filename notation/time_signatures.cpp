// Time signatures: the measures they give, the tempo they carry, their
// storage, their set-up dialogs and the free time signature's digits.
#include <memory>
#include <string>
#include <vector>

#include "document/music_commands.h"
#include "document/music_state.h"
#include "foundation/ascii_file.h"
#include "foundation/binary_file.h"
#include "foundation/text_util.h"
#include "midi/metronome.h"
#include "midi/midi_track.h"
#include "midi/music_track.h"
#include "notation/metronome_marks.h"
#include "notation/staff_services.h"
#include "notation/time_signatures.h"
#include "platform/help_topics.h"
#include "platform/op_sys_base.h"
#include "platform/version_word.h"
#include "ui/button_controls.h"
#include "ui/dialog_box.h"
#include "ui/graph_dvc.h"
#include "ui/list_controls.h"
#include "ui/scroll_controls.h"

namespace {

// Gives each time signature its numerator and log2 denominator, an optional tempo, and the
// dialogs, stored forms and drawing that go with them. Fixed classes look their numbers up by type
// id, while the free one overrides the getters with fields of its own, so shared code asks the
// virtual getters. Layout, pitch, duration, export and drawing calls each first make those numbers
// the running time. Set-up works on a command record: a getter fills it, Setup lets the user edit
// it, and a setter applies it to one object or to the class defaults. The tempo dialog's static
// event handler reaches the open dialog's variables through the edit session.
struct sTimeNumbers {
    int16_t id;
    int8_t numerator, log2Denominator;
};

// Cut time counts as 2/4; an id not listed answers common time.
constexpr sTimeNumbers kCommonTime = {TimeC::kClassId, 4, 2};
// The last number is an exponent: 6/8 is stored as 6 and 3, since 1 << 3 is 8.
constexpr sTimeNumbers kTimeNumbers[] = {
    {Time28::kClassId, 2, 3},
    {Time38::kClassId, 3, 3},
    {Time48::kClassId, 4, 3},
    {Time24::kClassId, 2, 2},
    {Time34::kClassId, 3, 2},
    {Time44::kClassId, 4, 2},
    {Time68::kClassId, 6, 3},
    {TimeC::kClassId, 4, 2},
    {TimeC2::kClassId, 2, 2},
};

const sTimeNumbers &NumbersOf(int16_t id) {
    for (const sTimeNumbers &t : kTimeNumbers)
        if (t.id == id) return t;
    // Reached by a class that neither has a row above nor overrides the getters.
    return kCommonTime;
}

// Files before 2.5.1 store no tempo word.
constexpr uint32_t kVersionTimeTempo = 0x2050100;

// The tempo dialog.
constexpr uint32_t kTempoDialog = 1017;
constexpr uint32_t kTempoHelpTopic = kHelpTopicTempo;
constexpr uint32_t kTempoText = 101;
constexpr uint32_t kTempoSlider = 102;
constexpr uint32_t kKeepTempoBox = 26728;
// Where the slider stands once "keep" is unticked.
constexpr int32_t kFreedTempo = 100;

// The numbers dialog of the free time signature.
constexpr uint32_t kNumbersDialog = 1011;
constexpr uint32_t kNumeratorList = 101;
constexpr uint32_t kDenominatorList = 102;
// Setup works by position: entry 0 is "2", so the numerator is the index plus 2. An entry added
// out of sequence would break that sum. The null ends the list.
constexpr const char16_t *kNumerators[] = {u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", nullptr};
// Here the index plus 1 is the log2: "8" stands at index 2 and gives 3.
constexpr const char16_t *kDenominators[] = {u"2", u"4", u"8", nullptr};

// Whatever the free time signature holds, a staff can count.
static_assert(TimeAny::kMaxLog2Denominator == kMaxTimeWordLog2 && TimeAny::kMaxNumerator == 0xFF);

// The log2 of a denominator the free time signature holds; -1 for any other.
int32_t Log2OfDenominator(uint32_t denominator) {
    // Comparing with each power from 1 to 64 also rejects numbers in between: 8 answers 3, while
    // 0, 12 and 128 answer -1.
    for (int32_t k = TimeAny::kMinLog2Denominator; k <= TimeAny::kMaxLog2Denominator; ++k)
        if (denominator == (1u << k)) return k;
    return -1;
}

}  // namespace

// ---- TimeC ---------------------------------------------------------------------

uint16_t TimeC::gClassTempo = 0;

TimeC::TimeC() : tempo(gClassTempo) {}

// For Time68 the two getters answer 6 and 3, which GetTimeWord packs as 6 << 8 | 3, or 1539.
int32_t TimeC::GetNumerator() { return NumbersOf(GetTypeId()).numerator; }
int32_t TimeC::GetLog2Denominator() { return NumbersOf(GetTypeId()).log2Denominator; }

int32_t TimeC::ResetClassData() {
    gClassTempo = 0;
    return 0;
}

void TimeC::CopyFrom(const cPObjBase &other) {
    MusicBitMapCentered::CopyFrom(other);
    // The source may be another kind of symbol; without a tempo to give, it leaves this one's
    // unchanged.
    if (auto *time = dynamic_cast<const TimeC *>(&other)) tempo = time->tempo;
}

void TimeC::MoveBy(int32_t dx, int32_t) { MusicBitMap::MoveBy(dx, 0); }

// The 2 bytes are the tempo word SaveBinary writes, so the two must change together.
uint16_t TimeC::DataSize() { return uint16_t(MusicBitMapCentered::DataSize() + 2); }

tStatus TimeC::SaveBinary(sCmdFileSave *record) {
    if (!record || !record->file) return MusicBitMapCentered::SaveBinary(record);
    // The tempo goes ahead of the base's data because LoadBinary reads it before handing the file
    // on.
    if (record->file->WriteU16(tempo) < 0) return kFailed;
    return MusicBitMapCentered::SaveBinary(record);
}

tStatus TimeC::LoadBinary(cBinaryFileBase *file, uint16_t size) {
    // In an older file the next bytes already belong to the base's data. Reading a tempo there
    // would shift everything after it, so the tempo set at construction stays.
    if (file && MaskVersion(gFileVersion) >= kVersionTimeTempo) {
        uint16_t value = 0;
        if (file->ReadU16(value) < 0) return kFailed;
        // A stored 3 becomes 0, which keeps the tempo in force; 4 is taken as it is.
        tempo = SaneTempo(value);
    }
    return MusicBitMapCentered::LoadBinary(file, size);
}

tStatus TimeC::ExportText(sCmdExpAsc *record) {
    const tStatus result = MusicBitMapCentered::ExportText(record);
    if (result < 0) return result;
    *record->output << " = " << tempo;
    return 0;
}

tStatus TimeC::ImportText(sCmdImpAsc *record) {
    const tStatus result = MusicBitMapCentered::ImportText(record);
    // Any nonzero result from the base ends the import here, whereas ExportText stops only on a
    // negative one.
    if (result != 0 || !record) return result;
    cAsciiFile &in = *record->input;
    if (in.Expect(u"=") != 0) return in.GetErrorLatch();
    const uint16_t value = in.ReadUnsigned16();
    // The error latch is checked before the assignment, so an unreadable number leaves the old
    // tempo in place.
    if (in.GetErrorLatch() == 0) tempo = SaneTempo(value);
    return in.GetErrorLatch();
}

TimeC::sCmdSetupTimeC *TimeC::AsTimeRecord(sCommandPrm *record) {
    auto *time = dynamic_cast<sCmdSetupTimeC *>(record);
    if (!time) return nullptr;
    // Both commands pass because the free time signature's record is built on this one and carries
    // the same tempo field. A null record fails the cast and also answers null.
    return time->commandId == kCmdSetupTimeC || time->commandId == kCmdSetupTimeAny ? time : nullptr;
}

int32_t TimeC::Setup(sCommandPrm *record) {
    auto *time = dynamic_cast<sCmdSetupTimeC *>(record);
    // The test is on the family, not the command id that AsTimeRecord checks. A foreign or null
    // record answers 0, as a cancelled dialog does.
    if (!time || (time->familyId != kCmdSetupTimeC && time->familyId != kCmdSetupTimeAny)) return 0;
    if (!gCurrentScoreWindow) return MusicBitMapCentered::Setup(record);
    return RunTempoDialog(*time, kTempoHelpTopic) ? 1 : 0;
}

sCommandPrm *TimeC::GetClassSetup(sCommandPrm *record) {
    // Given null, this allocates a record and returns it without keeping a pointer to it. Given a
    // record of another type, it returns null and leaves that record alone.
    auto *time = dynamic_cast<sCmdSetupTimeC *>(record ? record : new sCmdSetupTimeC);
    if (time) time->tempo = gClassTempo;
    return time;
}

tStatus TimeC::SetClassSetup(sCommandPrm *record) {
    sCmdSetupTimeC *time = AsTimeRecord(record);
    if (!time) return kFailed;
    // The class tempo is shared with the free time signature. Symbols that already exist keep
    // their own until ApplyClassDefaults copies it in.
    gClassTempo = time->tempo;
    return 0;
}

sCommandPrm *TimeC::GetObjectSetup(sCommandPrm *record) {
    auto *time = dynamic_cast<sCmdSetupTimeC *>(record ? record : new sCmdSetupTimeC);
    if (time) time->tempo = tempo;
    return time;
}

tStatus TimeC::SetObjectSetup(sCommandPrm *record) {
    sCmdSetupTimeC *time = AsTimeRecord(record);
    if (!time) return kFailed;
    tempo = time->tempo;
    if (gCurrentScoreWindow) RedrawWholeWindow();
    return 0;
}

int32_t TimeC::ApplyClassDefaults() {
    tempo = gClassTempo;
    return MusicBitMapCentered::ApplyClassDefaults();
}

// The getters are virtual, so a free time signature passes its own fields through this same call.
void TimeC::TakeRunningTime() { SetRunningTimeSignature(GetNumerator(), GetLog2Denominator()); }

void TimeC::LayoutTime(cPObjBase *staff, int32_t, uint8_t) {
    TakeRunningTime();
    if (cStaffServices *services = ServicesOfStaff(staff))
        services->SetDefaultTime(GetNumerator(), GetLog2Denominator());
}

sPitch TimeC::GetMidiPitch() {
    TakeRunningTime();
    return MusicBitMapCentered::GetMidiPitch();
}

int32_t TimeC::GetDurationTicks() {
    // This query has a side effect: although the answer is constant, leaving the call out would
    // leave the previous numbers running.
    TakeRunningTime();
    return 0;
}

tStatus TimeC::OnExport(sCmdExport *record) {
    TakeRunningTime();
    cMusicTrack *sink = record ? record->TempoSink() : nullptr;
    // A tempo of 0 writes no event, so the track goes on at the tempo already in force.
    if (sink && tempo != 0) sink->PutTempo(tempo, uint32_t(StepTime()));
    return 0;
}

cPObjPoint *TimeC::Draw() {
    TakeRunningTime();
    return MusicBitMapCentered::Draw();
}

void TimeC::SetOwner(cPObjOwnBase *newOwner) {
    MusicBitMapCentered::SetOwner(newOwner);
    // Taking the symbol out of its owner (null), or putting it into something other than a staff,
    // leaves the default time as it was.
    if (!newOwner || newOwner->GetTypeId() != kStaffClassId) return;
    if (cStaffServices *staff = ServicesOfStaff(newOwner)) staff->SetDefaultTime(GetNumerator(), GetLog2Denominator());
}

// ---- The tempo dialog ---------------------------------------------------------

int32_t TimeC::SetupDialogEvent(uint32_t controlId, int32_t code, cMessageDvcBase *dialog, uint32_t data) {
    // Null when no tempo dialog is running through RunTempoDialog; the control changes below still
    // work then.
    sOpenTempo *open = EditSession().openTempo;
    // A handler the window gave the dialog hears every event first.
    if (open && open->chained) open->chained(controlId, code, dialog, open->chainedData);
    if (!dialog) return kFailed;
    if (controlId == kKeepTempoBox && code == kDialogEventClick) {
        // A disabled control shows no new value: values go in while the
        // controls are enabled.
        const bool keep = dialog->GetControlInt(kKeepTempoBox) != 0;
        // Unticking enables first and then writes 100; ticking writes 0 first and disables
        // afterwards. Either way the values go in while the controls can show them.
        if (!keep) {
            dialog->EnableControl(kTempoText);
            dialog->EnableControl(kTempoSlider);
        }
        dialog->SetControlInt(kTempoSlider, keep ? 0 : kFreedTempo);
        dialog->SetControlText(kTempoText, FormatInt(keep ? 0 : kFreedTempo).c_str());
        if (keep) {
            dialog->DisableControl(kTempoText);
            dialog->DisableControl(kTempoSlider);
        }
    }
    // The variables follow the controls at once, and the metronome with them.
    for (cGuiControl *control : dialog->Controls())
        if (control) control->ReleaseDraw();
    // Must follow the loop above, which brings open->tempo up to date. The metronome holds the
    // address of heard and so picks the new value up without a restart.
    if (open) open->heard = HeardTempo(open->tempo);
    if (controlId == kKeepTempoBox) return 0;
    // For the other controls only a close event answers 0. A slider event answers kFailed even
    // though its value has been taken up above.
    return code == kDialogEventClose ? 0 : kFailed;
}

bool TimeC::RunTempoDialog(sCmdSetupTimeC &record, uint32_t helpTopic) {
    if (!gCurrentScoreWindow) return false;
    std::unique_ptr<cDialogBox> dialog(gCurrentScoreWindow->NewDialogBox(kTempoDialog, helpTopic));
    if (!dialog) return false;
    sOpenTempo open;
    // The controls edit these locals rather than the record, so a cancelled dialog leaves the
    // record untouched.
    open.tempo = record.tempo;
    int32_t keep = record.tempo == 0 ? 1 : 0;
    open.heard = record.tempo;
    std::u16string shown = FormatInt(open.tempo);

    dialog->NewStaticText(kTempoText, &shown, 1);
    dialog->NewHorzScroll(kTempoSlider, &open.tempo, kTempoSliderMin, kTempoSliderMax)
        ->SetHint(u"Set a different tempo for this time signature");
    dialog->NewCheckBox(kKeepTempoBox, &keep, 1)->SetHint(u"Keep the same tempo");
    dialog->SetControlBuddy(kTempoText, kTempoSlider);
    if (keep) {
        dialog->DisableControl(kTempoText);
        dialog->DisableControl(kTempoSlider);
    }
    // The old callback data is fetched before the new handler goes in with data 0, so the chained
    // handler can still be given its own.
    open.chainedData = dialog->GetCallbackData();
    open.chained = dialog->SetEventHandler(SetupDialogEvent, 0);

    // Without the score window's player there is nothing to click on.
    auto *output = dynamic_cast<cMidiTrack *>(gSoundOutput);
    // Needs both a MIDI output and the platform object; otherwise the pointer is null and the
    // dialog runs silently.
    std::unique_ptr<cMetronomeBase> metronome(output && gOpSys ? gOpSys->NewMetronome(&open.heard, output) : nullptr);
    if (metronome) metronome->Start();
    sOpenTempo *&innermost = EditSession().openTempo;
    // The outer pointer is saved and put back, so a tempo dialog opened inside another returns the
    // handler to the outer one's variables. It also keeps the session from pointing at this local
    // after the return.
    sOpenTempo *const outer = innermost;
    innermost = &open;
    const tStatus result = dialog->Open();
    innermost = outer;
    metronome.reset();
    if (result != RC_OK) return false;
    // The box outranks the slider: ticked gives 0 whatever the slider holds. Unticked, 120 is
    // stored as 120 and a negative value as 0.
    record.tempo = keep ? 0 : uint16_t(open.tempo < 0 ? 0 : open.tempo);
    return true;
}

// ---- TimeAny -------------------------------------------------------------------

int32_t TimeAny::gDefaultNumerator = 5;
// An exponent again: 5 over 1 << 2 makes new free time signatures start as 5/4.
int32_t TimeAny::gDefaultLog2Denominator = 2;

TimeAny::TimeAny() : numerator(uint8_t(gDefaultNumerator)), log2Denominator(uint8_t(gDefaultLog2Denominator)) {}

void TimeAny::SetDefaults(int32_t newNumerator, int32_t newLog2Denominator) {
    // Each number is judged alone: SetDefaults(7, 9) takes the 7 and keeps the old denominator, as
    // 9 exceeds the largest log2 of 6.
    if (IsNumerator(newNumerator)) gDefaultNumerator = newNumerator;
    if (IsLog2Denominator(newLog2Denominator)) gDefaultLog2Denominator = newLog2Denominator;
}

void TimeAny::CopyFrom(const cPObjBase &other) {
    TimeC::CopyFrom(other);
    // Copying from a fixed class such as Time68 brings over the tempo but leaves these numbers
    // alone.
    if (auto *time = dynamic_cast<const TimeAny *>(&other)) {
        numerator = time->numerator;
        log2Denominator = time->log2Denominator;
    }
}

uint16_t TimeAny::DataSize() { return uint16_t(TimeC::DataSize() + 2); }

tStatus TimeAny::SaveBinary(sCmdFileSave *record) {
    if (!record || !record->file) return TimeC::SaveBinary(record);
    // The numbers precede the tempo: 7/8 at 120 is stored as the bytes 7 and 3, then the word 120,
    // then the base's data. LoadBinary depends on this order.
    const uint8_t numbers[2] = {numerator, log2Denominator};
    if (record->file->Write(numbers, 2) < 0) return kFailed;
    return TimeC::SaveBinary(record);
}

tStatus TimeAny::LoadBinary(cBinaryFileBase *file, uint16_t size) {
    if (!file) return TimeC::LoadBinary(file, size);
    uint8_t numbers[2] = {};
    if (!ReadBytes(file, numbers, 2)) return kFailed;
    // Each byte falls back separately, so a stored 0 and 3 gives the default numerator over 8.
    numerator = uint8_t(IsNumerator(numbers[0]) ? numbers[0] : gDefaultNumerator);
    log2Denominator = uint8_t(IsLog2Denominator(numbers[1]) ? numbers[1] : gDefaultLog2Denominator);
    return TimeC::LoadBinary(file, size);
}

// The text holds the real denominator, so 7/8 adds ", 7, 8". SetNumbers accepts any byte, and
// masking with 31 keeps the shift defined for all of them.
tStatus TimeAny::ExportText(sCmdExpAsc *record) {
    const tStatus result = TimeC::ExportText(record);
    if (result < 0) return result;
    *record->output << ", " << int32_t(numerator) << ", " << (1u << (log2Denominator & 31));
    return 0;
}

tStatus TimeAny::ImportText(sCmdImpAsc *record) {
    const tStatus result = TimeC::ImportText(record);
    if (result != 0 || !record) return result;
    cAsciiFile &in = *record->input;
    if (in.Expect(u",") != 0) return in.GetErrorLatch();
    const int32_t readNumerator = in.ReadInt();
    if (in.Expect(u",") != 0) return in.GetErrorLatch();
    const uint32_t readDenominator = in.ReadUnsigned();
    // Both numbers must have been read before either field changes; an error leaves the pair as it
    // was, though the tempo is already imported.
    if (in.GetErrorLatch() != 0) return in.GetErrorLatch();
    const int32_t readLog2 = Log2OfDenominator(readDenominator);
    // The range is tested before narrowing to a byte: 300 is refused here, whereas the cast alone
    // would turn it into 44. A denominator of 12 arrives as -1 and takes the default too.
    numerator = uint8_t(IsNumerator(readNumerator) ? readNumerator : gDefaultNumerator);
    log2Denominator = uint8_t(IsLog2Denominator(readLog2) ? readLog2 : gDefaultLog2Denominator);
    return 0;
}

TimeAny::sCmdSetupTimeAny *TimeAny::AsAnyRecord(sCommandPrm *record) {
    auto *any = dynamic_cast<sCmdSetupTimeAny *>(record);
    return any && any->commandId == kCmdSetupTimeAny ? any : nullptr;
}

int32_t TimeAny::Setup(sCommandPrm *record) {
    auto *any = dynamic_cast<sCmdSetupTimeAny *>(record);
    if (!any || any->familyId != kCmdSetupTimeAny) return 0;
    if (!gCurrentScoreWindow) return TimeC::Setup(record);
    {
        // The inner block destroys this dialog before the tempo dialog opens.
        std::unique_ptr<cDialogBox> dialog(gCurrentScoreWindow->NewDialogBox(kNumbersDialog, uint32_t(GetHelpTopic())));
        if (dialog) {
            // Turns the numbers into list positions: 5/4 holds 5 and 2, giving index 3 ("5") and
            // index 1 ("4"). OK reverses the same sums.
            int32_t top = int32_t(any->numerator) - 2;
            int32_t bottom = int32_t(any->log2Denominator) - 1;
            dialog->NewComboBox(kNumeratorList, kNumerators, &top, 0)->SetHint(u"Top number of time signature");
            dialog->NewComboBox(kDenominatorList, kDenominators, &bottom, 0)
                ->SetHint(u"Bottom number of time signature");
            if (dialog->Open() == RC_OK) {
                any->numerator = uint8_t(top + 2);
                any->log2Denominator = uint8_t(bottom + 1);
            }
        }
    }
    // Cancelling the numbers still leaves the tempo to choose.
    return TimeC::Setup(record);
}

sCommandPrm *TimeAny::GetClassSetup(sCommandPrm *record) {
    auto *any = dynamic_cast<sCmdSetupTimeAny *>(record ? record : new sCmdSetupTimeAny);
    if (!any) return TimeC::GetClassSetup(record);
    // Passing the record on, never null here, makes the base fill in its tempo instead of
    // allocating a second one.
    TimeC::GetClassSetup(any);
    any->numerator = uint8_t(gDefaultNumerator);
    any->log2Denominator = uint8_t(gDefaultLog2Denominator);
    return any;
}

tStatus TimeAny::SetClassSetup(sCommandPrm *record) {
    sCmdSetupTimeAny *any = AsAnyRecord(record);
    if (!any) return kFailed;
    SetClassTempo(any->tempo);
    gDefaultNumerator = any->numerator;
    gDefaultLog2Denominator = any->log2Denominator;
    // The prototype holds numbers in its own fields, which changing the defaults does not reach.
    if (auto *prototype = dynamic_cast<TimeAny *>(PrototypeById(kClassId)))
        prototype->SetNumbers(any->numerator, any->log2Denominator);
    return 0;
}

sCommandPrm *TimeAny::GetObjectSetup(sCommandPrm *record) {
    auto *any = dynamic_cast<sCmdSetupTimeAny *>(record ? record : new sCmdSetupTimeAny);
    if (!any) return TimeC::GetObjectSetup(record);
    TimeC::GetObjectSetup(any);
    any->numerator = numerator;
    any->log2Denominator = log2Denominator;
    return any;
}

tStatus TimeAny::SetObjectSetup(sCommandPrm *record) {
    sCmdSetupTimeAny *any = AsAnyRecord(record);
    if (!any) return kFailed;
    // All three fields are set here instead of calling TimeC's version, which would redraw before
    // the numbers had changed.
    tempo = any->tempo;
    numerator = any->numerator;
    log2Denominator = any->log2Denominator;
    if (gCurrentScoreWindow) RedrawWholeWindow();
    return 0;
}

cPObjPoint *TimeAny::Draw() {
    // Comes before the early returns, so the running time changes even when nothing can be drawn.
    TakeRunningTime();
    if (!gCurrentScoreWindow) {
        ErrorInvalidDevice();
        return this;
    }
    // Each free time signature drawn spends one step of the budget; at 0 it is skipped.
    if (gDrawBudget == 0) return this;
    --gDrawBudget;
    const int32_t previousMode = gCurrentScoreWindow->SetBackgroundMode(2);
    const int32_t left = x + GetImageBounds()->Left();
    DrawTimeNumber(numerator, left, y, gCurrentScoreWindow);
    // SetNumbers stores unchecked values, so an exponent above 6 is left undrawn and the numerator
    // stands alone.
    if (IsLog2Denominator(log2Denominator)) {
        // One height of the denominator's leading digit below the numerator.
        const int32_t denominator = 1 << log2Denominator;
        int32_t leading = denominator;
        while (leading >= 10) leading /= 10;
        if (cShapeImg *digit = cShapeImg::FindForClass(DigitClass(leading))) {
            const cRectangl *ink = digit->GetImageRect();
            // Bounds are inclusive, hence the 1: ink from 0 to 11 is 12 high and puts the
            // denominator at y + 12.
            DrawTimeNumber(denominator, left, y + ink->Bottom() - ink->Top() + 1, gCurrentScoreWindow);
        }
    }
    gCurrentScoreWindow->SetBackgroundMode(previousMode);
    return this;
}

void TimeAny::DrawTimeNumber(int32_t number, int32_t left, int32_t top, cGraphDvc *window) {
    std::vector<cShapeImg *> digits;
    // Digits come off the right end and go in at the front, so 12 gives 1, 2. The empty test lets
    // 0 still yield one digit.
    for (int32_t rest = number; rest > 0 || digits.empty(); rest /= 10) {
        cShapeImg *digit = cShapeImg::FindForClass(DigitClass(rest % 10));
        // One missing glyph leaves the whole number undrawn rather than showing part of it.
        if (!digit) return;
        digits.insert(digits.begin(), digit);
    }
    auto widthOf = [](cShapeImg *digit) {
        const cRectangl *ink = digit->GetImageRect();
        return ink->Right() - ink->Left() + 1;
    };
    int32_t total = 0;
    for (cShapeImg *digit : digits) total += widthOf(digit);
    // Centres the row on where its first digit would stand alone. Two digits 8 wide total 16 and
    // start 4 left of left; a single digit gives 0 and starts exactly there.
    int32_t at = left - (total - widthOf(digits.front())) / 2;
    for (cShapeImg *digit : digits) {
        digit->DrawAt(at, top, window);
        at += widthOf(digit);
    }
}

void TimeAny::DrawPicture(int32_t px, int32_t py, cGraphDvc *window) {
    const int32_t dx = px - GetLeft(), dy = py - GetTop();
    // MoveXY is used because MoveBy discards the vertical part. The opposite move at the end
    // restores the position.
    MoveXY(dx, dy);
    {
        // Draw paints on the current score window, so the given window takes that place for the
        // length of this block.
        cCurrentWindowScope drawing(window);
        Draw();
    }
    MoveXY(-dx, -dy);
}
