// The storage of the single owner, the pair and the group.
#include "document/owner_groups.h"

#include <algorithm>
#include <new>
#include <unordered_set>

#include "document/commands.h"
#include "foundation/remembered_cast.h"

namespace {


}  // namespace

// --- SingleOwnerObject ------------------------------------------------------

SingleOwnerObject::~SingleOwnerObject() { Clear(0); }

bool SingleOwnerObject::AddChild(cPObjPoint *child) {
    if (!child || attached) return false;
    attached = child;
    cPObjOwnBase::AddChild(child);
    return true;
}

cPObjPoint *SingleOwnerObject::RemoveChild(cPObjPoint *child) {
    if (child && child == attached) attached = nullptr;
    return cPObjOwnBase::RemoveChild(child);
}

void SingleOwnerObject::Clear(int32_t mode) {
    cPObjOwnBase::Clear(mode);
    cPObjPoint *child = attached;
    attached = nullptr;
    if (mode != 2 && mode != 3 && child && !HeldElsewhere(child)) DeleteChild(child, mode);
}

cPObjPoint *SingleOwnerObject::ReplaceChild(cPObjPoint *oldChild, cPObjPoint *newChild, int32_t mode) {
    if (attached && attached != oldChild) return attached;
    attached = nullptr;
    bool accepted = true;
    cPObjOwnBase *wrapper = mode == 1 && oldChild ? AsOwner(newChild) : nullptr;
    if (wrapper) accepted = wrapper->InsertChild(oldChild);
    const bool wrapped = wrapper && accepted;
    if (accepted) accepted = InsertChild(newChild);
    if (accepted) {
        if ((mode == 0 || mode == 4) && oldChild != newChild) DeleteChild(oldChild, 0);
    } else {
        // The old object goes back in the field (out of the new one that
        // took it, so that one owner holds it).
        if (wrapped) wrapper->RemoveChild(oldChild);
        attached = oldChild;
        if (oldChild) oldChild->SetOwner(this);
    }
    if (owner) owner->OnChildMoved(this, 0, 0);
    return attached;
}

cPObjPoint *SingleOwnerObject::GetRemovalTarget(cPObjPoint *child) {
    if (!IsUnit()) return child;
    return owner ? owner->GetRemovalTarget(this) : this;
}

int32_t SingleOwnerObject::AttachTo(cPObjOwnBase *newOwner) {
    if (!IsUnit()) return cPObjBase::AttachTo(newOwner);
    if (newOwner && attached && newOwner->FindChild(attached)) {
        // The unit takes its object's place.
        newOwner->RemoveChild(attached);
        attached->SetOwner(this);
        SetOwner(newOwner);
        newOwner->AddChild(this);
        return 0;
    }
    Clear(3);
    delete this;
    return 0;
}

// --- PointPairObject --------------------------------------------------------

PointPairObject::~PointPairObject() { Clear(0); }

bool PointPairObject::AddChild(cPObjPoint *child) {
    if (!child) return false;
    if (!first)
        first = child;
    else if (!second)
        second = child;
    else
        return false;
    cPObjOwnBase::AddChild(child);
    return true;
}

cPObjPoint *PointPairObject::RemoveChild(cPObjPoint *child) {
    if (child && child == first)
        first = nullptr;
    else if (child && child == second)
        second = nullptr;
    return cPObjOwnBase::RemoveChild(child);
}

void PointPairObject::Clear(int32_t mode) {
    cPObjOwnBase::Clear(mode);
    cPObjPoint *fields[2] = {first, second};
    first = second = nullptr;
    if (mode == 2 || mode == 3) return;
    for (cPObjPoint *child : fields)
        if (child && !HeldElsewhere(child)) DeleteChild(child, mode);
}

// --- cPObjGroup -------------------------------------------------------------

cPObjGroup::cPObjGroup() = default;

cPObjGroup::~cPObjGroup() { Clear(0); }

