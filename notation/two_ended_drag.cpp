// Two-ended symbols dragged: the whole group moved in order, the far end
// drawn out to the note it reaches, and a later note kept right of the
// group's first.
#include <algorithm>
#include <utility>
#include <vector>

#include "document/owner_base.h"
#include "notation/staff_services.h"
#include "notation/two_ended.h"
#include "notation/two_ended_shared.h"
#include "ui/graph_dvc.h"

using namespace two_ended_shared;

namespace {

// The far-corner drag looks for plain notes: no tie, beam or chord.
constexpr uint32_t kFarCornerExcluded = kTypeTie | kTypeBeam | kTypeChord;

}  // namespace

void cDblEnd::MoveBy(int32_t dx, int32_t dy) { MoveInMode(dx, dy, EditSession().editMode & kEditModeMask); }

void cDblEnd::MoveInMode(int32_t dx, int32_t dy, uint32_t mode) {
    const int32_t handleX = HandleXIn(mode), handleY = HandleYIn(mode);
    InvalidateBefore();
    cDblEndLink *last = links && !links->empty() ? links->back() : nullptr;
    const bool wholeGroup = mode == kEditMove;
    if (wholeGroup) {
        const int32_t x0 = x;
        MoveX(dx);
        const int32_t moved = x - x0;
        for (cDblEndLink *link : LinksCopy()) {
            link->MoveX(moved);
            if (cPObjOwnBase *o = link->FindOwner(0, 0)) o->OnChildMoved(link, moved, 0);
        }
        MoveY(dy);
        // The links between keep their heights: the slope of the symbol
        // follows its first and last notes.
        if (mode == kEditMove && last) {
            last->MoveY(dy);
            if (cPObjOwnBase *o = last->FindOwner(0, 0)) o->OnChildMoved(last, 0, dy);
        }
    } else if (!last) {
        width = std::max(width + dx, GetMinWidth());
        height = std::max(height + dy, GetMinHeight());
        LinkNoteAtFarCorner();
    }
    // Once the far end holds its note it stays there: the rest of the drag
    // that joined the note must not pull it to another pitch or time.
    Recalculate();
    if (wholeGroup) PlaceGroupInOrder();
    InvalidateAfter();
    if (owner) owner->OnChildMoved(this, HandleXIn(mode) - handleX, HandleYIn(mode) - handleY);
}

void cDblEnd::PlaceGroupInOrder() {
    // Every part out of its list first: a moved part still in its old
    // place would leave the list out of order for the search that inserts
    // the next one.  Then the begin first, so that it goes before a link
    // at the same point.  A part held by a unit moved that unit, which the
    // unit's owner puts in place.
    std::vector<cPObjPoint *> parts{this};
    for (cDblEndLink *link : LinksCopy()) parts.push_back(link);
    std::vector<std::pair<cPObjOwnBase *, cPObjPoint *>> out;
    for (cPObjPoint *part : parts) {
        cPObjOwnBase *o = part->FindOwner(0, 0);
        if (!o || o->IsUnit()) continue;
        if (cPObjPoint *removed = o->RemoveChild(part)) out.emplace_back(o, removed);
    }
    std::vector<cPObjOwnBase *> owners;
    for (auto &[o, part] : out) {
        o->AddChild(part);
        if (std::find(owners.begin(), owners.end(), o) == owners.end()) owners.push_back(o);
    }
    for (cPObjOwnBase *o : owners) o->Recalculate();
}

void cDblEnd::LinkNoteAtFarCorner() {
    cPObjOwnBase *staff = StaffOf(owner);
    if (!staff) return;
    const int32_t cornerX = ReachX(x + width), cornerY = ReachY(y + height);
    cPObjPoint *hit = staff->HitTestChildren(cornerX, cornerY, 0, kHitColumn, kFarCornerExcluded, this);
    // Only a drag that ends below and to the left reaches the next staff
    // (a symbol that continues on the next system).
    if (!hit && height > 0 && width < 0)
        if (cStaffServices *services = dynamic_cast<cStaffServices *>(staff))
            if (cPObjOwnBase *nextStaff = AsOwner(services->NextStaffInSystem()))
                hit = nextStaff->HitTestChildren(cornerX, cornerY, 0, kHitColumn, kFarCornerExcluded, this);
    cPObjPoint *target = hit ? ResolveAttachTarget(hit) : nullptr;
    if (!target || target == this) return;
    const uint32_t t = target->GetTypeFlags(0);
    const bool plainNote = (t & kTypeNote) && !(t & kTypeChord);
    if (!plainNote && target->GetTypeId() != GetTypeId()) return;
    if (CountMember(target, kCountInOwners) != 0) return;
    for (cDblEndLink *link : LinksCopy())
        if (link == target || link->Note() == target) return;
    if (gCurrentScoreWindow) gCurrentScoreWindow->LogMousePos();
    LinkNote(target, true);
}

