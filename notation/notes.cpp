// Notes: their pitch, drawing, bounds and hits, stem flipping, note heads,
// transposition, storage, the sound of a placed symbol and the note that
// spells a duration.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <vector>

#include "document/document_root.h"
#include "document/music_commands.h"
#include "foundation/ascii_file.h"
#include "foundation/remembered_cast.h"
#include "foundation/binary_file.h"
#include "midi/midi_track_base.h"
#include "midi/music_track.h"
#include "notation/attachments.h"
#include "notation/chords.h"
#include "notation/duration_spelling.h"
#include "notation/key_signatures.h"
#include "notation/notes.h"
#include "notation/two_ended.h"
#include "platform/version_word.h"
#include "ui/button_controls.h"
#include "ui/dialog_box.h"
#include "ui/graph_dvc.h"
#include "ui/menu_item.h"

namespace {

// Files up to 2.12.1 store only the position of a note: its head, flag and
// stem are the class's.
constexpr uint32_t kLastVersionWithoutNoteFields = 0x20C01FF;
// The head, flag and stem of the binary record.
constexpr uint16_t kNoteFieldsSize = 8;

constexpr int16_t kNoteHeadDialog = 1026;
// A placed note sounds for a 32nd note.
constexpr uint32_t kSoundTicks = 60;
constexpr uint16_t kSoundTicksPerQuarter = 480;
// The tempo outside any score: a new score's.
constexpr int32_t kSoundTempo = 120;
// Notes this long keep their stems as they are.
constexpr int32_t kNoFlipTicks = 1920;
// The hit-test flag that asks for the note's whole bounds, not its head.

// The five heads of each head kind, with the set-up dialog's button for it.
struct sKindHeads {
    int16_t filledDown, filledUp, halfDown, halfUp, whole;
    int32_t button;
};
constexpr sKindHeads kOval = {NoteBlack::kClassId, NoteBlackUp::kClassId, NoteWhite::kClassId,
                             NoteWhiteUp::kClassId, Note11::kClassId, 101};
constexpr sKindHeads kDiamond = {NoteDiamondBlack::kClassId, NoteDiamondBlackUp::kClassId, NoteDiamondWhite::kClassId,
                                NoteDiamondWhiteUp::kClassId, NoteDiamondWhite::kClassId, 102};
constexpr sKindHeads kTriangle = {NoteTriangleBlack::kClassId, NoteTriangleBlackUp::kClassId, NoteTriangleWhite::kClassId,
                                 NoteTriangleWhiteUp::kClassId, NoteTriangleWhite::kClassId, 103};
constexpr sKindHeads kCross = {NoteCross::kClassId, NoteCrossUp::kClassId, NoteWhite::kClassId,
                              NoteWhiteUp::kClassId, NoteCross::kClassId, 104};
constexpr sKindHeads kCircledCross = {NoteCircleX::kClassId, NoteCircleXUp::kClassId, NoteWhite::kClassId,
                                     NoteWhiteUp::kClassId, NoteCircleX::kClassId, 105};
constexpr const sKindHeads *kKindHeads[] = {&kOval, &kDiamond, &kTriangle, &kCross, &kCircledCross};

const sKindHeads &KindOfHead(int16_t head) {
    if (head == NoteCross::kClassId || head == NoteCrossUp::kClassId) return kCross;
    if (head >= NoteTriangleWhite::kClassId && head <= NoteTriangleBlackUp::kClassId) return kTriangle;
    if (head >= NoteDiamondWhite::kClassId && head <= NoteDiamondBlackUp::kClassId) return kDiamond;
    if (head == NoteCircleX::kClassId || head == NoteCircleXUp::kClassId) return kCircledCross;
    return kOval;
}

const sKindHeads &KindOfButton(int32_t button) {
    for (const sKindHeads *kind : kKindHeads)
        if (kind->button == button) return *kind;
    return kOval;
}

bool IsNoteClass(int16_t id) { return id >= kFirstNoteId && id <= kLastNoteId; }

// The heads and flags a stored note may name; any other id keeps the
// class's own, so that a damaged record never draws a foreign picture.
bool IsStorableHead(int32_t id) {
    return id == Note11::kClassId || id == GraceNoteHead::kClassId ||
           (id >= NoteBlack::kClassId && id <= NoteWhiteUp::kClassId) ||
           (id >= NoteCross::kClassId && id <= NoteCircleXUp::kClassId);
}
bool IsStorableFlag(int32_t id) { return id == 0 || (id >= NoteFlag8::kClassId && id <= NoteFlag64Up::kClassId); }

// The head, flag and stem a note class starts with; glyph classes other
// than notes answer zeros.
struct sNoteConstants {
    int16_t head;
    int16_t flag;
    int32_t stem;
};
constexpr sNoteConstants NoteConstantsOf(int16_t id) {
    constexpr int16_t kBlack = NoteBlack::kClassId, kBlackUp = NoteBlackUp::kClassId;
    constexpr int16_t kWhite = NoteWhite::kClassId, kWhiteUp = NoteWhiteUp::kClassId;
    if (id >= Note164::kClassId && id <= Note18Up::kClassId) {
        // 64th, 32nd, 16th and 8th notes, stem down then up.
        const int16_t value = int16_t((id - Note164::kClassId) / 2);  // 0: 64th .. 3: 8th
        const bool up = (id - Note164::kClassId) % 2 != 0;
        const int16_t flag = int16_t(NoteFlag64::kClassId - 2 * value + (up ? 1 : 0));
        const int32_t stem = value == 0 ? 23 : value == 1 ? 22 : 20;
        return {up ? kBlackUp : kBlack, flag, up ? -stem : stem};
    }
    if (id == Note14::kClassId) return {kBlack, 0, 20};
    if (id == Note14Up::kClassId) return {kBlackUp, 0, -20};
    if (id == Note12::kClassId) return {kWhite, 0, 20};
    if (id == Note12Up::kClassId) return {kWhiteUp, 0, -20};
    if (id == Note11::kClassId) return {Note11::kClassId, 0, 0};
    if (id == GraceNoteHead::kClassId) return {GraceNoteHead::kClassId, 0, 0};
    if (id == MusicFontNote::kClassId) return {kBlack, 0, 20};
    // The head and flag glyphs: the lower id of each pair has its stem down.
    if ((id >= kBlack && id <= kWhiteUp) || (id >= NoteCross::kClassId && id <= NoteFlag64Up::kClassId)) {
        const bool up = id <= kWhiteUp ? id % 2 == 0 : id % 2 != 0;
        return {up ? kBlackUp : kBlack, 0, up ? -20 : 20};
    }
    return {0, 0, 0};
}
// The note classes whose new objects start with their prototype's head,
// flag and stem: the notes and the grace-note head, not the glyph classes.
constexpr bool CopiesNoteFields(int16_t id) {
    return (id >= kFirstNoteId && id <= kLastNoteId) || id == GraceNoteHead::kClassId;
}

// The picture of a class id, quietly null for an id without one.
cShapeImg *PictureOf(int16_t id) { return cShapeImg::FindForClass(id); }

// The music font draws heads and flags around the point where the stem
// meets them: a head's glyph origin lies on its stem side at the height of
// its middle, a flag's at the stem's end.  The hot spots, the edges and the
// hit box of these pictures are measured from that origin, so the glyph is
// drawn with its origin on the stem point; placing the ink's corner there
// would draw a head half a space below its pitch (and an up-stem head
// beside the stem), away from where it is hit.
void DrawOnStem(cShapeImg *picture, int32_t stemX, int32_t stemY, cGraphDvc *window) {
    if (picture) picture->DrawAt(stemX, stemY, window);
}

}  // namespace