uint16_t cPObjGroup::GetChildCount() {
    // 0xFFFF stands for 65,535 children or more: no walk indexes beyond it,
    // and the binary record refuses such an owner.
    const size_t n = EntryCount();
    return n < 0xFFFF ? uint16_t(n) : uint16_t(0xFFFF);
}

cPObjPoint *cPObjGroup::GetChild(uint16_t index) {
    if (index >= EntryCount()) return nullptr;
    lastFetched = index;
    return Entry(index);
}

void cPObjGroup::MoveSplitTo(size_t index) {
    std::vector<cPObjPoint *> &front = children;
    if (front.size() == index) return;
    index = std::min(index, EntryCount());
    while (front.size() > index) {
        after.push_back(front.back());
        front.pop_back();
    }
    while (front.size() < index) {
        front.push_back(after.back());
        after.pop_back();
    }
}

std::vector<cPObjPoint *> &cPObjGroup::Joined() {
    MoveSplitTo(EntryCount());
    return children;
}

uint32_t cPObjGroup::CountOf(const cPObjBase *child) const {
    if (counts) return counts->Count(child);
    // Both parts whole, in no order: a count needs no index.
    return uint32_t(std::count(children.begin(), children.end(), child) + std::count(after.begin(), after.end(), child));
}

void cPObjGroup::CountEntry(const cPObjBase *child, int32_t change) {
    if (!counts) {
        // The entry is in the list: just added, or about to go.  A list
        // without repeated entries keeps none when one goes.
        if ((change > 0 || duplicates > 0) && CountOf(child) > 1) duplicates += change > 0 ? 1 : -1;
        if (change > 0 && EntryCount() > kCountedFrom) CountAll();
        return;
    }
    if (change > 0) {
        if (counts->Add(child) > 0) ++duplicates;
        return;
    }
    if (counts->Remove(child) > 1) --duplicates;
}

void cPObjGroup::CountAll(size_t expected) {
    duplicates = 0;
    const size_t room = std::max(EntryCount(), expected);
    if (room <= kCountedFrom)
        counts.reset();
    else if (counts)
        counts->Clear();
    else
        counts.reset(new (std::nothrow) cPointerCounts);
    if (counts) counts->Reserve(room);
    for (size_t i = 0, n = EntryCount(); i < n; ++i) {
        const cPObjBase *child = Entry(i);
        if (counts) {
            if (counts->Add(child) > 0) ++duplicates;
        } else {
            for (size_t j = 0; j < i; ++j)
                if (Entry(j) == child) {
                    ++duplicates;
                    break;
                }
        }
    }
}

void cPObjGroup::DropCounts() {
    counts.reset();
    duplicates = 0;
}

void cPObjGroup::InsertEntry(size_t index, cPObjPoint *child) {
    MoveSplitTo(index);
    children.push_back(child);
    CountEntry(child, +1);
}

void cPObjGroup::EraseEntry(size_t index) {
    if (index >= EntryCount()) return;
    MoveSplitTo(index + 1);
    CountEntry(children.back(), -1);
    children.pop_back();
}