int32_t cDblEnd::KeptInOrder(cPObjPoint *part, int32_t fromX, int32_t dx) {
    std::vector<cPObjPoint *> parts{this};
    for (cDblEndLink *link : LinksCopy()) parts.push_back(link);
    const auto at = std::find(parts.begin(), parts.end(), part);
    cMusicBase *moved = AsMusic(part);
    if (at == parts.end() || !moved || dx == 0) return dx;
    cPObjOwnBase *staff = StaffOf(part->FindOwner(0, 0));
    // A neighbour on another staff (a group that goes on to the next
    // system) is not in this staff's order.
    auto neighbour = [&](cPObjPoint *p) -> cMusicBase * {
        return p && StaffOf(p->FindOwner(0, 0)) == staff ? AsMusic(p) : nullptr;
    };
    const int64_t from = fromX;
    if (dx > 0) {
        cMusicBase *next = at + 1 != parts.end() ? neighbour(*(at + 1)) : nullptr;
        if (!next) return dx;
        // The next note still opens its own step after this one.
        const int64_t room = int64_t(next->GetTimeX()) - next->GetSpacingToleranceX() - from;
        return int32_t(std::clamp<int64_t>(room, 0, dx));
    }
    cMusicBase *previous = at != parts.begin() ? neighbour(*(at - 1)) : nullptr;
    if (!previous) return dx;
    // This note still opens its own step after the one before.
    const int64_t room = int64_t(previous->GetTimeX()) + moved->GetSpacingToleranceX() - from;
    return int32_t(std::clamp<int64_t>(room, dx, 0));
}

int32_t cDblEnd::KeepChildInOrder(cPObjPoint *part, cPObjPoint *child, int32_t dx) {
    cMusicBase *music = AsMusic(child);
    if (!music || dx == 0 || (EditSession().editMode & kEditModeMask) != kEditMove) return dx;
    // Only the note the mouse drags: a re-spacing pass or an undo moves the
    // group's notes one after the other and keeps their order itself.
    bool dragged = false;
    for (cPObjPoint *p = EditSession().hover; p && !dragged; p = p->FindOwner(0, 0)) dragged = p == child;
    if (!dragged) return dx;
    const int64_t fromX = int64_t(music->GetTimeX()) - dx;
    const int32_t kept = KeptInOrder(part, int32_t(std::clamp<int64_t>(fromX, INT32_MIN, INT32_MAX)), dx);
    if (kept != dx) child->MoveXY(kept - dx, 0);
    return kept;
}

void cDblEnd::OnChildMoved(cPObjPoint *child, int32_t dx, int32_t dy) {
    if (child) dx = KeepChildInOrder(this, child, dx);
    AttachedMusicBitMap::OnChildMoved(child, dx, dy);
}

int32_t cDblEnd::RestoreFrom(const cPObjBase &copy) {
    const auto *scaled = dynamic_cast<const ScaledObject *>(&copy);
    MoveInMode(copy.GetX() - x, copy.GetY() - y, kEditMove);
    if (scaled) {
        const int32_t dw = scaled->GetSizeWidth() - width, dh = scaled->GetSizeHeight() - height;
        if (dw || dh) MoveInMode(dw, dh, kEditResize);
    }
    return 0;
}

// A later note of the group stays right of its first when it is moved: the
// group plays from its begin, and a link before the begin would take its
// time from whatever the begin played last.  Answers the part of the move
// to the left that keeps it there.
int32_t cDblEndLink::KeptRightOfBegin(int32_t from, int32_t dx) {
    cDblEnd *b = GetBegin();
    if (!b || from <= b->GetX()) return dx;
    return std::max(dx, b->GetX() + 1 - from);
}

void cDblEndLink::OnChildMoved(cPObjPoint *child, int32_t dx, int32_t dy) {
    if (child && dx < 0 && (EditSession().editMode & kEditModeMask) == kEditMove) {
        const int32_t kept = KeptRightOfBegin(child->GetX() - dx, dx);
        if (kept != dx) {
            child->MoveXY(kept - dx, 0);
            dx = kept;
        }
    }
    if (cDblEnd *b = GetBegin(); b && child) dx = b->KeepChildInOrder(this, child, dx);
    AttachedMusicBitMap::OnChildMoved(child, dx, dy);
}

void cDblEndLink::MoveBy(int32_t dx, int32_t dy) { MoveInMode(dx, dy, EditSession().editMode & kEditModeMask); }

void cDblEndLink::MoveInMode(int32_t dx, int32_t dy, uint32_t mode) {
    if (mode == kEditMove) {
        cPObjBase::MoveBy(KeptRightOfBegin(x, dx), dy);
        return;
    }
    InvalidateBefore();
    MoveY(dy);
    MoveX(dx);
    Recalculate();
    InvalidateAfter();
    if (owner) owner->OnChildMoved(this, dx, dy);
}

int32_t cDblEndLink::RestoreFrom(const cPObjBase &copy) {
    MoveInMode(copy.GetX() - x, copy.GetY() - y, kEditMove);
    return 0;
}
