// Walking the tree (owners, siblings, units), moving and telling owners,
// sorting, and the condense pass: the default bodies of the root class.
#include <algorithm>
#include <optional>
#include <utility>

#include "document/commands.h"
#include "document/music_base.h"
#include "document/owner_base.h"
#include "foundation/remembered_cast.h"
#include "document/text_symbols.h"

namespace {

// The index of a child in its owner's storage; -1 when it is not there.
int32_t RawIndexOf(cPObjOwnBase *owner, const cPObjBase *child) { return owner->FindChildIndex(child); }

// An empty place is expected only in a store whose walks pass over empty
// places (a pair holding only its second object); elsewhere it is reported.
void MissingChild(cPObjOwnBase *owner) {
    if (owner->GetChildSlots() == owner->GetChildCount()) cPObjBase::ErrorInvalidObject();
}

// The first child of the kind from a storage index on; missing children on
// the way are reported.
cPObjPoint *FirstOfKindFrom(cPObjOwnBase *owner, int32_t from, int16_t typeId, uint32_t flags, int32_t *at) {
    const uint16_t count = owner->GetChildSlots();
    for (int32_t i = from; i < count; ++i) {
        cPObjPoint *child = owner->GetChild(uint16_t(i));
        if (!child) {
            MissingChild(owner);
            continue;
        }
        if (IsOfKind(child, typeId, flags)) {
            if (at) *at = i;
            return child;
        }
    }
    return nullptr;
}

cPObjPoint *LastOfKindBefore(cPObjOwnBase *owner, int32_t before, int16_t typeId, uint32_t flags) {
    for (int32_t i = before - 1; i >= 0; --i) {
        cPObjPoint *child = owner->GetChild(uint16_t(i));
        if (!child) {
            MissingChild(owner);
            continue;
        }
        if (IsOfKind(child, typeId, flags)) return child;
    }
    return nullptr;
}

}  // namespace

cPObjOwnBase *cPObjBase::FindOwner(int16_t typeId, uint32_t flags) const {
    if (!owner) return nullptr;
    if (typeId == 0 && flags == 0) return owner;
    if (owner->GetTypeId() == typeId) return owner;
    if (flags & owner->GetTypeFlags(0)) return owner;
    return owner->FindOwner(typeId, flags);
}

cPObjOwnBase *cPObjBase::FindAncestor(const cPObjBase *obj) const {
    for (cPObjOwnBase *up = owner; up; up = up->owner)
        if (up == obj) return up;
    return nullptr;
}

uint32_t cPObjBase::GetInheritedTypeFlags() const {
    return GetTypeFlags(0) | (owner ? owner->GetInheritedTypeFlags() : 0);
}

cPObjBase *cPObjBase::GetRoot() { return owner ? owner->GetRoot() : this; }

cPObjBase *cPObjBase::GetOuterUnit(int32_t wantFlags, uint32_t stopFlags) {
    if (!owner || !owner->IsUnit()) return this;
    const uint32_t ownerFlags = owner->GetTypeFlags(0);
    if (wantFlags != -1 && !(uint32_t(wantFlags) & ownerFlags)) return this;
    if (stopFlags && (stopFlags & ownerFlags)) return this;
    return owner->GetOuterUnit(wantFlags, stopFlags);
}

uint16_t cPObjBase::FindSiblingFrom(uint16_t index, int16_t typeId, uint32_t flags, cPObjPoint **out) {
    if (out) *out = nullptr;
    if (!owner || index == kNoChildIndex) return kNoChildIndex;
    int32_t at = 0;
    cPObjPoint *found = FirstOfKindFrom(owner, index, typeId, flags, &at);
    if (!found) return kNoChildIndex;
    if (out) *out = found;
    return uint16_t(at);
}

cPObjPoint *cPObjBase::NextSibling(const cPObjBase *after, int16_t typeId, uint32_t flags, uint8_t crossOwners) {
    if (!owner) return nullptr;
    const int32_t from = after ? RawIndexOf(owner, after) : -1;
    if (!after || from >= 0) {
        if (cPObjPoint *found = FirstOfKindFrom(owner, from + 1, typeId, flags, nullptr)) return found;
    }
    if (crossOwners != 1) return nullptr;
    for (cPObjPoint *next = owner->NextOfSameKind(0); next; next = next->NextOfSameKind(0)) {
        auto *nextOwner = dynamic_cast<cPObjOwnBase *>(next);
        if (cPObjPoint *found = nextOwner ? nextOwner->FirstChildOfKind(typeId, flags) : nullptr) return found;
    }
    return nullptr;
}