// The first index whose element the child sorts before, else the end.  The
// scan from the start is the rule; while a load adds children to a list
// that it found sorted (and nothing else has touched the list since), the
// elements stand in order, so that the answer can be found from the end
// and by halving with the same result.  A child put back after a move
// within its row (the condense pass) is looked for from where it stood: in
// a list in order the first element it sorts before lies there or near.
size_t cPObjGroup::InsertIndex(cPObjPoint *child, int32_t hint, int32_t order) {
    const size_t n = EntryCount();
    if (loadSorted && n > 0) {
        if (!child->SortsBefore(*Entry(n - 1), order)) return n;
        size_t lo = 0, hi = n - 1;
        while (lo < hi) {
            const size_t mid = lo + (hi - lo) / 2;
            if (child->SortsBefore(*Entry(mid), order))
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    }
    if (hint >= 0 && size_t(hint) <= n) {
        size_t i = size_t(hint);
        while (i > 0 && child->SortsBefore(*Entry(i - 1), order)) --i;
        while (i < n && !child->SortsBefore(*Entry(i), order)) ++i;
        return i;
    }
    for (size_t i = 0; i < n; ++i)
        if (child->SortsBefore(*Entry(i), order)) return i;
    return n;
}

bool cPObjGroup::AddChild(cPObjPoint *child) {
    if (!child) return false;
    const int32_t order = GetChildOrder();
    const int32_t hint = insertHint;
    insertHint = -1;
    const size_t at = InsertIndex(child, hint, order);
    InsertEntry(at, child);
    cPObjOwnBase::AddChild(child);
    if (loadSorted) {
        // The child's Relink may have moved it or changed the list: the
        // quick path holds only while the order around it still stands.
        const size_t n = EntryCount();
        const bool inPlace = at < n && Entry(at) == child;
        const bool afterPrevious = !inPlace || at == 0 || !child->SortsBefore(*Entry(at - 1), order);
        const bool beforeNext = !inPlace || at + 1 >= n || !Entry(at + 1)->SortsBefore(*child, order);
        if (!inPlace || !afterPrevious || !beforeNext) loadSorted = false;
    }
    return true;
}

cPObjPoint *cPObjGroup::RemoveChild(cPObjPoint *child) {
    if (child && !counts && duplicates == 0) {
        // A short list holds it once at most: one pass finds its entry.
        if (const int32_t at = IndexInListOrder(child); at >= 0) EraseEntry(size_t(at));
    } else if (const uint32_t held = child ? CountOf(child) : 0; held > 0) {
        // Held once, the first entry is also the last one.
        const int32_t at = held == 1 ? FindChildIndex(child) : -1;
        if (at >= 0) {
            EraseEntry(size_t(at));
        } else {
            for (size_t i = EntryCount(); i-- > 0;)
                if (Entry(i) == child) {
                    EraseEntry(i);
                    break;
                }
        }
    }
    return cPObjOwnBase::RemoveChild(child);
}

void cPObjGroup::ReplaceFirstChildren(size_t count, std::vector<cPObjPoint *> next) {
    std::vector<cPObjPoint *> &v = Joined();
    count = std::min(count, v.size());
    next.insert(next.end(), v.begin() + std::ptrdiff_t(count), v.end());
    v = std::move(next);
    CountAll();
    lastFetched = 0;
    loadSorted = false;
}

bool cPObjGroup::PlaceBeforeAlike(cPObjPoint *child, const cPObjBase *next) {
    if (!child || !next || child == next || !HasUniqueChildren()) return false;
    const int32_t from = FindChildIndex(child);
    const int32_t to = FindChildIndex(next);
    if (from < 0 || to < 0 || to > from) return false;
    const int32_t order = GetChildOrder();
    bool alike = true;
    for (int32_t i = to; i < from && alike; ++i) {
        const cPObjPoint *between = Entry(size_t(i));
        alike = between && !child->SortsBefore(*between, order) && !between->SortsBefore(*child, order);
    }
    if (!alike) return false;
    EraseEntry(size_t(from));
    InsertEntry(size_t(to), child);
    return true;
}

bool cPObjGroup::PlaceAt(cPObjPoint *child, size_t index) {
    if (!child || !HasUniqueChildren() || index >= EntryCount()) return false;
    const int32_t from = FindChildIndex(child);
    if (from < 0) return false;
    if (size_t(from) != index) {
        EraseEntry(size_t(from));
        InsertEntry(index, child);
    }
    return true;
}

void cPObjGroup::Clear(int32_t mode) {
    cPObjOwnBase::Clear(mode);
    // The list is emptied before the children go, so that nothing a child's
    // destruction asks of this group reaches a deleted sibling.
    std::vector<cPObjPoint *> doomed;
    doomed.swap(Joined());
    const bool twice = duplicates > 0;
    DropCounts();
    loadSorted = false;
    if (mode == 2 || mode == 3) return;
    std::unordered_set<cPObjPoint *> gone;
    for (cPObjPoint *child : doomed) {
        // A child held twice is deleted once.
        if (!child || (twice && !gone.insert(child).second)) continue;
        if (!HeldElsewhere(child)) DeleteChild(child, mode);
    }
}

int32_t cPObjGroup::AttachTo(cPObjOwnBase *newOwner) {
    if (!IsUnit()) return cPObjBase::AttachTo(newOwner);
    std::vector<cPObjPoint *> &v = Joined();
    for (size_t i = v.size(); i-- > 0;)
        if (!newOwner || !newOwner->FindChild(v[i])) EraseEntry(i);
    if (!newOwner || !StandsAgain()) {
        Clear(3);
        delete this;
        return 0;
    }
    // The erasures left the list split where the last one was.
    Joined();
    for (size_t i = v.size(); i-- > 0;) {
        newOwner->RemoveChild(v[i]);
        v[i]->SetOwner(this);
    }
    SetOwner(newOwner);
    newOwner->AddChild(this);
    // A holder unit (a link of a tie, a beam or a tuplet) stands at what it
    // holds: it goes back where it stood with the group.
    if (newOwner->IsUnit()) newOwner->OnChildMoved(this, 0, 0);
    return 0;
}

tStatus cPObjGroup::AfterChildCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record, cPObjPoint *child,
                                      cPObjPoint *previous, void **state) {
    if (commandId != kCmdCondense)
        return cPObjOwnBase::AfterChildCommand(commandId, mask, record, child, previous, state);
    if (MatchesMask(mask) >= 0) Recalculate();
    // The edges for what is placed next; the object the pass was sent to
    // has nothing after it (its bounds are a walk over all it holds).
    if (auto *r = static_cast<sCmdCondense *>(record); r && r->sentTo != this) {
        const cRectangl bounds = *GetBounds();
        if (r->gapX != kFailed) r->maxRight = bounds.Right() + r->gapX;
        if (r->gapY != kFailed) r->maxBottom = bounds.Bottom() + r->gapY;
    }
    return 0;
}