bool IsSoundTicked() { return gMainMenu && gMainMenu->IsCommandChecked(kSoundCommand); }

// ---- what a new note starts with ----

void MusicBitMapNote::StartAsClass(int16_t classId) {
    const sNoteConstants c = NoteConstantsOf(classId);
    headGlyph = c.head;
    flagGlyph = c.flag;
    stemLength = c.stem;
}

bool MusicBitMapNote::TakesPrototypeFields(int16_t classId) { return CopiesNoteFields(classId); }

// ---- note heads ----

int16_t MusicBitMapNote::ClassForHead(int16_t classId, int16_t head, bool flip) {
    const sKindHeads &kind = KindOfHead(head);
    switch (classId) {
        case Note164::kClassId: case Note132::kClassId: case Note116::kClassId: case Note18::kClassId:
        case Note14::kClassId:
            return flip ? kind.filledUp : kind.filledDown;
        case Note164Up::kClassId: case Note132Up::kClassId: case Note116Up::kClassId: case Note18Up::kClassId:
        case Note14Up::kClassId:
            return flip ? kind.filledDown : kind.filledUp;
        case Note12::kClassId:
            return flip ? kind.halfUp : kind.halfDown;
        case Note12Up::kClassId:
            return flip ? kind.halfDown : kind.halfUp;
        default:
            return kind.whole;
    }
}