cPObjPoint *cPObjBase::PrevSibling(const cPObjBase *before, int16_t typeId, uint32_t flags, uint8_t crossOwners) {
    if (!owner) return nullptr;
    const int32_t at = before ? RawIndexOf(owner, before) : owner->GetChildSlots();
    if (!before || at >= 0) {
        if (cPObjPoint *found = LastOfKindBefore(owner, at, typeId, flags)) return found;
    }
    if (crossOwners != 1) return nullptr;
    for (cPObjPoint *prev = owner->PrevOfSameKind(0); prev; prev = prev->PrevOfSameKind(0)) {
        auto *prevOwner = dynamic_cast<cPObjOwnBase *>(prev);
        if (cPObjPoint *found = prevOwner ? prevOwner->LastChildOfKind(typeId, flags) : nullptr) return found;
    }
    return nullptr;
}

cPObjPoint *cPObjBase::NextOfSameKind(uint8_t crossOwners) {
    return NextSibling(this, GetTypeId(), GetTypeFlags(0), crossOwners);
}

cPObjPoint *cPObjBase::PrevOfSameKind(uint8_t crossOwners) {
    return PrevSibling(this, GetTypeId(), GetTypeFlags(0), crossOwners);
}

uint16_t cPObjBase::GetOrdinalOfKind(int16_t typeId, uint32_t flags) {
    if (!owner) return kNoChildIndex;
    // With every child held once, the step from sibling to sibling reaches
    // this object after as many children of the kind as stand before it.
    if (owner->HasUniqueChildren())
        return IsOfKind(this, typeId, flags) ? owner->IndexOfChild(this, typeId, flags) : kNoChildIndex;
    uint16_t count = 0;
    for (cPObjPoint *c = owner->FirstChildOfKind(typeId, flags); c; c = c->NextSibling(c, typeId, flags, 0), ++count)
        if (c == this) return count;
    return kNoChildIndex;
}

uint16_t cPObjBase::GetIndexInOwner(const cPObjBase *obj) {
    return owner ? owner->IndexOfChild(obj, 0, 0) : kNoChildIndex;
}

int32_t cPObjBase::ReinsertInOwner() {
    cPObjOwnBase *direct = FindOwner(0, 0);
    cPObjPoint *self = AsPoint(this);
    if (!direct || !self) return 0;
    if (cPObjPoint *removed = direct->RemoveChild(self)) direct->AddChild(removed);
    direct->Recalculate();
    return 0;
}

// The object is the owner's from now on, or it goes: whoever hands it over
// (an undone deletion) lets go of it, as units that cannot take their place
// again delete themselves.  A refused object would otherwise be lost with an
// owner link to an owner that does not hold it.
int32_t cPObjBase::AttachTo(cPObjOwnBase *newOwner) {
    cPObjPoint *self = AsPoint(this);
    if (!self || (newOwner && newOwner->InsertChild(self))) return 0;
    self->SetOwner(nullptr);
    delete self;
    return 0;
}

bool cPObjBase::SortsBefore(const cPObjBase &other, int32_t order) const {
    switch (order) {
    case 0: return y < other.y || (y == other.y && x < other.x);
    case 1: return x < other.x || (x == other.x && y < other.y);
    default: return false;
    }
}

void cPObjBase::MoveBy(int32_t dx, int32_t dy) {
    const int32_t x0 = GetX(), y0 = GetY();
    InvalidateBefore();
    MoveXY(dx, dy);
    Recalculate();
    InvalidateAfter();
    if (owner) owner->OnChildMoved(AsPoint(this), GetX() - x0, GetY() - y0);
}

int32_t cPObjBase::RestoreFrom(const cPObjBase &copy) {
    const int32_t x0 = x, y0 = y;
    if (!IsSamePosition(copy)) MoveXY(copy.x - x, copy.y - y);
    if (owner) owner->OnChildMoved(AsPoint(this), x - x0, y - y0);
    return 0;
}