uint16_t cPObjGroup::CountMember(const cPObjBase *obj, uint32_t flags) {
    if (flags == kCountInOwners) return cPObjOwnBase::CountMember(obj, flags);
    return uint16_t(std::min<uint32_t>(CountOf(obj), 0xFFFF));
}

// The entries around the one last fetched are tried first, nearest first:
// a walk asks for the child it has just been given, and a beam closed by
// the note the walk stands on asks for itself a few entries back.  Then
// those around the last change: a pass that puts each child back where it
// stood (the condense pass) asks next for the one after it.  A child held
// once has no earlier entry to miss.
int32_t cPObjGroup::FindChildIndex(const cPObjBase *child) {
    if (!child) return -1;
    // A short list is gone through once: counting it first would read it
    // twice.
    if (!counts) return IndexInListOrder(child);
    const uint32_t held = CountOf(child);
    if (held == 0) return -1;
    const size_t n = EntryCount();
    if (held == 1) {
        constexpr int64_t kNearEntries = 16;
        for (int64_t d = 0; d <= kNearEntries; ++d)
            for (int64_t near : {int64_t(lastFetched), int64_t(children.size())})
                for (int64_t i : {near + d, near - d})
                    if (i >= 0 && size_t(i) < n && i < 0xFFFF && Entry(size_t(i)) == child) return int32_t(i);
    }
    return IndexInListOrder(child);
}

// Both parts are searched in list order without moving the split.
int32_t cPObjGroup::IndexInListOrder(const cPObjBase *child) const {
    const std::vector<cPObjPoint *> &front = children;
    for (size_t i = 0; i < front.size() && i < 0xFFFF; ++i)
        if (front[i] == child) return int32_t(i);
    for (size_t j = after.size(), i = front.size(); j-- > 0 && i < 0xFFFF; ++i)
        if (after[j] == child) return int32_t(i);
    return -1;
}

