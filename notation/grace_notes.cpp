// Grace-note groups: how the group is made on a main note, how the grace
// note sounds before it, how the slur is drawn, how a drag moves the grace
// note, and how a group is loaded, deleted and brought back by undo.
#include "notation/grace_notes.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>

#include "document/music_commands.h"
#include "document/owner_base.h"
#include "document/shape_images.h"
#include "foundation/circle_arc.h"
#include "midi/music_track.h"
#include "notation/arc_groups.h"
#include "notation/notes.h"
#include "ui/graph_dvc.h"

float gGraceArcFactor = cGraceNote::kDefaultArcFactor;

namespace {

// The one slur arc of every grace-note group, made by the first group and
// deleted with the class data.
std::unique_ptr<cCircleArc> gGraceArc;

cCircleArc &GraceArc() {
    if (!gGraceArc) {
        gGraceArc = std::make_unique<cCircleArc>();
        gGraceArc->SetHeight(cGraceNote::kSlurHeight);
    }
    return *gGraceArc;
}

// The grace tool clicks a note: the note itself, short of what groups or
// marks it.
constexpr int32_t kGraceWant = kTypeNote;
constexpr uint32_t kGraceStops = kTypeOrnament | kTypeBeam | kTypeTie | kTypeChord;


// The staff a symbol in the owner belongs to: the owner itself when it is
// a staff, else its nearest staff above.  Null at the score's top level or
// in a system outside its staffs.
cPObjOwnBase *StaffAtOrAbove(cPObjOwnBase *o) {
    if (!o) return nullptr;
    if (o->GetTypeFlags(0) & kTypeStaff) return o;
    return o->FindOwner(cMusicBase::kStaffTypeId, 0);
}

}  // namespace

// ---- the begin --------------------------------------------------------------------

cGraceNote::cGraceNote() {
    width = 0;
    GraceArc();
}

cPObjPoint *cGraceNote::NewGraceHead() {
    cPObjPoint *made = NewById(68);
    if (made && made->GetTypeId() == 68) return made;
    delete made;
    return nullptr;
}

cMusicBase *cGraceNote::MainNote() {
    cDblEndLink *link = GetLink(0);
    return link ? dynamic_cast<cMusicBase *>(link->Note()) : nullptr;
}

// ---- class data ----

int32_t cGraceNote::ResetClassData() {
    gGraceArcFactor = kDefaultArcFactor;
    return cDblEnd::ResetClassData();
}

int32_t cGraceNote::FreeClassData() {
    gGraceArc.reset();
    return cDblEnd::FreeClassData();
}

int32_t cGraceNote::LoadClassData(cBinaryFileBase *file, int32_t size) {
    return arc_groups::LoadFactor(file, size, gGraceArcFactor);
}

void cGraceNote::SaveClassData(cBinaryFileBase *file) { arc_groups::SaveFactor(file, gGraceArcFactor); }

void cGraceNote::ExportClassData(std::ostream &stream) { arc_groups::ExportFactor(stream, gGraceArcFactor); }

tStatus cGraceNote::ImportClassData(cAsciiFile &in, const sClassLineNumbers &) {
    return arc_groups::ImportFactor(in, gGraceArcFactor);
}

// ---- making a group ----

cPObjPoint *cGraceNote::AcceptsChild(cPObjBase *obj, uint32_t) {
    if (!obj || obj == this || Held()) return nullptr;
    const uint32_t t = obj->GetTypeFlags(kClassId);
    if (!(t & kTypeNote) || (t & (kTypeChord | kTypeIdMatch))) return nullptr;
    return dynamic_cast<cPObjPoint *>(obj);
}

cPObjPoint *cGraceNote::ResolveAttachTarget(cPObjPoint *obj) {
    if (!obj) return nullptr;
    auto *r = dynamic_cast<cPObjPoint *>(obj->GetOuterUnit(kGraceWant, kGraceStops));
    if (!r) return nullptr;
    // A note that is already the grace note or the main note of a group.
    if (cPObjOwnBase *unit = AsOwner(r)) {
        const int16_t id = unit->GetTypeId();
        if (id == cGraceNoteEnd::kClassId || id == kClassId) return nullptr;
        if (unit->FindRightmostOfKind(cGraceNoteEnd::kClassId, 0) || unit->FindRightmostOfKind(kClassId, 0))
            return nullptr;
    }
    if (cPObjOwnBase *holder = r->FindOwner(0, 0)) {
        const int16_t id = holder->GetTypeId();
        if (id == cGraceNoteEnd::kClassId || id == kClassId) return nullptr;
    }
    return r;
}