namespace {

// Whether a coordinate opens a new row or column: none before it, or it
// lies outside the tolerance around the previous object's old coordinate.
bool StartsNew(int32_t lastOld, int32_t tolerance, int32_t at) {
    return lastOld == kFailed || int64_t(lastOld) + tolerance < at || int64_t(lastOld) - tolerance > at;
}

// Keeps a timed symbol on the side of its staff's current time step that
// the walk heard it on: one that opened a step stays its tolerance right of
// the step before, one that sounded with the step stays within it, however
// the columns of the other staffs moved it.
// Symbols that take no time of their own (grace notes, bar lines) are not
// steps of the walk, and neither are texts: a syllable is sung with the step
// it stands under and is placed by its own lines, never pushed off it.
void KeepTimeStep(cPObjBase::sCmdCondense &r, cMusicBase &symbol, int32_t timeX0, int32_t tolerance) {
    const cPObjBase *staff = symbol.FindOwner(cMusicBase::kStaffTypeId, 0);
    if (tolerance <= 0 || !staff || symbol.GetTimeStep() == 0) return;
    if (RememberedCast<const TextObject>(&symbol)) return;
    cPObjBase::sCmdCondense::tStepsX &steps = r.Steps();
    const auto found = steps.find(staff);
    const bool opens = found == steps.end() || cMusicBase::StartsTimeStep(timeX0, found->second.oldX, tolerance);
    if (found != steps.end()) {
        const int32_t timeX = symbol.GetTimeX(), stepX = found->second.newX;
        int64_t shift = 0;
        if (opens && !cMusicBase::StartsTimeStep(timeX, stepX, tolerance))
            shift = int64_t(stepX) + tolerance - timeX;
        else if (!opens && cMusicBase::StartsTimeStep(timeX, stepX, tolerance))
            shift = int64_t(stepX) + tolerance - 1 - timeX;
        if (shift != 0) {
            symbol.MoveXY(Saturate(shift), 0);
            r.maxRight = std::max(r.maxRight, symbol.GetSpacingRect()->Right());
        }
    }
    if (opens) steps[staff] = {timeX0, symbol.GetTimeX()};
}

// Where the next bar line may stand at the earliest: every timed symbol
// since the bar line before as far left of it as the walk keeps time steps
// apart, so that the bar line is never taken for the symbol nor the symbol
// read in the next measure.
void NoteBarClearance(cPObjBase::sCmdCondense &r, bool bar, int32_t px, int32_t tolerance) {
    if (bar) r.barClearX = kFailed;
    if (bar || tolerance <= 0) return;
    const int32_t clear = Saturate(int64_t(px) + tolerance);
    r.barClearX = r.barClearX == kFailed ? clear : std::max(r.barClearX, clear);
}

// A column's tolerance for the symbol: its own, or the largest of what
// holds it.
int32_t ColumnToleranceX(cPObjBase &symbol, const cPObjBase::sCmdCondense &r) {
    return std::max(symbol.GetSpacingToleranceX(), r.holderTolX);
}

}  // namespace

tStatus cPObjBase::Condense(sCmdCondense *r) { return CondenseAlong(r, kAlongX | kAlongY); }

int32_t cPObjBase::OpeningColumnX(const sCmdCondense &r, int32_t gapX, int32_t tolX, int32_t reach) {
    return r.lastX + std::max(reach + (r.maxRight - r.lastX + gapX), tolX + 1);
}

bool cPObjBase::JoinsLastColumn(const sCmdCondense &r) { return !StartsNew(r.lastOldX, ColumnToleranceX(*this, r), x); }

