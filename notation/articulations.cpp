// Articulations and dots: which notes they take, the dotted lengths, where a
// dot is drawn and hit, how a sign is dragged and which way a fermata
// faces.
#include "notation/articulations.h"

#include <algorithm>
#include <cstring>

#include "document/document_root.h"
#include "document/shape_images.h"
#include "document/undo_list.h"
#include "foundation/binary_file.h"
#include "notation/chords.h"
#include "notation/grace_notes.h"
#include "notation/staff_services.h"

namespace {

// A note carries one dot attachment at most; neither takes a chord whole or
// a symbol of its own class.
constexpr uint32_t kDotRefuses = kTypeIdMatch | kTypeChord | kTypeDot;
constexpr uint32_t kFermataRefuses = kTypeIdMatch | kTypeChord;

// The bits of the float 1.25.
constexpr uint32_t kDefaultArcBits = 0x3FA00000;
uint32_t gGraceArcBits = kDefaultArcBits;

}  // namespace

// ---- Dots ------------------------------------------------------------------------

ArticDotObject::ArticDotObject() {
    width = 10;
    height = 0;
}

cPObjPoint *ArticDotObject::AcceptsChild(cPObjBase *obj, uint32_t flags) {
    return AcceptNoteOrRest(obj, flags, kDotRefuses);
}

namespace {

// The chord a symbol is a note of, through the signs around the note (a
// tie's begin, an accent, a sharp); null when it stands in none.
NoteChordObject *ChordOfDotted(cPObjPoint *symbol) {
    for (cPObjOwnBase *up = symbol ? symbol->FindOwner(0, 0) : nullptr; up; up = up->FindOwner(0, 0)) {
        if (auto *chord = dynamic_cast<NoteChordObject *>(up)) return chord;
        if (!dynamic_cast<AttachedMusicBitMap *>(up)) return nullptr;
    }
    return nullptr;
}

// Set while a dot dots the rest of its chord: the dots it adds do not
// look again.
bool gDottingAlong = false;

}  // namespace

bool ArticDotObject::AttachChild(cPObjPoint *child) {
    if (!AttachedNoteBitMap::AttachChild(child)) return false;
    if (!gDottingAlong) DotTheRestOfTheChord();
    return true;
}

void ArticDotObject::DotTheRestOfTheChord() {
    NoteChordObject *chord = ChordOfDotted(this);
    cMusicBase *held = Held();
    if (!chord || !held) return;
    const int32_t value = held->GetDurationTicks();
    std::vector<cPObjPoint *> rest;
    for (uint16_t i = 0; i < chord->GetChildSlots(); ++i) {
        cPObjPoint *member = chord->GetChild(i);
        if (!member || (FlagsAsSeenBy(member) & kTypeDot)) continue;
        // The other voice of a chord of two values keeps its own length.
        if (member->GetDurationTicks() != value) continue;
        if (cPObjPoint *note = InnermostNote(member); note && note != held) rest.push_back(note);
    }
    gDottingAlong = true;
    for (cPObjPoint *note : rest) {
        auto *dot = dynamic_cast<ArticDotObject *>(NewSameClassNamed(this));
        if (!dot) continue;
        dot->PlaceIn(gCurrentDocument, note->GetX(), note->GetY());
        if (!dot->AttachChild(note)) {
            delete dot;
            continue;
        }
        if (auto &undo = EditSession().undo) undo->RecordCreate(dot);
    }
    gDottingAlong = false;
}

int32_t ArticDotObject::GetDurationTicks() { return Held() ? Dotted(Held()->GetDurationTicks()) : 0; }

int32_t ArticDotObject::GetTimeStep() { return Held() ? Dotted(Held()->GetTimeStep()) : 0; }

int32_t ArticDotObject::GetBaseDuration() { return Held() ? Held()->GetDurationTicks() : 0; }

void ArticDotObject::LayoutTime(cPObjBase *staff, int32_t limitX, uint8_t advance) {
    cMusicBase::LayoutTime(staff, limitX, advance);
}

int32_t ArticDotObject::LineShift() {
    cStaffServices *staff = StaffServicesOf(this);
    if (!staff) return 0;
    const int32_t at = y + height;
    return staff->MoveOffLine(at) - at;
}

void ArticDotObject::DrawGroupParts() {
    if (cShapeImg *glyph = cShapeImg::FindForClass(GetTypeId()))
        glyph->DrawAt(x + width, y + height + LineShift(), gCurrentScoreWindow);
}

int32_t ArticDotObject::HitTest(int32_t px, int32_t py) { return HitsGlyph(px, py, LineShift()) ? 1 : 0; }

// ---- Articulations and ornaments ---------------------------------------------------

ArticAccentObject::ArticAccentObject() {
    width = 0;
    height = 5;
}

void ArticAccentObject::MoveBy(int32_t dx, int32_t dy) {
    const int32_t x0 = x, y0 = y;
    InvalidateBefore();
    if (!attached) {
        ScaledObject::MoveBy(dx, dy);
        return;
    }
    if ((EditSession().editMode & kEditModeMask) == kEditMove) {
        attached->MoveBy(dx, 0);
    } else {
        MoveX(dx);
        ResizeBy(0, dy);
    }
    InvalidateAfter();
    if (owner) owner->OnChildMoved(this, x - x0, y - y0);
}