bool cGraceNote::AttachChild(cPObjPoint *candidate) {
    cPObjPoint *target = ResolveAttachTarget(candidate);
    cPObjOwnBase *q = target ? target->FindOwner(0, 0) : nullptr;
    // A note with no staff above it (at the score's top level) has no
    // staff for the group's begin: the click is refused.
    cPObjOwnBase *staff = StaffAtOrAbove(q);
    if (!staff) return false;
    q->RemoveChild(target);
    if (InsertChild(target)) {
        cDblEndLink *link = GetLink(0);
        SetOwner(staff);
        if (staff->AddChild(this)) {
            if (link && q->AddChild(link)) return true;
            staff->RemoveChild(this);
        }
        // Undone: the main note back in its owner, the link gone.
        SetOwner(nullptr);
        if (link) {
            link->RemoveChild(target);
            RemoveLink(link);
            link->SetBegin(nullptr, 0);
            link->SetOwner(nullptr);
            delete link;
        }
    }
    target->SetOwner(q);
    if (!q->AddChild(target)) target->SetOwner(nullptr);
    return false;
}

bool cGraceNote::TakeNewHead() {
    cPObjPoint *head = NewGraceHead();
    if (!head) return false;
    // The two-ended insertion places the begin by its note; the group's
    // place stays where it was, the head with it.
    const int32_t x0 = x, y0 = y, w0 = width, h0 = height;
    head->SetPosition(x0, y0);
    if (!cDblEnd::InsertChild(head)) {
        delete head;
        return false;
    }
    x = x0;
    y = y0;
    width = w0;
    height = h0;
    head->SetPosition(x0, y0);
    return true;
}

bool cGraceNote::InsertChild(cPObjPoint *mainNote) {
    if (!mainNote) return false;
    if (!Held() && !TakeNewHead()) return false;
    // A group has one main note.
    if (GetLinkCount() > 0) return false;
    const int32_t mx = mainNote->GetX(), my = mainNote->GetY();
    SetPosition(mx, my);
    width = height = 0;
    KeepHeadAtBegin();
    cDblEndLink *link = NewLink();
    if (!link) return false;
    cPObjOwnBase *home = mainNote->FindOwner(0, 0);
    link->PlaceIn(home ? home : owner, mx, my);
    link->SetBegin(this, serial);
    if (!link->InsertChild(mainNote)) {
        link->SetBegin(nullptr, 0);
        link->SetOwner(nullptr);
        delete link;
        return false;
    }
    link->SetY(my);
    AddLink(link);
    return true;
}

tStatus cGraceNote::CheckNotEmpty() { return GetLinkCount() > 0 ? 0 : kFailed; }

cPObjPoint *cGraceNote::HitTestChildren(int32_t px, int32_t py, int16_t typeId, uint32_t, uint32_t excludeFlags,
                                        const cPObjBase *excluded) {
    auto matches = [&](cPObjBase *obj) {
        return obj != excluded && (typeId == 0 || obj->GetTypeId() == typeId) &&
               !(obj->GetTypeFlags(0) & excludeFlags);
    };
    if (matches(this) && HitTest(px, py) != 0) return this;
    cMusicBase *head = Held();
    if (head && head != excluded && (typeId == 0 || head->GetTypeId() == typeId) &&
        !(head->GetTypeFlags(0) & excludeFlags) && head->HitTest(px, py) != 0)
        return this;
    return nullptr;
}

// ---- geometry ----

int32_t cGraceNote::DrawnX() {
    auto *head = dynamic_cast<GraceNoteHead *>(Held());
    return head ? Saturate(int64_t(x) - head->DrawnOffset()) : x;
}