bool cPObjGroup::HoldsChild(const cPObjBase *child) {
    if (!child) return false;
    if (!counts) return IndexInListOrder(child) >= 0;
    if (CountOf(child) == 0) return false;
    // Entries past the 16-bit index range are out of every walk's reach.
    return EntryCount() < 0xFFFF || FindChildIndex(child) >= 0;
}

bool cPObjGroup::HasUniqueChildren() { return duplicates == 0; }

namespace {

// The lists of the groups an owner holds, through owners that keep no list
// of their own: a chord a beam's link holds is read from a file in order as
// any other list.
void PutHeldListsInOrder(cPObjOwnBase &owner, std::vector<cPObjGroup::sListOrder> *was) {
    if (auto *group = RememberedCast<cPObjGroup>(&owner)) {
        group->PutListsInOrder(was);
        return;
    }
    for (uint16_t i = 0; i < owner.GetChildSlots(); ++i)
        if (cPObjOwnBase *held = AsOwner(owner.GetChild(i))) PutHeldListsInOrder(*held, was);
}

}  // namespace

void cPObjGroup::PutListsInOrder(std::vector<sListOrder> *was) {
    const int32_t order = GetChildOrder();
    std::vector<cPObjPoint *> &v = Joined();
    auto before = [order](const cPObjPoint *a, const cPObjPoint *b) { return a && b && a->SortsBefore(*b, order); };
    if (!std::is_sorted(v.begin(), v.end(), before)) {
        if (was) was->push_back({this, v});
        std::vector<cPObjPoint *> next = v;
        std::stable_sort(next.begin(), next.end(), before);
        const size_t count = next.size();
        ReplaceFirstChildren(count, std::move(next));
    }
    // Only an owner can be a group: the notes, most of a score, are passed
    // by a virtual call instead of a failed cast each, and the owners (a bar
    // line of every measure) by a cast remembered for their class.
    for (cPObjPoint *child : Joined())
        if (cPObjOwnBase *held = AsOwner(child)) PutHeldListsInOrder(*held, was);
}

void cPObjGroup::GiveBackListOrders(std::vector<sListOrder> &was) {
    for (auto it = was.rbegin(); it != was.rend(); ++it) {
        const size_t count = it->entries.size();
        it->group->ReplaceFirstChildren(count, std::move(it->entries));
    }
    was.clear();
}

void cPObjGroup::LeaveOutForWalk(const cPObjPoint *child, std::vector<sListOrder> &was) {
    std::vector<cPObjPoint *> &v = Joined();
    const auto at = std::find(v.begin(), v.end(), child);
    if (at == v.end()) return;
    was.push_back({this, v});
    std::vector<cPObjPoint *> next = v;
    next.erase(next.begin() + (at - v.begin()));
    ReplaceFirstChildren(v.size(), std::move(next));
}

void cPObjGroup::ExpectChildren(uint16_t count) {
    // A hint the file gave: only so many are taken at their word, so that
    // nested owners of a damaged file, each claiming the same bytes for its
    // children, reserve little between them.
    const size_t wanted = EntryCount() + std::min<size_t>(count, kExpectAtMost);
    try {
        children.reserve(wanted);
    } catch (const std::bad_alloc &) {
        return;
    }
    // A list that will be counted makes its table once, with room for
    // them all: grown as they come, it would be made and copied afresh at
    // each doubling.
    if (counts)
        counts->Reserve(wanted);
    else if (wanted > kCountedFrom)
        CountAll(wanted);
}

void cPObjGroup::BeginChildLoad() {
    if (loadDepth++ > 0) return;
    // The quick insertion needs the list in order to begin with.
    const int32_t order = GetChildOrder();
    const std::vector<cPObjPoint *> &v = Joined();
    bool sorted = true;
    for (size_t i = 1; i < v.size() && sorted; ++i)
        if (!v[i] || !v[i - 1] || v[i]->SortsBefore(*v[i - 1], order)) sorted = false;
    loadSorted = sorted;
}

void cPObjGroup::EndChildLoad() {
    if (loadDepth > 0 && --loadDepth == 0) loadSorted = false;
}
