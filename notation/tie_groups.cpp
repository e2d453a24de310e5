// Tie and slur groups: the shared arc and its side, the start and end
// points the members give, the drag of the end point, the class data, and
// the export of tied notes as one.
#include "notation/tie_groups.h"

#include <algorithm>
#include <memory>

#include "document/music_commands.h"
#include "document/owner_base.h"
#include "foundation/circle_arc.h"
#include "notation/arc_factor.h"
#include "notation/arc_groups.h"

namespace {

// The one arc of every tie group, made by the first group and deleted with
// the class data.
std::unique_ptr<cCircleArc> gTieGroupArc;

// A whole note has no stem to take the side from.
constexpr int32_t kStemlessTicks = 1920;
// A symbol attached to a member goes around the member's outer unit of
// notes and ornaments, short of a chord.
constexpr int32_t kAttachWant = int32_t(kTypeOrnament | kTypeNote);
constexpr uint32_t kAttachStop = kTypeChord;


bool IsPlainNote(const cPObjBase *obj) { return (obj->GetTypeFlags(0) & (kTypeNote | kTypeChord)) == kTypeNote; }

TieSlur *AsTieGroup(cPObjPoint *obj) {
    return obj && obj->GetTypeId() == TieSlur::kClassId ? dynamic_cast<TieSlur *>(obj) : nullptr;
}

cCircleArc &SharedArc() {
    if (!gTieGroupArc) {
        gTieGroupArc = std::make_unique<cCircleArc>();
        gTieGroupArc->SetHeight(TieSlur::kArcHeight);
    }
    return *gTieGroupArc;
}

}  // namespace

float TieSlur::gArcFactor = TieSlur::kDefaultArcFactor;

TieSlur::TieSlur() {
    unit = 1;
    SharedArc();
}

// ---- class data ----------------------------------------------------------------

float TieSlur::SetArcFactor(float factor) {
    gArcFactor = arc_factor::Checked(factor, kDefaultArcFactor);
    return gArcFactor;
}

int32_t TieSlur::ResetClassData() {
    gArcFactor = kDefaultArcFactor;
    return cMusicGroup::ResetClassData();
}

int32_t TieSlur::FreeClassData() {
    gTieGroupArc.reset();
    return cMusicGroup::FreeClassData();
}

int32_t TieSlur::LoadClassData(cBinaryFileBase *file, int32_t size) {
    float factor = 0;
    if (arc_factor::Read(file, size, factor)) SetArcFactor(factor);
    return 0;
}

void TieSlur::SaveClassData(cBinaryFileBase *file) { arc_factor::Write(file, gArcFactor); }

void TieSlur::ExportClassData(std::ostream &stream) { arc_factor::Export(stream, gArcFactor); }

tStatus TieSlur::ImportClassData(cAsciiFile &in, const sClassLineNumbers &) {
    float factor = 0;
    const tStatus result = arc_factor::Import(in, factor);
    if (result == 0) SetArcFactor(factor);
    return result;
}

// ---- the arc -------------------------------------------------------------------

bool TieSlur::ReferenceStemUp() {
    if (GetChildCount() < 2) return true;
    cMusicBase *reference = GetChild(0);
    if (!reference || reference->GetTimeStep() >= kStemlessTicks) reference = GetChild(1);
    return !reference || reference->IsStemUp();
}

const cCircleArc &TieSlur::PrepareArc() {
    cCircleArc &arc = SharedArc();
    const int32_t endX = GetHandleX(), endY = GetHandleY();
    // The arc bows to the right of its way from start to end: starting at
    // the far end turns it over.
    if (ReferenceStemUp()) {
        arc.SetStart(x, y);
        arc.SetEnd(endX, endY);
    } else {
        arc.SetStart(endX, endY);
        arc.SetEnd(x, y);
    }
    return arc;
}

int32_t TieSlur::GetLeft() { return Saturate(int64_t(PrepareArc().Left()) - 1); }
int32_t TieSlur::GetTop() { return Saturate(int64_t(PrepareArc().Top()) - 2); }
int32_t TieSlur::GetRight() { return Saturate(int64_t(PrepareArc().Right()) + 1); }
int32_t TieSlur::GetBottom() { return Saturate(int64_t(PrepareArc().Bottom()) + 2); }
int32_t TieSlur::GetHandleX() { return Saturate(int64_t(x) + width); }
int32_t TieSlur::GetHandleY() { return Saturate(int64_t(y) + height); }

int32_t TieSlur::GetMaxHeight() { return arc_factor::HeightLimit(width, gArcFactor); }
int32_t TieSlur::GetMinHeight() { return arc_factor::HeightLimit(-int64_t(width), gArcFactor); }

cPObjPoint *TieSlur::Draw() {
    if (!arc_groups::TakeDrawStep()) return this;
    cMusicGroup::Draw();
    arc_factor::Draw(PrepareArc());
    return this;
}

// ---- members -------------------------------------------------------------------

