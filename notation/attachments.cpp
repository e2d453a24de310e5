// Attachments and accidentals: how a decorating symbol takes its note, stands
// for it towards the walks and the builders, is moved, hit and drawn, and
// how the accidentals alter, remember and respell the note they hold.
#include "notation/attachments.h"
#include "notation/ties.h"

#include "document/music_commands.h"
#include "document/owner_base.h"
#include "document/owner_groups.h"
#include "document/shape_images.h"
#include "notation/key_signatures.h"
#include "notation/staff_services.h"
#include "ui/graph_dvc.h"
#include "ui/view_port.h"

namespace {

// Whatever the note is offered with: an attachment takes only a note, or an
// attachment around one, and never a chord or a symbol of its own class.
constexpr uint32_t kPlainNoteMask = kTypeIdMatch | kTypeNote | kTypeChord;
// The accidentals also refuse a note that carries an accidental.
constexpr uint32_t kAccidentalMask = kPlainNoteMask | kTypeAccidental;
// A new attachment goes around everything that keeps the note a note, and
// inside what groups or marks it.
constexpr uint32_t kAttachStops = kTypeOrnament | kTypeBeam | kTypeTie | kTypeChord;
// Glyphs smaller than this are hit as if they were this big.
constexpr int32_t kMinHitSize = 6;

// [low, high] widened to the least hit size, half on each side.
void Widen(int32_t &low, int32_t &high) {
    const int64_t size = int64_t(high) - low + 1;
    if (size >= kMinHitSize) return;
    const int32_t missing = int32_t((7 - size) & ~int64_t(1));
    low -= missing / 2;
    high += missing / 2;
}

}  // namespace

// ---- AttachedMusicBitMap ---------------------------------------------------

AttachedMusicBitMap::AttachedMusicBitMap() {
    width = -10;
    height = 0;
    unit = 1;
}

uint32_t AttachedMusicBitMap::HeldNoteFlags(int16_t typeId) const {
    return attached ? attached->GetTypeFlags(typeId) : 0u;
}

uint32_t AttachedMusicBitMap::FlagsAsSeenBy(const cPObjBase *obj) const { return obj->GetTypeFlags(GetTypeId()); }

cPObjPoint *AttachedMusicBitMap::AcceptMasked(cPObjBase *obj, uint32_t flags, uint32_t mask, uint32_t wanted) const {
    if (!obj || attached) return nullptr;
    auto *point = dynamic_cast<cPObjPoint *>(obj);
    const uint32_t t = FlagsAsSeenBy(obj);
    const bool takes = flags == kAcceptByTool ? t == wanted : (t & mask) == wanted;
    return takes ? point : nullptr;
}

cPObjPoint *InnermostNote(cPObjPoint *obj) {
    while (auto *attachment = dynamic_cast<AttachedMusicBitMap *>(obj)) {
        cPObjPoint *held = attachment->GetChild(0);
        if (!held) return obj;
        obj = held;
    }
    return obj;
}

cPObjPoint *AttachedMusicBitMap::AcceptNoteOrRest(cPObjBase *obj, uint32_t flags, uint32_t refused) const {
    if (!obj || attached) return nullptr;
    constexpr uint32_t kTimed = kTypeNote | kTypeRest;
    const uint32_t t = FlagsAsSeenBy(obj);
    const bool takes = (t & kTimed) != 0 && (flags == kAcceptByTool ? (t & ~kTimed) == 0 : (t & refused) == 0);
    return takes ? dynamic_cast<cPObjPoint *>(obj) : nullptr;
}

cPObjPoint *AttachedMusicBitMap::AcceptsChild(cPObjBase *obj, uint32_t flags) {
    return AcceptMasked(obj, flags, kPlainNoteMask, kTypeNote);
}

tStatus AttachedMusicBitMap::TestRect(const cRectangl &rect, int16_t flags) {
    const tStatus own = SingleOwnerObject::TestRect(rect, flags);
    if (own == 0 || !(flags & kRectPosition) || (flags & kRectInside) || !attached) return own;
    return attached->TestRect(rect, flags);
}