tStatus MusicBitMapNote::OnSetNoteHead(sCmdSetNoteHead *record) {
    if (record) SetHeadGlyph(ClassForHead(GetTypeId(), record->headGlyph, false));
    return 0;
}

namespace {

cMusicBase::sCmdSetNoteHead *FillHeadRecord(sCommandPrm *record, int16_t head, int16_t classId) {
    auto *setup = dynamic_cast<cMusicBase::sCmdSetNoteHead *>(record ? record : new cMusicBase::sCmdSetNoteHead);
    if (!setup) return nullptr;
    setup->headGlyph = head;
    setup->classId = classId;
    return setup;
}

cMusicBase::sCmdSetNoteHead *AsHeadRecord(sCommandPrm *record) {
    auto *setup = dynamic_cast<cMusicBase::sCmdSetNoteHead *>(record);
    return setup && setup->familyId == kCmdNoteHead ? setup : nullptr;
}

}  // namespace

sCommandPrm *MusicBitMapNote::GetClassSetup(sCommandPrm *record) { return FillHeadRecord(record, headGlyph, GetTypeId()); }

sCommandPrm *MusicBitMapNote::GetObjectSetup(sCommandPrm *record) { return FillHeadRecord(record, headGlyph, GetTypeId()); }

tStatus MusicBitMapNote::SetClassSetup(sCommandPrm *record) {
    sCmdSetNoteHead *setup = AsHeadRecord(record);
    if (!setup) return kFailed;
    // New notes of every value take the chosen kind of head.
    constexpr int16_t kNoteClasses[] = {
        Note14::kClassId,   Note18::kClassId,   Note116::kClassId,   Note132::kClassId, Note164::kClassId,
        Note14Up::kClassId, Note18Up::kClassId, Note116Up::kClassId, Note132Up::kClassId, Note164Up::kClassId,
        Note12::kClassId,   Note12Up::kClassId, Note11::kClassId,
    };
    for (int16_t id : kNoteClasses)
        if (auto *prototype = dynamic_cast<cMusicBase *>(PrototypeById(id))) prototype->OnSetNoteHead(setup);
    return 0;
}

tStatus MusicBitMapNote::SetObjectSetup(sCommandPrm *record) {
    sCmdSetNoteHead *setup = AsHeadRecord(record);
    if (!setup) return kFailed;
    SetHeadGlyph(setup->headGlyph);
    SetRepeatCommand(setup);
    return 0;
}