int32_t cGraceNote::GetLeft() {
    cShapeImg *picture = cShapeImg::FindForClass(kClassId);
    const int32_t sx = DrawnX();
    return picture ? picture->LeftAt(sx) : sx;
}

int32_t cGraceNote::GetTop() {
    cShapeImg *picture = cShapeImg::FindForClass(kClassId);
    return picture ? picture->TopAt(y) : y;
}

int32_t cGraceNote::GetRight() { return Saturate(int64_t(PrepareSlur().Right()) + 1); }
int32_t cGraceNote::GetBottom() { return Saturate(int64_t(PrepareSlur().Bottom()) + 2); }

int32_t cGraceNote::GetTimeX() { return Held() ? Held()->GetX() : x; }

cRectangl *cGraceNote::GetSpacingRect() { return Held() ? Held()->GetSpacingRect() : cDblEnd::GetSpacingRect(); }

void cGraceNote::KeepHeadAtBegin() {
    if (cMusicBase *head = Held()) head->SetPosition(x, head->GetY());
}

void cGraceNote::MoveX(int32_t dx) {
    cDblEnd::MoveX(dx);
    KeepHeadAtBegin();
    PrepareSlur();
}

void cGraceNote::MoveY(int32_t dy) {
    cPObjOwnBase::MoveY(dy);
    PrepareSlur();
}

bool cGraceNote::Recalculate() {
    KeepHeadAtBegin();
    return SingleOwnerObject::Recalculate();
}

void cGraceNote::MoveInMode(int32_t dx, int32_t dy, uint32_t mode) {
    const int32_t oldY = y;
    InvalidateBefore();
    MoveX(dx);
    // In the move mode the grace note only moves sideways.
    MoveY(mode == kEditMove ? 0 : dy);
    if (cMusicOwner *staff = dynamic_cast<cMusicOwner *>(StaffAtOrAbove(owner))) {
        SnapToStaff();
        if (cMusicBase *head = Held()) head->SetPosition(head->GetX(), y);
        staff->RunContext(x, -1, nullptr);
        if (y != oldY) PlaySound();
    }
    InvalidateAfter();
}

bool cGraceNote::SortsBefore(const cPObjBase &other, int32_t order) const {
    if (cDblEnd::SortsBefore(other, order)) return true;
    auto *link = dynamic_cast<const cGraceNoteEnd *>(&other);
    return link && link->GetBegin() == this && other.x == x && other.y == y;
}

// ---- deleting and undo ----

int32_t cGraceNote::RestoreFrom(const cPObjBase &copy) {
    InvalidateBefore();
    const int32_t result = ScaledObject::RestoreFrom(copy);
    if (cMusicBase *head = Held()) head->SetPosition(x, y);
    InvalidateAfter();
    return result;
}

cPObjPoint *cGraceNote::Detach(uint8_t deleteIt) {
    InvalidateBefore();
    ReleaseLinks(deleteIt);
    return cPObjPoint::Detach(deleteIt);
}

int32_t cGraceNote::AttachTo(cPObjOwnBase *newOwner) {
    cPObjOwnBase *staff = newOwner && newOwner->GetTypeId() == kStaffTypeId ? newOwner : StaffAtOrAbove(newOwner);
    if (!newOwner || !RestoreLinks(staff ? staff : newOwner)) {
        // No main note left in the staff: the group goes with its head.
        DeleteLinksKeepingNotes();
        SetOwner(nullptr);
        delete this;
        return 0;
    }
    SetOwner(newOwner);
    newOwner->AddChild(this);
    TakeLinkNotesBack();
    Recalculate();
    return 0;
}

int32_t cGraceNote::DeleteDependents() {
    DeleteLinksKeepingNotes();
    return 0;
}

// ---- timing and playback ----

int32_t cGraceNote::GetDurationTicks() {
    cDblEndLink *link = GetLink(0);
    if (!link) return kGraceTicks;
    const int32_t half = link->GetDurationTicks() >> 1;
    if (half == 0) return kGraceTicks;
    return std::min(half, kGraceTicks);
}

int32_t cGraceNote::GetBaseDuration() { return Held() ? Held()->GetDurationTicks() : 0; }