cPObjPoint *AttachedMusicBitMap::ResolveAttachTarget(cPObjPoint *obj) {
    return obj ? dynamic_cast<cPObjPoint *>(obj->GetOuterUnit(kTypeNote, kAttachStops)) : nullptr;
}

bool AttachedMusicBitMap::InsertChild(cPObjPoint *child) {
    if (!child || AcceptsChild(child, kAcceptMember) != child) return false;
    if (!SingleOwnerObject::InsertChild(child)) return false;
    x = child->GetX();
    y = child->GetY();
    // Away from the stem: below a note whose stem points up.
    const int32_t side = height < 0 ? -height : height;
    height = child->IsStemUp() ? side : -side;
    return true;
}

tStatus AttachedMusicBitMap::OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) {
    switch (commandId) {
    case kCmdCondense:
    case kCmdExport:
    case kCmdMakeChords:
    case kCmdMakeBeams: return cMusicBase::OnCommand(commandId, mask, record);
    default: return SingleOwnerObject::OnCommand(commandId, mask, record);
    }
}

tStatus AttachedMusicBitMap::OnLoaded(sCmdLoaded *record) {
    SingleOwnerObject::OnLoaded(record);
    StandAtHeldNote();
    return 0;
}

void AttachedMusicBitMap::StandAtHeldNote() {
    // The load reaches this attachment before the one it holds: that one
    // goes to its note first, so that this one does not take its old place.
    if (auto *inner = dynamic_cast<AttachedMusicBitMap *>(Held())) inner->StandAtHeldNote();
    Recalculate();
}

cShapeImg *AttachedMusicBitMap::OwnGlyph() const { return cShapeImg::FindForClass(GetTypeId()); }

int32_t AttachedMusicBitMap::GetLeft() {
    cShapeImg *glyph = OwnGlyph();
    return glyph ? glyph->LeftAt(x + width) : x + width;
}

int32_t AttachedMusicBitMap::GetTop() {
    cShapeImg *glyph = OwnGlyph();
    return glyph ? glyph->TopAt(y + height) : y + height;
}

int32_t AttachedMusicBitMap::GetRight() {
    cShapeImg *glyph = OwnGlyph();
    return glyph ? glyph->RightAt(x + width) : x + width;
}

int32_t AttachedMusicBitMap::GetBottom() {
    cShapeImg *glyph = OwnGlyph();
    return glyph ? glyph->BottomAt(y + height) : y + height;
}

bool AttachedMusicBitMap::Recalculate() {
    if (cMusicBase *note = Held()) {
        // The fields only: the note already stands where it stands.
        x = note->GetX();
        y = note->GetHeadY();
    }
    return SingleOwnerObject::Recalculate();
}

void AttachedMusicBitMap::MoveBy(int32_t dx, int32_t dy) {
    const int32_t x0 = x, y0 = y;
    InvalidateBefore();
    if ((EditSession().editMode & kEditModeMask) == kEditMove) {
        MoveX(dx);
    } else {
        MoveY(dy);
        SnapToStaff();
        ResizeBy(dx, 0);
    }
    InvalidateAfter();
    if (owner) owner->OnChildMoved(this, x - x0, y - y0);
}

sPitch AttachedMusicBitMap::GetMidiPitch() { return Held() ? Held()->GetMidiPitch() : sPitch(kNoPitch); }

int32_t AttachedMusicBitMap::GetDurationTicks() { return Held() ? Held()->GetDurationTicks() : 0; }

int32_t AttachedMusicBitMap::GetBaseDuration() { return Held() ? Held()->GetBaseDuration() : 0; }

int32_t AttachedMusicBitMap::GetTimeStep() { return Held() ? Held()->GetTimeStep() : 0; }

int32_t AttachedMusicBitMap::GetSpacingToleranceX() {
    return Held() ? Held()->GetSpacingToleranceX() : SingleOwnerObject::GetSpacingToleranceX();
}