int32_t MusicBitMapNote::Setup(sCommandPrm *record) {
    sCmdSetNoteHead *setup = AsHeadRecord(record);
    if (!setup || !gCurrentScoreWindow) return 0;
    int32_t chosen = KindOfHead(setup->headGlyph).button;
    std::unique_ptr<cDialogBox> dialog(gCurrentScoreWindow->NewDialogBox(kNoteHeadDialog, uint32_t(GetHelpTopic())));
    if (!dialog) return 0;
    for (const sKindHeads *kind : kKindHeads) dialog->NewRadioButton(uint32_t(kind->button), &chosen, kind->button);
    if (dialog->Open() != RC_OK) return 0;
    if (IsNoteClass(setup->classId)) setup->headGlyph = ClassForHead(setup->classId, KindOfButton(chosen).filledDown, false);
    return 1;
}

// ---- copying and storage ----

void MusicBitMapNote::CopyFrom(const cPObjBase &other) {
    MusicBitMap::CopyFrom(other);
    if (auto *note = RememberedCast<const MusicBitMapNote>(&other)) CopyNoteFields(*note);
}

uint16_t MusicBitMapNote::DataSize() { return uint16_t(MusicBitMap::DataSize() + kNoteFieldsSize); }

tStatus MusicBitMapNote::SaveBinary(sCmdFileSave *record) {
    cBinaryFileBase *file = record ? record->file : nullptr;
    if (!file) return kFailed;
    if (file->WriteU16(uint16_t(headGlyph)) < 0 || file->WriteU16(uint16_t(flagGlyph)) < 0 ||
        file->WriteU32(uint32_t(stemLength)) < 0)
        return kFailed;
    return MusicBitMap::SaveBinary(record);
}

tStatus MusicBitMapNote::LoadBinary(cBinaryFileBase *file, uint16_t size) {
    if (!file) return kFailed;
    if (MaskVersion(gFileVersion) > kLastVersionWithoutNoteFields) {
        uint16_t head = 0, flag = 0;
        uint32_t stem = 0;
        if (file->ReadU16(head) < 0 || file->ReadU16(flag) < 0 || file->ReadU32(stem) < 0) return kFailed;
        if (IsStorableHead(int16_t(head))) headGlyph = int16_t(head);
        if (IsStorableFlag(int16_t(flag))) flagGlyph = int16_t(flag);
        stemLength = std::clamp(int32_t(stem), -kLongestStem, kLongestStem);
    }
    return MusicBitMap::LoadBinary(file, size);
}

tStatus MusicBitMapNote::ExportText(sCmdExpAsc *record) {
    tStatus result = MusicBitMap::ExportText(record);
    if (result < 0) return result;
    *record->output << " = " << headGlyph << ", " << flagGlyph << ", " << stemLength;
    return 0;
}

tStatus MusicBitMapNote::ImportText(sCmdImpAsc *record) {
    tStatus result = MusicBitMap::ImportText(record);
    if (result != 0 || !record) return result;
    cAsciiFile &in = *record->input;
    if (in.PeekAfterWhiteSpace() != '=' || in.Expect(u"=") != 0) return in.GetErrorLatch();
    const int32_t head = in.ReadInt();
    in.Expect(u",");
    const int32_t flag = in.ReadInt();
    in.Expect(u",");
    const int32_t stem = in.ReadInt();
    if (in.GetErrorLatch() != 0) return in.GetErrorLatch();
    if (IsStorableHead(head)) headGlyph = int16_t(head);
    if (IsStorableFlag(flag)) flagGlyph = int16_t(flag);
    stemLength = std::clamp(stem, -kLongestStem, kLongestStem);
    return 0;
}

// ---- place on the staff ----

bool MusicBitMapNote::Recalculate() {
    SnapToStaff();
    return true;
}

bool MusicBitMapNote::OnInsert() {
    if (!MusicBitMap::OnInsert()) return false;
    SnapToStaff();
    return true;
}

int32_t MusicBitMapNote::GetKeyStepUp() {
    cStaffServices *staff = StaffServicesOf(this);
    return staff ? -staff->GetCurrentHalfSpacing() : MusicBitMap::GetKeyStepUp();
}