cPObjPoint *ArticAccentObject::EndDrag() {
    InvalidateBefore();
    KeepClear();
    InvalidateAfter();
    return AttachedNoteBitMap::EndDrag();
}

void ArticAccentObject::KeepClear() {
    cMusicBase *note = Held();
    cShapeImg *glyph = OwnGlyph();
    cStaffServices *staff = StaffServicesOf(this);
    if (!note || !glyph || !staff || height == 0) return;
    // Below the note (stem up) the offset grows, above it shrinks.
    const int32_t away = height > 0 ? 1 : -1;
    const int32_t headY = note->GetHeadY();
    const int64_t headEdge = int64_t(headY) + away * (int64_t(staff->GetCurrentHalfSpacing()) + kHeadGap);
    const int32_t top = staff->GetTopLineY(), bottom = staff->GetBottomLineY();
    const int32_t spacing = std::max(staff->LineSpacing(), 1);
    auto meetsHead = [&] {
        const int32_t at = y + height;
        return away > 0 ? glyph->TopAt(at) <= headEdge : glyph->BottomAt(at) >= headEdge;
    };
    auto crossesLine = [&] {
        const int32_t at = y + height, gTop = glyph->TopAt(at), gBottom = glyph->BottomAt(at);
        for (int32_t line = top; line <= bottom; line += spacing)
            if (gTop <= line && line <= gBottom) return true;
        return false;
    };
    // A glyph taller than a space leaves the staff: the walk ends outside it.
    const int32_t limit = bottom - top + 4 * spacing + glyph->BottomAt(0) - glyph->TopAt(0);
    for (int32_t moved = 0; moved < limit && (meetsHead() || crossesLine()); ++moved) height += away;
}

cPObjPoint *ArticFermataObject::AcceptsChild(cPObjBase *obj, uint32_t flags) {
    return AcceptNoteOrRest(obj, flags, kFermataRefuses);
}

void ArticFermataObject::DrawGroupParts() {
    DrawGlyph(height > 0 ? ArticFermataUpObject::kClassId : ArticFermataObject::kClassId);
}

// ---- The grace-note mark -------------------------------------------------------------

cNoteGrace::cNoteGrace() {
    width = 0;
    height = 0;
}

int32_t cNoteGrace::ResetClassData() {
    gGraceArcBits = kDefaultArcBits;
    return 0;
}

int32_t cNoteGrace::LoadClassData(cBinaryFileBase *file, int32_t size) {
    uint32_t bits = 0;
    if (!file || size < 4 || file->ReadU32(bits) < 0) return kFailed;
    gGraceArcBits = bits;
    return 0;
}

void cNoteGrace::SaveClassData(cBinaryFileBase *file) {
    if (file) file->WriteU32(gGraceArcBits);
}

float cNoteGrace::GetArcFactor() {
    float factor = 0;
    std::memcpy(&factor, &gGraceArcBits, sizeof factor);
    return factor;
}

tStatus cNoteGrace::OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) {
    if (commandId == kCmdLoaded) return OnLoaded(static_cast<sCmdLoaded *>(record));
    return AttachedMusicBitMap::OnCommand(commandId, mask, record);
}

tStatus cNoteGrace::OnLoaded(sCmdLoaded *record) {
    AttachedMusicBitMap::OnLoaded(record);
    cPObjOwnBase *home = owner;
    cPObjPoint *note = attached;
    cPObjOwnBase *staff = home ? home->FindOwner(cMusicBase::kStaffTypeId, 0) : nullptr;
    if (home && !staff && home->GetTypeId() == cMusicBase::kStaffTypeId) staff = home;
    // Read in a system outside its staffs, or at the score's top level,
    // the mark has no staff for a group's begin.
    if (!home || !note || !staff) return 0;
    auto *group = dynamic_cast<cGraceNote *>(NewById(cGraceNote::kClassId));
    if (!group) return 0;
    const int32_t at = home->FindChildIndex(this);
    home->RemoveChild(this);
    note->SetOwner(home);
    attached = nullptr;
    if (!group->InsertChild(note)) {
        // The mark keeps its note and its place.
        delete group;
        note->SetOwner(this);
        attached = note;
        home->SetInsertHint(at);
        if (!home->AddChild(this)) SetOwner(nullptr);
        return 0;
    }
    group->PlaceIn(staff, x, y);
    if (cMusicBase *head = group->GraceHead()) head->SetPosition(x, y);
    staff->AddChild(group);
    if (cPObjPoint *end = group->GetLastNote()) {
        home->SetInsertHint(at);
        home->AddChild(end);
        home->OnChildMoved(end, end->GetX() - home->GetX(), end->GetY() - home->GetY());
    }
    home->ReinsertInOwner();
    SetOwner(nullptr);
    delete this;
    return 0;
}