void AttachedMusicBitMap::ExportInGroup(sCommandPrm *record, int32_t time) {
    if (Held()) Held()->ExportInGroup(record, time);
}

int32_t AttachedMusicBitMap::GetStemX(int32_t targetY) { return Held() ? Held()->GetStemX(targetY) : x; }

int16_t AttachedMusicBitMap::GetHeadTypeId() {
    return Held() ? Held()->GetHeadTypeId() : SingleOwnerObject::GetHeadTypeId();
}

int32_t AttachedMusicBitMap::GetStemFlipY() { return Held() ? Held()->GetStemFlipY() : y; }

void AttachedMusicBitMap::DrawStem(int32_t toY, int32_t direction) {
    DrawGroupParts();
    cMusicBase *note = Held();
    if (!note) return;
    const cSelectionColours colours(attached->IsSelected());
    note->DrawStem(toY, direction);
}

void AttachedMusicBitMap::LayoutTime(cPObjBase *staff, int32_t limitX, uint8_t advance) {
    cMusicBase::LayoutTime(staff, limitX, advance);
    if (Held()) Held()->LayoutTime(staff, limitX, advance);
}

cPObjPoint *AttachedMusicBitMap::OnSelect(cPObjPoint *previous) {
    PlaySound();
    return SingleOwnerObject::OnSelect(previous);
}

bool AttachedMusicBitMap::OnInsert() {
    if (!SingleOwnerObject::OnInsert()) return false;
    if (attached) x = attached->GetX();
    SnapToStaff();
    return true;
}

int32_t AttachedMusicBitMap::GetKeyStepUp() {
    cStaffServices *staff = StaffServicesOf(this);
    return staff ? -staff->GetCurrentHalfSpacing() : SingleOwnerObject::GetKeyStepUp();
}

int32_t AttachedMusicBitMap::GetKeyStepDown() {
    cStaffServices *staff = StaffServicesOf(this);
    return staff ? staff->GetCurrentHalfSpacing() : SingleOwnerObject::GetKeyStepDown();
}

// The point's drag: grabbed anywhere, an attachment is never taken by a
// half of its extents as a scaled symbol is.
cPObjPoint *AttachedMusicBitMap::BeginDrag(int32_t px, int32_t py, int32_t hitKind) {
    return cPObjPoint::BeginDrag(px, py, hitKind);
}

void AttachedMusicBitMap::DrawGlyph(int16_t classId) {
    if (cShapeImg *glyph = cShapeImg::FindForClass(classId)) glyph->DrawAt(x + width, y + height, gCurrentScoreWindow);
}

void AttachedMusicBitMap::DrawGroupParts() { DrawGlyph(GetTypeId()); }

// ---- AttachedNoteBitMap ----------------------------------------------------

bool AttachedNoteBitMap::HitsGlyph(int32_t px, int32_t py, int32_t dy) {
    int32_t left = GetLeft(), right = GetRight();
    int32_t top = GetTop() + dy, bottom = GetBottom() + dy;
    Widen(left, right);
    Widen(top, bottom);
    return left <= px && px <= right && top <= py && py <= bottom;
}

int32_t AttachedNoteBitMap::HitTest(int32_t px, int32_t py) { return HitsGlyph(px, py, 0) ? 1 : 0; }

int32_t AttachedNoteBitMap::HitTest(int32_t px, int32_t py, int32_t flags) {
    if (flags & (kHitColumn | kHitUnitChildren)) return AttachedMusicBitMap::HitTest(px, py, flags);
    return HitTest(px, py);
}

void AttachedNoteBitMap::MoveBy(int32_t dx, int32_t) { AttachedMusicBitMap::MoveBy(dx, 0); }

int32_t AttachedNoteBitMap::GetHandleX() { return width < 0 ? x + width + 1 : x + width - 1; }