int32_t MusicBitMapNote::GetKeyStepDown() {
    cStaffServices *staff = StaffServicesOf(this);
    return staff ? staff->GetCurrentHalfSpacing() : MusicBitMap::GetKeyStepDown();
}

void MusicBitMapNote::MoveBy(int32_t dx, int32_t dy) {
    const int32_t before = y;
    MusicBitMap::MoveBy(dx, dy);
    if (y != before) PlaySound();
}

cPObjPoint *MusicBitMapNote::BeginDrag(int32_t px, int32_t py, int32_t hitKind) {
    cPObjPoint *dragged = MusicBitMap::BeginDrag(px, py, hitKind);
    PlaySound();
    return dragged;
}

int32_t MusicBitMapNote::GetAttachY(int32_t side) {
    cShapeImg *head = PictureOf(headGlyph);
    const int32_t h = head ? head->GetHeight() * 3 / 4 : 0;
    if (side == 0) side = stemLength <= 0 ? 1 : -1;
    return side > 0 ? y + h : y - h;
}

// ---- pitch ----

sPitch MusicBitMapNote::GetMidiPitch() {
    cStaffServices *staff = StaffServicesOf(this);
    if (!staff) return sPitch(0);
    const sPitch pitch = GetMidiPitchIn(*staff, gMusicState.accidentals);
    TellPitch(*this, pitch);
    return pitch;
}

sPitch MusicBitMapNote::GetMidiPitchIn(cStaffServices &staff, const sKeyAccidentals &measure) {
    const int32_t pitch = 5 * staff.StepAt(y, headGlyph);
    // An accidental earlier in the measure wins over the key.
    int32_t alteration = measure.Get(pitch);
    if (alteration == sKeyAccidentals::kUnset) alteration = staff.AlterationAtCurrent(y, headGlyph);
    return sPitch(int16_t(pitch + alteration));
}

tStatus MusicBitMapNote::OnTranspose(sCmdTranspose *record) {
    cStaffServices *staff = StaffServicesOf(this);
    if (!staff || !record || staff->PlaysPercussion()) return 0;
    InvalidateBefore();
    SetRunningKey(record->key);
    SetRunningClef(record->clef);
    // A note under an accidental is spelled by it; any other sounds by the
    // key and the measure's alterations, which the step respells.
    const bool spelledBySign = HeldByAccidental();
    const int32_t was = spelledBySign ? 0 : GetMidiPitchIn(*staff, record->accidentals).value;
    const int32_t steps = KeySignature::TransposeSteps(record->semitones, int16_t(record->targetClef));
    MoveY(-steps * (staff->LineSpacing() / 2));
    if (!spelledBySign) {
        AccidSharpObject::FollowTieBegin(*this, *this, *staff, was, *record);
        AccidSharpObject::SpellPlainNote(*this, *staff, PitchToSemitone(was) + record->semitones, *record);
        AccidSharpObject::LeaveTiedSpelling(*this, *staff, was, *record);
    }
    // Groups that move as one (chords, attachments) fit themselves around
    // the moved note.
    for (cPObjOwnBase *unit = owner; unit && unit->IsUnit(); unit = unit->FindOwner(0, 0)) unit->Recalculate();
    InvalidateAfter();
    return 0;
}

cPObjPoint *MusicBitMapNote::SpellToSound(int32_t semitone) {
    cStaffServices *staff = StaffServicesOf(this);
    // A drum's height names an instrument: no sign changes what it plays.
    if (!staff || staff->PlaysPercussion() || HeldByAccidental()) return nullptr;
    // The clef in force where the note stands gives its letter.
    SeekContext(kContextSigns, nullptr);
    return AccidSharpObject::PutSignAround(*this, *staff, semitone);
}