tStatus cGraceNote::OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) {
    if (commandId != kCmdExport && commandId != kCmdStems) return cDblEnd::OnCommand(commandId, mask, record);
    const tStatus match = MatchesMask(mask);
    if (match < 0) return cDblEnd::OnCommand(commandId, mask, record);
    // The stems command leaves the grace note's stem as it is.
    if (commandId == kCmdStems) return 0;
    auto *exportRecord = static_cast<sCmdExport *>(record);
    if (exportRecord) exportRecord->timeStep = 0;
    return OnExport(exportRecord);
}

tStatus cGraceNote::OnLoaded(sCmdLoaded *record) {
    AttachedMusicBitMap::OnLoaded(record);
    if (!Held()) TakeNewHead();
    return 0;
}

tStatus cGraceNote::OnExport(sCmdExport *) {
    // Its link, walked first, sent the grace note as the place stood there:
    // a repeat that walks them again sends it so again.
    if (std::exchange(sentBeforeGroup, false)) return 0;
    gracePitch = GetMidiPitch().value;
    return 0;
}

void cGraceNote::ForgetWalk() {
    gracePitch = kNoPitch;
    sentBeforeGroup = false;
}

void cGraceNote::ExportGrace(sCommandPrm *record, int32_t time) {
    if (time > kGraceTicks - 1) time -= kGraceTicks;
    auto *exportRecord = dynamic_cast<sCmdExport *>(record);
    const bool taken = gracePitch != kNoPitch;
    const int16_t pitch = taken ? gracePitch : GetMidiPitch().value;
    gracePitch = kNoPitch;
    sentBeforeGroup = !taken;
    if (pitch == kNoPitch || !exportRecord || !exportRecord->sink) return;
    exportRecord->sink->PutNote(pitch, uint32_t(time), kGraceTicks);
}

// ---- the slur ----

const cCircleArc &cGraceNote::PrepareSlur() {
    cCircleArc &arc = GraceArc();
    arc.SetHeight(kSlurHeight);
    const int32_t sx = DrawnX();
    arc.SetStart(sx, y);
    cDblEndLink *link = GetLink(0);
    if (!link) {
        arc.SetEnd(Saturate(int64_t(sx) + kLooseSlurLength), y);
    } else if (!link->Note()) {
        arc.SetEnd(link->GetX(), link->GetY());
    } else {
        arc.SetEnd(Saturate(int64_t(link->Note()->GetX()) - GetHeadWidth() / 2), link->Note()->GetY());
    }
    return arc;
}

void cGraceNote::DrawGroupParts() {
    if (!arc_groups::TakeDrawStep()) return;
    const cCircleArc &arc = PrepareSlur();
    const int32_t headWidth = GetHeadWidth();
    cDblEndLink *link = GetLink(0);
    cPObjPoint *main = link ? link->Note() : nullptr;
    const int32_t sx = DrawnX();
    const int32_t ex = main ? Saturate(int64_t(main->GetX()) - headWidth / 2) : Saturate(int64_t(sx) + headWidth);
    const int32_t ey = main ? main->GetY() : y;
    arc_groups::DrawArcBetween(*gCurrentScoreWindow, arc, sx, y, ex, ey, kSlurLineWidth);
}

// ---- the grace note as drawn ----------------------------------------------------

int32_t GraceNoteHead::DrawnOffset() {
    auto *group = dynamic_cast<cGraceNote *>(owner);
    cMusicBase *main = group ? group->MainNote() : nullptr;
    if (!main || main == this) return 0;
    const int64_t ownRight = MusicBitMapNote::GetBounds()->Right();
    // Whatever the main note carries on its left (a stem down, ledger
    // lines, the accidental holding it) counts as the note.
    const int64_t mainLeft = std::min<int64_t>(main->GetBounds()->Left(), int64_t(main->GetX()) - main->GetHeadWidth() / 2);
    const int64_t over = ownRight - (mainLeft - kMainNoteGap);
    return over > 0 ? int32_t(std::min<int64_t>(over, INT32_MAX / 2)) : 0;
}