int32_t AttachedNoteBitMap::GetHandleY() { return height < 0 ? y + height + 1 : y + height - 1; }

// A drag of the glyph shifts it against the note; the note stays.
cPObjPoint *AttachedNoteBitMap::BeginDrag(int32_t px, int32_t py, int32_t hitKind) {
    AttachedMusicBitMap::BeginDrag(px, py, hitKind);
    EditSession().editMode = (EditSession().editMode & ~kEditModeMask) | kEditResize;
    return this;
}

// ---- Accidentals -------------------------------------------------------------

namespace {

// Per accidental class: its alteration and the class that spells a
// transposed note where the new key alters it by -1, 0, +1 or anything
// else.
struct sAccidentalRow {
    int16_t classId;
    int32_t alteration;
    int16_t respelled[4];
};
constexpr sAccidentalRow kAccidentals[] = {
    {AccidNaturalObject::kClassId, 0, {79, 79, 82, 79}},
    {AccidSharpObject::kClassId, 1, {79, 80, 82, 80}},
    {AccidFlatObject::kClassId, -1, {83, 81, 79, 81}},
    {AccidDblSharpObject::kClassId, 2, {79, 80, 82, 82}},
    {AccidDblFlatObject::kClassId, -2, {83, 81, 79, 83}},
};

const sAccidentalRow &RowOf(int16_t classId) {
    for (const sAccidentalRow &row : kAccidentals)
        if (row.classId == classId) return row;
    return kAccidentals[1];
}

AccidSharpObject *AccidentalPrototype(int16_t classId) {
    return dynamic_cast<AccidSharpObject *>(cPObjBase::PrototypeById(classId));
}

// The accidental that restates a key's alteration: natural, sharp or flat.
int16_t RestatingClass(int32_t keyAlteration, int16_t own) {
    switch (keyAlteration) {
    case -1: return AccidFlatObject::kClassId;
    case 0: return AccidNaturalObject::kClassId;
    case 1: return AccidSharpObject::kClassId;
    // A percussion staff's offsets name no key alteration: the accidental
    // keeps its class.
    default: return own;
    }
}

// The accidental class of the alteration, -2..+2; 0 for any other.
int16_t ClassOfAlteration(int32_t alteration) {
    for (const sAccidentalRow &row : kAccidentals)
        if (row.alteration == alteration) return row.classId;
    return 0;
}

// The clef and key the transposed notes are read in.
int16_t TransposedClef(const cMusicBase::sCmdTranspose &record) {
    return int16_t(record.targetClef ? record.targetClef : record.clef);
}
int16_t TransposedKey(const cMusicBase::sCmdTranspose &record) {
    KeySignature *key = KeyPrototype(record.key);
    return key ? key->GetTransposedKeyId(record.semitones) : 0;
}

// The pitch a note without an accidental sounds at its height in the clef
// and key: the measure's alteration of its letter, else the key's.
int32_t SpelledPitch(cMusicBase &note, cStaffServices &staff, const sKeyAccidentals &measure, int16_t key,
                     int16_t clef) {
    const int32_t step = staff.StepAtClef(note.GetHeadY(), note.GetHeadTypeId(), clef);
    int32_t alteration = measure.Get(5 * step);
    if (alteration == sKeyAccidentals::kUnset)
        alteration = staff.AlterationAt(note.GetHeadY(), note.GetHeadTypeId(), key, clef);
    return 5 * step + alteration;
}
int32_t SoundingSemitone(cMusicBase &note, cStaffServices &staff, const sKeyAccidentals &measure, int16_t key,
                         int16_t clef) {
    return PitchToSemitone(SpelledPitch(note, staff, measure, key, clef));
}

// The tie of the kind whose note this is, through the signs, dots and
// links around it; none past a chord, whose notes a tie holds as one.
template <class tTie>
tTie *TieOfNote(cPObjPoint &note) {
    for (cPObjOwnBase *o = note.FindOwner(0, 0); o; o = o->FindOwner(0, 0)) {
        if (o->GetTypeFlags(0) & (kTypeStaff | kTypeChord)) return nullptr;
        if (auto *tie = dynamic_cast<tTie *>(o)) return tie;
    }
    return nullptr;
}

// Moves `moved` (the note, or the unit around it) to a letter from which a
// sign of at most two semitones brings the note to the semitone: the key's
// respelling rules assume a plain letter under the sign, and a double sign,
// or a key that wraps round the circle of fifths, may ask for more.
// Answers the alteration the note then needs.
int32_t MoveToSpellableStep(cPObjPoint &moved, cMusicBase &note, cStaffServices &staff, int32_t semitone,
                            int16_t clef) {
    const int32_t half = staff.LineSpacing() / 2;
    int32_t needed = semitone - PitchToSemitone(5 * staff.StepAtClef(note.GetHeadY(), note.GetHeadTypeId(), clef));
    for (int32_t tries = 0; half > 0 && (needed > 2 || needed < -2) && tries < 3; ++tries) {
        moved.MoveY(needed > 0 ? -half : half);
        needed = semitone - PitchToSemitone(5 * staff.StepAtClef(note.GetHeadY(), note.GetHeadTypeId(), clef));
    }
    return needed;
}

}  // namespace