bool MusicBitMapNote::HeldByAccidental() {
    for (cPObjOwnBase *unit = owner; unit && unit->IsUnit(); unit = unit->FindOwner(0, 0))
        if (unit->GetTypeFlags(0) & kTypeAccidental) return true;
    return false;
}

// ---- stems ----

int32_t MusicBitMapNote::GetHeadWidth() { return 2 * std::abs(GetHotSpotX()); }

int32_t MusicBitMapNote::GetStemFlipY() {
    // A note far down the score keeps its stem's end on the page's side.
    return int32_t(std::clamp<int64_t>(int64_t(y) + stemLength, INT32_MIN, INT32_MAX));
}

int32_t MusicBitMapNote::GetStemX(int32_t targetY) {
    const int32_t s = x - GetHotSpotX();
    if (stemLength <= 0) return targetY > y ? s - (GetHeadWidth() - 1) : s;
    return targetY < y ? s + (GetHeadWidth() - 1) : s;
}

bool MusicBitMapNote::TurnsUnder(const sCmdStem &record) {
    const int16_t id = GetTypeId();
    // Only the notes with a stem have a twin of the other direction; whole
    // notes keep theirs.
    if (id < Note164::kClassId || id > Note12Up::kClassId || GetDurationTicks() >= kNoFlipTicks) return false;
    const bool up = stemLength <= 0;
    const bool flip = record.direction == 1 || (record.direction == 0 && !up) || (record.direction == 2 && up);
    return flip && !(record.direction == 1 && turnedInPass == record.pass);
}

tStatus MusicBitMapNote::OnSetStem(sCmdStem *record) {
    if (!owner || !record || !TurnsUnder(*record)) return 0;
    cPObjOwnBase *holder = owner;
    // The twin's head is of another width, and the walk's tolerance with it:
    // on a staff, a turned note could come to sound with the note before
    // it, or the note after it with this one.  Such a note keeps its stem.
    const bool onStaff = holder->GetTypeId() == kStaffTypeId;
    const int32_t at = onStaff ? holder->FindChildIndex(this) : -1;
    const auto [from, to] = group_building::StepWindow(holder, at, at);
    const std::vector<bool> steps = group_building::StepOpenings(holder, from, to);
    MusicBitMapNote *twin = TurnToTwin();
    if (!twin) return 0;
    if (onStaff && group_building::StepOpenings(holder, from, to) != steps)
        twin = twin->TurnToTwin();
    else
        twin->turnedInPass = record->pass;
    if (twin) twin->InvalidateAfter();
    return 0;
}

MusicBitMapNote *MusicBitMapNote::HeldNote(cPObjBase *symbol) {
    // Down the units that hold the note: a tie's ends, a dot, an accidental.
    for (cPObjPoint *held = AsPoint(symbol); held;) {
        if (auto *note = RememberedCast<MusicBitMapNote>(held)) return note;
        cPObjOwnBase *unit = AsOwner(held);
        held = unit && unit->IsUnit() && unit->GetChildSlots() > 0 ? unit->GetChild(0) : nullptr;
    }
    return nullptr;
}

bool MusicBitMapNote::TurnedIn(cPObjBase *symbol, uint32_t pass) {
    const MusicBitMapNote *note = HeldNote(symbol);
    return note && note->turnedInPass == pass;
}

bool MusicBitMapNote::StuckOnLink(cPObjBase *symbol, const sCmdStem &record) {
    if (!record.oneGroup) return false;
    bool linked = false;
    for (cPObjPoint *held = AsPoint(symbol); held;) {
        if (auto *note = RememberedCast<MusicBitMapNote>(held)) return linked && note->TurnsUnder(record);
        linked = linked || dynamic_cast<cDblEndLink *>(held);
        cPObjOwnBase *unit = AsOwner(held);
        held = unit && unit->IsUnit() && unit->GetChildSlots() > 0 ? unit->GetChild(0) : nullptr;
    }
    return false;
}