bool TieSlur::Recalculate() {
    const uint16_t count = GetChildCount();
    cPObjPoint *start = count ? GetChild(0) : nullptr;
    cPObjPoint *end = count ? GetChild(uint16_t(count - 1)) : nullptr;
    if (!start || !end) return cMusicGroup::Recalculate();
    // A chained group starts at its note that stands where this group's
    // last note stands in it; an inner group shorter than that starts at
    // its own last note, so that nothing past its members is read.
    if (TieSlur *inner = AsTieGroup(start); inner && inner->GetChildCount() > 0) {
        const uint16_t innerCount = inner->GetChildCount();
        const uint16_t at = std::min<uint16_t>(uint16_t(count - 1), uint16_t(innerCount - 1));
        if (cPObjPoint *member = inner->GetChild(at)) start = member;
    }
    if (TieSlur *inner = AsTieGroup(end); inner && inner->GetChildCount() > 0)
        if (cPObjPoint *member = inner->GetChild(0)) end = member;
    x = start->GetX();
    y = start->GetAttachY(0);
    width = Saturate(std::max<int64_t>(int64_t(end->GetAttachX()) - x + 1, kMinWidth));
    height = Saturate(int64_t(end->GetAttachY(start->IsStemUp() ? 1 : -1)) - y);
    const bool result = cMusicGroup::Recalculate();
    // A group this one chains into starts at one of this group's notes: when
    // an edit sorts the notes anew here (a note dragged past another and let
    // go), the outer group follows, or it keeps a start the notes no longer
    // give and stands, and plays, elsewhere than the same score reopened.
    if (TieSlur *outer = AsTieGroup(owner); outer && outer->GetChildCount() > 0 && outer->GetChild(0) == this)
        outer->Recalculate();
    return result;
}

tStatus TieSlur::OnLoaded(sCmdLoaded *record) {
    const tStatus result = cMusicGroup::OnLoaded(record);
    Recalculate();
    return result;
}

cPObjPoint *TieSlur::AcceptsChild(cPObjBase *obj, uint32_t) {
    return obj && IsPlainNote(obj) ? dynamic_cast<cPObjPoint *>(obj) : nullptr;
}

cPObjPoint *TieSlur::ResolveAttachTarget(cPObjPoint *obj) {
    return obj ? dynamic_cast<cPObjPoint *>(obj->GetOuterUnit(kAttachWant, kAttachStop)) : nullptr;
}

bool TieSlur::InsertChild(cPObjPoint *child) {
    if (!child) return false;
    // Another tie group chains on: its notes are tied on by this one.
    if (!IsPlainNote(child) && child->GetTypeId() != kClassId) return false;
    if (!cMusicGroup::InsertChild(child)) return false;
    if (GetChildCount() == 1) {
        cPObjPoint *from = child;
        if (TieSlur *inner = AsTieGroup(child); inner && inner->GetChildCount() > 0) from = inner->GetChild(0);
        x = from->GetAttachX();
        y = from->GetAttachY(0);
    }
    return true;
}

// ---- editing -------------------------------------------------------------------

void TieSlur::MoveBy(int32_t dx, int32_t dy) {
    const int32_t x0 = x, y0 = y;
    InvalidateBefore();
    if ((EditSession().editMode & kEditModeMask) == kEditMove) {
        MoveX(dx);
    } else {
        // Only the lower limits hold the drag: a tie may be pulled higher
        // than its class would size it.
        const int64_t w = int64_t(width) + dx, h = int64_t(height) + dy;
        if (w >= GetMinWidth() && w <= INT32_MAX) width = int32_t(w);
        if (h >= GetMinHeight() && h <= INT32_MAX) height = int32_t(h);
        TakeSymbolAtEnd();
    }
    InvalidateAfter();
    if (owner) owner->OnChildMoved(this, x - x0, y - y0);
}

void TieSlur::TakeSymbolAtEnd() {
    cPObjOwnBase *staff = FindOwner(kStaffTypeId, 0);
    if (!staff) return;
    // The group's own arc covers its end point: it is passed over, so that
    // what lies under the end answers.
    cPObjPoint *hit = staff->HitTestChildren(ReachX(GetHandleX()), ReachY(GetHandleY()), 0, kHitOuterUnit, 0, this);
    if (!hit || hit == this || CountMember(hit, kCountInOwners) != 0) return;
    if (!IsPlainNote(hit) && hit->GetTypeId() != kClassId) return;
    // A group that holds this one is not taken into it.
    if (auto *group = dynamic_cast<cPObjOwnBase *>(hit); group && group->CountMember(this, kCountInOwners) != 0) return;
    group_building::MoveInto(hit, this, true);
}

// ---- music ---------------------------------------------------------------------

sPitch TieSlur::GetMidiPitch() {
    const uint16_t count = GetChildCount();
    cMusicBase *first = count ? GetChild(0) : nullptr;
    if (!first) return sPitch(kNoPitch);
    const sPitch pitch = first->GetMidiPitch();
    for (uint16_t i = 1; i < count; ++i) {
        cMusicBase *member = GetChild(i);
        if (!member || member->GetMidiPitch().value != pitch.value) return sPitch(kNoPitch);
    }
    return pitch;
}

int32_t TieSlur::GetDurationTicks() {
    if (GetMidiPitch().IsNone()) return 0;
    int64_t sum = 0;
    const uint16_t count = GetChildCount();
    for (uint16_t i = 0; i < count; ++i)
        if (cMusicBase *member = GetChild(i)) sum += member->GetTimeStep();
    return Saturate(sum);
}

int32_t TieSlur::GetStemFlipY() {
    cMusicBase *first = GetChildCount() ? GetChild(0) : nullptr;
    return first ? first->GetStemFlipY() : cMusicGroup::GetStemFlipY();
}

tStatus TieSlur::CommandToChild(int16_t commandId, sCommandMask *mask, sCommandPrm *record, cPObjPoint *child,
                                cPObjPoint *previous, void **state) {
    if (commandId != kCmdExport || !child)
        return cMusicGroup::CommandToChild(commandId, mask, record, child, previous, state);
    auto *exported = static_cast<sCmdExport *>(record);
    // A slur, or a group the mask passes over: each member by itself.
    if (ExportToChild(mask, exported, child))
        return cPObjOwnBase::CommandToChild(commandId, mask, record, child, previous, state);
    // Tied notes of one pitch sound as one note from the first member on.
    if (exported) exported->timeStep = GetTimeStep();
    if (child == GetChild(0)) return cMusicBase::OnExport(exported);
    return 0;
}