int32_t AccidSharpObject::GetAlteration() { return RowOf(GetTypeId()).alteration; }

int16_t AccidSharpObject::GetRespelledTypeId(int32_t keyAlteration) {
    const int32_t column = keyAlteration >= -1 && keyAlteration <= 1 ? keyAlteration + 1 : 3;
    return RowOf(GetTypeId()).respelled[column];
}

cPObjPoint *AccidSharpObject::AcceptsChild(cPObjBase *obj, uint32_t flags) {
    return AcceptMasked(obj, flags, kAccidentalMask, kTypeNote);
}

sPitch AccidSharpObject::GetMidiPitch() {
    const sPitch held = AttachedNoteBitMap::GetMidiPitch();
    if (held.IsNone()) return held;
    const sPitch pitch(int16_t(held.RoundToStep() + GetAlteration()));
    gMusicState.accidentals.Set(pitch.value);
    TellPitch(*this, pitch);
    return pitch;
}

void AccidSharpObject::LayoutTime(cPObjBase *staff, int32_t limitX, uint8_t advance) {
    AttachedNoteBitMap::LayoutTime(staff, limitX, advance);
    GetMidiPitch();
}

tStatus AccidSharpObject::OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) {
    if (commandId == kCmdTranspose) return cMusicBase::OnCommand(commandId, mask, record);
    return AttachedNoteBitMap::OnCommand(commandId, mask, record);
}

tStatus AccidSharpObject::OnTranspose(sCmdTranspose *record) {
    if (!record) return 0;
    cStaffServices *staff = StaffServicesOf(this);
    cMusicBase *note = Held();
    if (staff && note && !staff->PlaysPercussion()) {
        SetRunningKey(record->key);
        SetRunningClef(record->clef);
        const int32_t before = staff->AlterationAtCurrent(note->GetHeadY(), note->GetHeadTypeId());
        // What the note sounds now, in semitones: the transposed note sounds
        // that plus the semitones, whatever spelling gets it there.
        const int32_t written = 5 * staff->StepAt(note->GetHeadY(), note->GetHeadTypeId()) + GetAlteration();
        const int32_t sounding = PitchToSemitone(written);
        // Later notes of the letter in the measure sound this alteration.
        record->accidentals.Set(written);
        // The note moves to its transposed step (and anything around it
        // inside this accidental with it).
        attached->OnCommand(kCmdTranspose, nullptr, record);
        FollowTieBegin(*attached, *note, *staff, written, *record);
        KeySignature *oldKey = KeyPrototype(record->key);
        const int16_t newKey = oldKey ? oldKey->GetTransposedKeyId(record->semitones) : 0;
        const int32_t after = staff->AlterationAt(note->GetHeadY(), note->GetHeadTypeId(), newKey,
                                                  int16_t(record->targetClef));
        const int32_t alteration = GetAlteration();
        const bool restates = alteration >= -1 && alteration <= 1 && alteration == before;
        int16_t target;
        if (restates) {
            target = RestatingClass(after, GetTypeId());
        } else if (alteration == 0) {
            // A natural that cancelled the old key's sharp or flat turns
            // into the sign that cancels in the same direction.
            const bool flatKey = oldKey && oldKey->GetAccidentalCount() < 0;
            AccidSharpObject *sign = AccidentalPrototype(flatKey ? AccidSharpObject::kClassId : AccidFlatObject::kClassId);
            target = sign ? sign->GetRespelledTypeId(after) : GetTypeId();
        } else {
            target = GetRespelledTypeId(after);
        }
        target = SoundingClass(*staff, sounding + record->semitones, target, record);
        record->respelled.Set(5 * staff->StepAtClef(note->GetHeadY(), note->GetHeadTypeId(), TransposedClef(*record)) +
                              RowOf(target).alteration);
        // This object is gone once it has been exchanged.
        ExchangeFor(target);
        LeaveTiedSpelling(*note, *staff, written, *record);
    }
    SetRunningKey(record->key);
    SetRunningClef(record->clef);
    return 0;
}