tStatus cPObjBase::CondenseAlong(sCmdCondense *r, uint8_t axes) {
    if (!r || !IsVisible()) return 0;
    const int32_t gapX = axes & kAlongX ? r->gapX : kFailed, gapY = axes & kAlongY ? r->gapY : kFailed;
    const int32_t x0 = x, y0 = y;
    const int32_t tolX = ColumnToleranceX(*this, *r), tolY = GetSpacingToleranceY();
    // The bounds as they stand before any move, measured only where a move
    // needs them: an owner's are a walk over everything it holds, and a
    // system of many staffs is condensed as one.
    std::optional<cRectangl> measured;
    auto bounds = [this, &measured]() -> const cRectangl & {
        if (!measured) measured = *GetBounds();
        return *measured;
    };
    // A column opened after others moves by them from where the symbol
    // stood before the row moved it.
    if (gapX != kFailed && r->lastX != kFailed && r->maxRight != kFailed) bounds();
    // A row or column with nothing before it (no bottom or right edge in
    // the record) starts where its first symbol stands.
    if (gapY != kFailed) {
        if (StartsNew(r->lastOldY, tolY, y)) {
            if (r->maxBottom != kFailed) {
                // The bounds before the move, and whether a zero move in x
                // would act, asked together (one walk over a system).
                bool zeroMoveXActs = false;
                if (measured)
                    zeroMoveXActs = ZeroMoveXActs();
                else
                    measured = BoundsAndZeroMoveXActs(zeroMoveXActs);
                if (zeroMoveXActs) MoveX(0);
                MoveY(r->maxBottom + gapY - measured->Top());
            }
            if (!r->membersSetBottom) r->maxBottom = GetSpacingRect()->Bottom();
        } else {
            MoveYAlone(r->lastY - r->lastOldY);
            if (!r->membersSetBottom) r->maxBottom = std::max(r->maxBottom, GetSpacingRect()->Bottom());
        }
        r->lastOldY = y0;
        r->lastY = y;
    }
    if (gapX != kFailed) {
        cMusicBase *music = AsMusic(this);
        const int32_t timeX0 = music ? music->GetTimeX() : x0;
        const bool bar = (GetTypeFlags(0) & kTypeBar) != 0;
        const uint32_t flags = GetTypeFlags(0);
        const bool sign = (flags & (kTypeClef | kTypeKey | kTypeTime)) != 0;
        const bool timed = (flags & (kTypeNote | kTypeRest | kTypeChord)) != 0;
        const bool opens = StartsNew(r->lastOldX, tolX, x) || (timed && r->signColumn);
        if (opens) r->signColumn = sign;
        if (opens) {
            // The first notes after the header, and after any clef, key or
            // time signature, stand a note head's width clear of it however
            // close the gap: at a narrower one they would touch it.  The
            // signs themselves keep clear of the header.
            int64_t leastLeft = kFailed;
            if (sign) leastLeft = r->signsLeft;
            if (r->leadInLeft != kFailed && timed) {
                leastLeft = std::exchange(r->leadInLeft, kFailed);
                r->signsLeft = kFailed;
            }
            if (r->lastX != kFailed && r->maxRight != kFailed) {
                const int32_t reach = x0 - bounds().Left();
                int64_t at = OpeningColumnX(*r, gapX, tolX, reach);
                // The column's left edge takes in what reaches left of the
                // symbol's own bounds: a second's head, an accidental.
                if (leastLeft != kFailed) at = std::max<int64_t>(at, leastLeft + (x - GetTotalBounds()->Left()));
                if (bar && r->barClearX != kFailed) at = std::max<int64_t>(at, r->barClearX);
                MoveXY(Saturate(at - x), 0);
            }
            r->maxRight = GetSpacingRect()->Right();
        } else {
            MoveXY(r->lastX - r->lastOldX, 0);
            r->maxRight = std::max(r->maxRight, GetSpacingRect()->Right());
        }
        if (sign && r->leadInRoom > 0) {
            const int64_t clear = int64_t(GetBounds()->Right()) + r->leadInRoom;
            r->leadInLeft = Saturate(r->leadInLeft == kFailed ? clear : std::max<int64_t>(r->leadInLeft, clear));
        }
        if (music) KeepTimeStep(*r, *music, timeX0, tolX);
        NoteBarClearance(*r, bar, x, tolX);
        r->lastOldX = x0;
        r->lastX = x;
        r->roomAfter = 0;
    }
    if (gapX != kFailed || gapY != kFailed) {
        // The pass moves the objects in their order, each only within its
        // row or column: the owner looks for the new place from the old one.
        cPObjOwnBase *direct = FindOwner(0, 0);
        if (direct) direct->SetInsertHint(direct->FindChildIndex(this));
        ReinsertInOwner();
        if (direct) direct->SetInsertHint(-1);
        InvalidateAfter();
        if (owner) owner->OnChildMoved(AsPoint(this), GetX() - x0, GetY() - y0);
    }
    return 0;
}