namespace {
// Stands a grace note where it is drawn for as long as it lives.
class cGraceDrawnPlace {
public:
    cGraceDrawnPlace(GraceNoteHead &note, int32_t offset) : head(note), shift(offset) { head.SetX(Saturate(int64_t(head.GetX()) - shift)); }
    ~cGraceDrawnPlace() { head.SetX(Saturate(int64_t(head.GetX()) + shift)); }
    cGraceDrawnPlace(const cGraceDrawnPlace &) = delete;
    cGraceDrawnPlace &operator=(const cGraceDrawnPlace &) = delete;

private:
    GraceNoteHead &head;
    int32_t shift;
};
}  // namespace

cPObjPoint *GraceNoteHead::Draw() {
    cGraceDrawnPlace drawn(*this, DrawnOffset());
    MusicBitMapNote::Draw();
    return this;
}

void GraceNoteHead::DrawStem(int32_t toY, int32_t direction) {
    cGraceDrawnPlace drawn(*this, DrawnOffset());
    MusicBitMapNote::DrawStem(toY, direction);
}

cRectangl *GraceNoteHead::GetBounds() {
    const int32_t offset = DrawnOffset();
    cRectangl *bounds = MusicBitMapNote::GetBounds();
    bounds->Offset(-offset, 0);
    return bounds;
}

cPObjPoint *GraceNoteHead::Detach(uint8_t deleteIt) {
    // The group takes its head along as it goes, and the head stays its
    // member: asked again after it, the group out of the score would name
    // itself as what goes, over and over.  So the group goes, and that is
    // all.
    cPObjPoint *target = owner ? owner->GetRemovalTarget(this) : this;
    if (target && target != this && FindAncestor(target)) return target->Detach(deleteIt);
    return MusicBitMapNote::Detach(deleteIt);
}

int32_t GraceNoteHead::HitTest(int32_t px, int32_t py) {
    return MusicBitMapNote::HitTest(Saturate(int64_t(px) + DrawnOffset()), py);
}

// ---- the end link -----------------------------------------------------------------

cPObjPoint *cGraceNoteEnd::ResolveAttachTarget(cPObjPoint *obj) {
    return OuterUnitOf(obj, kTypeNote, kTypeOrnament | kTypeBeam | kTypeTie | kTypeChord);
}

tStatus cGraceNoteEnd::CheckNotEmpty() { return Note() ? 0 : kFailed; }

cPObjBase *cGraceNoteEnd::GetEditTarget() {
    cPObjPoint *main = Note();
    return main ? main : this;
}

tStatus cGraceNoteEnd::OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) {
    if (commandId == kCmdExport) {
        const tStatus match = MatchesMask(mask);
        if (match < 0) return match;
        if (match & kMaskStartFound) SeekContext(kContextSigns, nullptr);
        auto *exportRecord = static_cast<sCmdExport *>(record);
        if (exportRecord) exportRecord->timeStep = GetTimeStep();
        return OnExport(exportRecord);
    }
    // The main note's stem turns as under any attachment.
    if (commandId == kCmdStems) return AttachedMusicBitMap::OnCommand(commandId, mask, record);
    return cDblEndLink::OnCommand(commandId, mask, record);
}

tStatus cGraceNoteEnd::OnExport(sCmdExport *record) {
    // The main note takes its time as it would alone: the grace note takes
    // none of its staff's, which would put this staff behind the others of
    // its system and every later note past its bar line.
    // A tie's begin or end held in the main note's place joins its notes
    // itself; any other main note plays as it would alone.
    cMusicBase *held = Held();
    if (held && (held->GetTypeFlags(0) & kTypeTie))
        held->OnCommand(kCmdExport, nullptr, record);
    else
        cMusicBase::OnExport(record);
    if (auto *b = dynamic_cast<cGraceNote *>(GetBegin())) b->ExportGrace(record, GetCurrentTime());
    return 0;
}

void cGraceNoteEnd::ExportInGroup(sCommandPrm *record, int32_t time) {
    if (auto *b = dynamic_cast<cGraceNote *>(GetBegin()))
        b->ExportGrace(record, time);
    else
        cDblEndLink::ExportInGroup(record, time);
}