MusicBitMapNote *MusicBitMapNote::TurnToTwin() {
    const int16_t id = GetTypeId();
    const bool up = stemLength <= 0;
    cPObjPoint *made = NewById(int16_t(up ? id - 1 : id + 1));
    auto *twin = RememberedCast<MusicBitMapNote>(made);
    if (!twin) {
        delete made;
        return nullptr;
    }
    const int16_t ownFlag = twin->flagGlyph;
    twin->CopyFrom(*this);
    twin->flagGlyph = ownFlag;
    twin->stemLength = -stemLength;
    twin->headGlyph = ClassForHead(id, headGlyph, true);
    // The old note is deleted by its owner once the twin is in; a twin that
    // the owner refuses is ours, and the old note stays.
    if (owner->ReplaceChild(this, twin, 0) != twin) {
        delete twin;
        return nullptr;
    }
    return twin;
}

// ---- drawing, bounds and hits ----

int32_t MusicBitMapNote::FlaggedStemLength() {
    if (stemLength <= 0 || flagGlyph == 0) return stemLength;
    cShapeImg *flag = PictureOf(flagGlyph), *head = PictureOf(headGlyph);
    if (!flag || !head) return stemLength;
    // With the head's origin at 0: the flag's top with a stem of no length,
    // against the head's bottom.
    const int64_t flagTop = flag->TopAt(flag->GetHotSpotY() - GetHotSpotY());
    const int64_t needed = int64_t(head->BottomAt(0)) + kFlagHeadGap + 1 - flagTop;
    return int32_t(std::clamp<int64_t>(needed, stemLength, INT32_MAX));
}

void MusicBitMapNote::DrawWhole(int32_t left, int32_t top, cGraphDvc *window) {
    if (!window) return;
    DrawOnStem(PictureOf(headGlyph), left, top, window);
    const int32_t stem = FlaggedStemLength();
    if (stem != 0) {
        const int32_t previous = window->SetLineWidth(1);
        window->DrawLine(left, top, left, top + stem);
        window->SetLineWidth(previous);
    }
    if (flagGlyph != 0) DrawOnStem(PictureOf(flagGlyph), left, top + stem, window);
}

cPObjPoint *MusicBitMapNote::Draw() {
    DrawWhole(x - GetHotSpotX(), y - GetHotSpotY(), gCurrentScoreWindow);
    if (cStaffServices *staff = StaffServicesOf(this)) staff->DrawLedgerLines(this);
    return this;
}

void MusicBitMapNote::DrawPicture(int32_t px, int32_t py, cGraphDvc *window) {
    cShapeImg *head = PictureOf(headGlyph);
    const cRectangl box = head ? *head->GetImageRect() : cRectangl(0, 0, 0, 0);
    DrawWhole(px - box.x, stemLength <= 0 ? py - stemLength : py - box.y, window);
}

void MusicBitMapNote::DrawStem(int32_t toY, int32_t direction) {
    const int32_t left = x - GetHotSpotX(), top = y - GetHotSpotY();
    const bool ownSide = stemLength > 0 ? toY > y : toY < y;
    if (toY == kFailed || ownSide) {
        if (gCurrentScoreWindow) DrawOnStem(PictureOf(headGlyph), left, top, gCurrentScoreWindow);
    } else {
        DrawWhole(left, top, gCurrentScoreWindow);
    }
    MusicBitMap::DrawStem(toY, direction);
    if (cStaffServices *staff = StaffServicesOf(this)) staff->DrawLedgerLines(this);
}