int16_t AccidSharpObject::SoundingClass(cStaffServices &staff, int32_t semitone, int16_t spelled,
                                        const sCmdTranspose *record) {
    cMusicBase *note = Held();
    if (!note || !attached) return spelled;
    const int32_t needed = MoveToSpellableStep(*attached, *note, staff, semitone, TransposedClef(*record));
    Recalculate();
    if (RowOf(spelled).alteration == needed && RowOf(spelled).classId == spelled) return spelled;
    const int16_t sign = ClassOfAlteration(needed);
    return sign ? sign : spelled;
}

void AccidSharpObject::SpellPlainNote(cPObjPoint &point, cStaffServices &staff, int32_t semitone,
                                      sCmdTranspose &record) {
    cMusicBase *music = point.AsMusicBase();
    if (!music) return;
    cMusicBase &note = *music;
    const int16_t clef = TransposedClef(record);
    if (SoundingSemitone(note, staff, record.respelled, TransposedKey(record), clef) == semitone) return;
    const int32_t needed = MoveToSpellableStep(point, note, staff, semitone, clef);
    const int16_t sign = ClassOfAlteration(needed);
    cPObjOwnBase *holder = point.FindOwner(0, 0);
    auto *made = sign && holder ? dynamic_cast<AccidSharpObject *>(NewById(sign)) : nullptr;
    if (!made) return;
    made->SetPosition(point.GetX(), point.GetY());
    // A tie's far end holds its one note and takes the sign in its place:
    // the note keeps its sound, and the tie its two halves alike, only with
    // it.  Any other holder that would refuse the sign keeps the note.
    const bool tieEnd = dynamic_cast<cTieEnd *>(holder) != nullptr;
    if ((!tieEnd && holder->AcceptsChild(made, kAcceptMember) != made) || holder->ReplaceChild(&point, made, 1) != made) {
        delete made;
        return;
    }
    record.respelled.Set(5 * staff.StepAtClef(note.GetHeadY(), note.GetHeadTypeId(), clef) + needed);
}

void AccidSharpObject::FollowTieBegin(cPObjPoint &moved, cMusicBase &note, cStaffServices &staff, int32_t was,
                                      sCmdTranspose &record) {
    cPObjPoint *point = AsPoint(&note);
    cTieEnd *end = point ? TieOfNote<cTieEnd>(*point) : nullptr;
    const auto found = end ? record.tiedSpellings.find(end->TieBegin()) : record.tiedSpellings.end();
    if (found == record.tiedSpellings.end()) return;
    const auto [beginWas, beginNow] = found->second;
    // Halves spelled apart before (a tie between two pitches plays as a
    // slur) keep their own spellings.
    if (beginWas != was || PitchToSemitone(beginNow) != PitchToSemitone(was) + record.semitones) return;
    const int32_t half = staff.LineSpacing() / 2;
    const int32_t step = staff.StepAtClef(note.GetHeadY(), note.GetHeadTypeId(), TransposedClef(record));
    const int32_t by = step - sPitch(int16_t(beginNow)).RoundToStep() / 5;
    if (half > 0 && by != 0 && by >= -2 && by <= 2) moved.MoveY(by * half);
}