cRectangl *MusicBitMapNote::GetBounds() {
    const int32_t hx = GetHotSpotX(), hy = GetHotSpotY();
    cShapeImg *head = PictureOf(headGlyph);
    cRectangl bounds = head ? *head->GetDrawRect(x, y) : cRectangl(x, y, 0, 0);
    cShapeImg *flag = flagGlyph ? PictureOf(flagGlyph) : nullptr;
    // The flag's edges where DrawOnStem puts it: its origin on the stem's end.
    cRectangl stem = flag ? *flag->GetDrawRect(x - hx + flag->GetHotSpotX(),
                                               y + FlaggedStemLength() - hy + flag->GetHotSpotY())
                          : cRectangl(x - hx - 1, y - hy, 3, stemLength);
    stem.Normalize();
    bounds.Union(stem);
    if (cStaffServices *staff = StaffServicesOf(this)) {
        cRectangl ledger = *staff->LedgerLinesRect(this);
        if (!ledger.IsEmpty()) bounds.Union(ledger);
    }
    bounds.Normalize();
    return cRectangl::Temp(bounds.x - 1, bounds.y - 1, bounds.width + 2, bounds.height + 2);
}

int32_t MusicBitMapNote::HitTest(int32_t px, int32_t py) {
    cPObjPoint *head = RegistryAllocated() ? PrototypeById(headGlyph) : nullptr;
    if (!head || head == this) return MusicBitMap::HitTest(px, py);
    const int32_t savedX = head->GetX(), savedY = head->GetY();
    head->SetX(x);
    head->SetY(y);
    const int32_t hit = head->HitTest(px, py);
    head->SetX(savedX);
    head->SetY(savedY);
    return hit;
}

int32_t MusicBitMapNote::HitTest(int32_t px, int32_t py, int32_t flags) {
    if (flags & kHitWholeSymbol) return GetBounds()->TestPoint(px, py) == 0 ? 1 : 0;
    return HitTest(px, py);
}

// ---- the whole note and the font note ----

int32_t Note11::GetHeadWidth() {
    cPObjPoint *head = PrototypeById(headGlyph);
    return head ? head->GetWidth() : cMusicBase::GetHeadWidth();
}


cPObjPoint *MusicFontNote::NewSameClass() const { return new MusicFontNote(headGlyph, glyphValue); }

// ---- the sound of a placed symbol ----

void cMusicBase::PlaySound() {
    SetCurrentTime(0, 0);
    cMusicTrack *output = gSoundOutput;
    if (!output || output->GetPlayState() != 0) return;
    if (GetMidiPitch().IsNone() || !IsSoundTicked()) return;
    output->ResetState();
    output->Reset();
    auto *player = dynamic_cast<cMidiTrackBase *>(output);
    if (player) player->SetNotifyWindow(nullptr);
    gTicksPerQuarter = kSoundTicksPerQuarter;
    output->PutTempo(gCurrentDocument ? gCurrentDocument->GetTempo() : kSoundTempo);
    // An accidental or chord around the note sounds in its place.
    cMusicBase *sounding = this;
    for (;;) {
        cPObjOwnBase *holder = sounding->owner;
        auto *music = dynamic_cast<cMusicOwner *>(holder);
        if (!music || !holder->IsUnit() || music->GetPitchForChild().IsNone()) break;
        sounding = music;
    }
    if (cStaffServices *staff = StaffServicesOf(sounding)) staff->ApplyMidiSetup(sounding, output, 0);
    output->PutNote(sounding->GetMidiPitch().value, 0, kSoundTicks);
    output->PutEndOfTrack();
    if (player) player->Play();
}

// ---- the note of a duration ----

cPObjPoint *cMusicBase::NoteForDuration(int32_t ticks) {
    // Units of 15 x 2^index ticks: 64th, 64th, 32nd, 16th, eighth, quarter,
    // half, and whole notes for everything longer; all stems up.
    constexpr int16_t kNoteByIndex[11] = {
        Note164Up::kClassId, Note164Up::kClassId, Note132Up::kClassId, Note116Up::kClassId,
        Note18Up::kClassId,  Note14Up::kClassId,  Note12Up::kClassId,  Note11::kClassId,
        Note11::kClassId,    Note11::kClassId,    Note11::kClassId,
    };
    return NewSymbolForDuration(ticks, kNoteByIndex);
}