void AccidSharpObject::LeaveTiedSpelling(cMusicBase &note, cStaffServices &staff, int32_t was,
                                         sCmdTranspose &record) {
    cPObjPoint *point = AsPoint(&note);
    cTieBeg *begin = point ? TieOfNote<cTieBeg>(*point) : nullptr;
    if (!begin) return;
    record.tiedSpellings[begin] = {was, SpelledPitch(note, staff, record.respelled, TransposedKey(record),
                                                     TransposedClef(record))};
}

AccidSharpObject *AccidSharpObject::PutSignAround(cPObjPoint &note, cStaffServices &staff, int32_t semitone) {
    cMusicBase *music = note.AsMusicBase();
    if (!music) return nullptr;
    const int32_t natural = PitchToSemitone(5 * staff.StepAt(music->GetHeadY(), music->GetHeadTypeId()));
    const int16_t sign = ClassOfAlteration(semitone - natural);
    cPObjPoint *made = sign ? NewById(sign) : nullptr;
    auto *accidental = dynamic_cast<AccidSharpObject *>(made);
    cPObjPoint *around = accidental ? accidental->ResolveAttachTarget(&note) : nullptr;
    cPObjOwnBase *holder = around ? around->FindOwner(0, 0) : nullptr;
    if (!holder) {
        delete made;
        return nullptr;
    }
    accidental->SetPosition(around->GetX(), around->GetY());
    // In the note's place among its holder's members, where the holder
    // takes the sign there; else as the tool puts it (a tie's begin takes
    // it so).  A holder that takes only a plain note (a tie's far end)
    // keeps it.
    const bool inPlace = holder->AcceptsChild(accidental, kAcceptMember) &&
                         holder->ReplaceChild(around, accidental, 1) == accidental;
    if (!inPlace && !accidental->AttachChild(&note)) {
        delete accidental;
        return nullptr;
    }
    // The units around it (a chord) fit themselves around the sign.
    for (cPObjOwnBase *unit = holder; unit && unit->IsUnit(); unit = unit->FindOwner(0, 0)) unit->Recalculate();
    accidental->InvalidateAfter();
    return accidental;
}

bool AccidSharpObject::ExchangeFor(int16_t classId) {
    if (classId == GetTypeId() || !owner || !attached) return false;
    cPObjPoint *made = NewById(classId);
    auto *next = dynamic_cast<AccidSharpObject *>(made);
    if (!next) {
        delete made;
        return false;
    }
    next->SetPosition(x, y);
    next->SetSize(width, height);
    next->SetUnitFlag(unit);
    cPObjPoint *note = attached;
    // The new sign stands in this one's turn among its holder's symbols:
    // sorted in, it could pass a sign of its column the walk has not moved
    // yet, and a later note of the letter would read the other sign last.
    cPObjOwnBase *holder = owner;
    const int32_t turn = holder->FindChildIndex(this);
    RemoveChild(note);
    note->SetOwner(nullptr);
    if (next->InsertChild(note) && holder->ReplaceChild(this, next, 0) == next) {
        auto *group = dynamic_cast<cPObjGroup *>(holder);
        if (group && turn >= 0 && next->FindOwner(0, 0) == holder) group->PlaceAt(next, size_t(turn));
        return true;
    }
    // Refused: the note comes back here and the new accidental goes.
    next->RemoveChild(note);
    note->SetOwner(this);
    AddChild(note);
    delete next;
    return false;
}
