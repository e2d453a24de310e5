// Measure reflow: when a staff is re-spaced, whole measures move between it
// and its neighbours of the same kind.  What no longer fits after the right
// edge goes to the start of the next staff (made when missing); the first
// measures of a staff go back to the end of the previous one when there is
// room.  Music moves in music blocks, cut from one staff and pasted into the
// other, so that ties and beams across it keep their links.
#include <algorithm>
#include <memory>
#include <vector>

#include "document/block_mark.h"
#include "document/commands.h"
#include "notation/bar_lines.h"
#include "notation/page_marks.h"
#include "notation/two_ended.h"
#include "staves/staff.h"

namespace {

// Deletes a block the reflow made for itself.
struct sBlockDeleter {
    void operator()(cPObjBlockMark *mark) const {
        if (mark) delete mark->Detach(1);
    }
};
using tBlock = std::unique_ptr<cPObjBlockMark, sBlockDeleter>;

// While measures move, two-ended symbols keep their ends joined; the flag
// and the edit mode are put back afterwards.
class cMovingMeasures {
public:
    cMovingMeasures() : moving(gMovingMeasures), mode(gEditMode) { gMovingMeasures = 1; }
    ~cMovingMeasures() {
        gMovingMeasures = moving;
        gEditMode = mode;
        gDocumentFlags |= kDocumentBarsChanged;
    }
    cMovingMeasures(const cMovingMeasures &) = delete;
    cMovingMeasures &operator=(const cMovingMeasures &) = delete;

private:
    int32_t moving;
    int32_t mode;
};

// A block's own rectangle, without its handles.
int32_t BlockRight(cPObjBlockMark *mark) { return mark->GetX() + mark->GetSizeWidth() - 1; }

// Opening a block puts the editing into resize mode; the user's mode stays.
cPObjBlockMark *OpenBlock(cPObjOwnBase *in, int32_t px, int32_t py, int32_t w, int32_t h) {
    const int32_t mode = gEditMode;
    auto *block = new cMusicBlock;
    block->Open(in, px, py, std::max(w, 1), std::max(h, 1));
    gEditMode = mode;
    return block;
}

// The two-ended groups among the owner's members, and among those of its
// staffs, work out again what they take from their members.
void RecalculateGroups(cPObjOwnBase &owner) {
    const uint16_t slots = owner.GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i) {
        cPObjPoint *c = owner.GetChild(i);
        if (auto *group = dynamic_cast<cDblEnd *>(c))
            group->Recalculate();
        else if (auto *inner = IsStaffFamily(c) ? dynamic_cast<cPObjOwnBase *>(c) : nullptr)
            RecalculateGroups(*inner);
    }
}

// Cuts what block `from` covers and pastes it at block `to`.  A pasted
// group is placed before its links join it again: what it works out from
// its members (a tuplet's ratio) is worked out once they are all there.
void CutAndPaste(cPObjBlockMark *from, cPObjBlockMark *to) {
    std::unique_ptr<cPObjBlockGroup> group(cPObjBlockMark::CutBlock(from, 0));
    if (!group) return;
    cPObjBlockMark::PasteBlock(to, group.get(), nullptr);
    if (cPObjOwnBase *into = to->FindOwner(0, 0)) RecalculateGroups(*into);
}

}  // namespace

cStaffBase *cStaffBase::NextOfKind() { return dynamic_cast<cStaffBase *>(NextOfSameKind(0)); }

cStaffBase *cStaffBase::PrevOfKind() { return dynamic_cast<cStaffBase *>(PrevOfSameKind(0)); }

namespace {

// The bar lines of a staff, or of a system and its staffs, by x.
std::vector<cPObjPoint *> BarLines(cStaffBase &staff) {
    std::vector<cPObjPoint *> bars;
    auto collect = [&bars](cPObjOwnBase &owner) {
        const uint16_t slots = owner.GetChildSlots();
        for (uint16_t i = 0; i < slots; ++i)
            if (cPObjPoint *c = owner.GetChild(i); IsBarLine(c)) bars.push_back(c);
    };
    collect(staff);
    const uint16_t slots = staff.GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i)
        if (auto *inner = dynamic_cast<cStaffBase *>(staff.GetChild(i)); inner && IsStaffFamily(inner)) collect(*inner);
    std::stable_sort(bars.begin(), bars.end(), [](cPObjPoint *a, cPObjPoint *b) { return a->GetX() < b->GetX(); });
    return bars;
}

// The left edge of the staff's leftmost member; false without members.
bool ContentLeft(cStaffBase &staff, int32_t &left) {
    bool any = false;
    auto scan = [&](cPObjOwnBase &owner) {
        const uint16_t slots = owner.GetChildSlots();
        for (uint16_t i = 0; i < slots; ++i) {
            cPObjPoint *c = owner.GetChild(i);
            if (!c || IsStaffFamily(c) || (c->GetTypeFlags(0) & kTypeBlockMark)) continue;
            const int32_t l = c->GetBounds()->Left();
            left = any ? std::min(left, l) : l;
            any = true;
        }
    };
    scan(staff);
    const uint16_t slots = staff.GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i)
        if (auto *inner = dynamic_cast<cStaffBase *>(staff.GetChild(i)); inner && IsStaffFamily(inner)) scan(*inner);
    return any;
}

}  // namespace

tStatus cStaffBase::Condense(sCmdCondense *record) {
    if (!record) return 0;
    // Measures move between whole staffs or systems, never between the
    // staffs of one system.
    if (record->gapX == kFailed || IsStaffFamily(owner)) return cPObjGroup::Condense(record);
    const cPObjBase *target = record->target;
    // A staff this pass made continues one it re-spaces.
    auto under = [target, record](cStaffBase *s) {
        return !target || s == target || s->FindAncestor(target) || record->madeSystems.count(s) != 0;
    };
    cStaffBase *previous = PrevOfKind();
    if (previous && under(previous) && under(this)) PullBackToPrevious(false, false);
    cPObjPoint *last = FindLastOfKind(0, 0);
    if (last && last->GetBounds()->Right() > GetRight() + 1 + GetHeadWidth() && under(this))
        PushOverflowToNewStaff(*record);
    const int32_t gapX = record->gapX;
    record->gapX = kFailed;
    const tStatus result = cPObjGroup::Condense(record);
    record->gapX = gapX;
    return result;
}

cPObjBlockMark *cStaffBase::NewBlockOverStaff() {
    const cRectangl total = *GetTotalBounds();
    return OpenBlock(this, total.Left() - 1, total.Top() - 1, total.Width() + 2, total.Height() + 2);
}

cPObjBlockMark *cStaffBase::NewBlockOverRange(int32_t fromX, int32_t toX) {
    const cRectangl bounds = *GetBounds();
    return OpenBlock(this, fromX, bounds.Top() - 1, toX - fromX + 1, bounds.Height() + 2);
}

bool cStaffBase::OverflowRange(int32_t &cut, int32_t &end) {
    cPObjPoint *last = FindLastOfKind(0, 0);
    if (!last) return false;
    const int32_t right = GetRight() + 1;
    end = last->GetBounds()->Right() + 1;
    cut = right;
    // Whole measures only: the cut goes after the last bar line inside the
    // staff; a staff that ends on a bar line inside it has nothing to give.
    const std::vector<cPObjPoint *> bars = BarLines(*this);
    for (auto it = bars.rbegin(); it != bars.rend(); ++it)
        if ((*it)->GetX() < right) {
            cut = (*it)->GetBounds()->Right() + 1;
            break;
        }
    if (IsBarLine(last) && last->GetX() < right) cut = end + 1;
    return cut < end;
}

cStaffBase *cStaffBase::MakeStaffAfter(int32_t px, int32_t py) {
    auto *made = dynamic_cast<cStaffBase *>(NewSameClass());
    cPObjOwnBase *up = owner;
    const int32_t at = up ? up->FindChildIndex(this) : -1;
    if (!made || at < 0) {
        delete made;
        return nullptr;
    }
    made->PlaceIn(up, px, py);
    made->TakeTemplateOf(this);
    made->ContinueAfter(this);
    // Looked for from here, not from the start of a long score.
    up->SetInsertHint(at + 1);
    const bool inserted = up->InsertChild(made);
    made->ContinueAfter(nullptr);
    if (!inserted) {
        delete made;
        return nullptr;
    }
    return made;
}

void cStaffBase::MoveOverflowInto(cStaffBase &next, int32_t cut, int32_t end, bool arrangeNext) {
    const int32_t head = GetHeadWidth();
    {
        cMovingMeasures moving;
        tBlock moved(NewBlockOverRange(cut, end));
        const int32_t movedWidth = moved->GetSizeWidth(), movedHeight = moved->GetSizeHeight();
        int32_t startX;
        {
            // Room at the start of the next staff.
            tBlock rest(next.NewBlockOverStaff());
            startX = rest->GetX();
            rest->MoveBlock(movedWidth + 2 * head, 0, 2);
        }
        tBlock at(OpenBlock(&next, startX, next.GetY() - movedHeight / 2, movedWidth, movedHeight));
        CutAndPaste(moved.get(), at.get());
    }
    AutoArrange();
    if (arrangeNext) next.AutoArrange();
    gDocumentFlags |= kDocumentBarsChanged;
}

tStatus cStaffBase::PushOverflowToNext(bool arrangeNext) {
    int32_t cut = 0, end = 0;
    if (!OverflowRange(cut, end)) return kFailed;
    cStaffBase *next = NextOfKind();
    if (!next) next = MakeStaffAfter(x, GetBounds()->Bottom() + kNewStaffGap);
    if (!next || next->CountStaffs(false) != CountStaffs(false)) return kFailed;
    MoveOverflowInto(*next, cut, end, arrangeNext);
    return 0;
}

tStatus cStaffBase::PushOverflowToNewStaff(sCmdCondense &record) {
    int32_t cut = 0, end = 0;
    if (!OverflowRange(cut, end)) return kFailed;
    // The new staff waits one staff width to the right at this staff's
    // height: it follows this staff in the owner's order and touches none
    // of the staffs below, which the pass would otherwise have to move for
    // every staff it makes.  The score puts it under this one afterwards.
    const int32_t beside = GetRight() + 1 + kNewStaffGap;
    cStaffBase *made = MakeStaffAfter(beside, y);
    if (!made) return kFailed;
    if (made->GetX() != beside) made->MoveXY(beside - made->GetX(), 0);
    // Its place is under the staff it continues.
    const auto continued = record.madeSystems.find(this);
    record.madeSystems[made] = continued != record.madeSystems.end() ? continued->second : x;
    record.unspacedSystem = made;
    if (made->CountStaffs(false) != CountStaffs(false)) return kFailed;
    MoveOverflowInto(*made, cut, end, false);
    return 0;
}

tStatus cStaffBase::PullBackToPrevious(bool arrangeThis, bool force) {
    cStaffBase *previous = PrevOfKind();
    if (!previous || previous->CountStaffs(false) != CountStaffs(false)) return kFailed;
    int32_t left = 0;
    if (!ContentLeft(*this, left)) return kFailed;

    const int32_t head = GetHeadWidth();
    int32_t roomEnd = previous->GetRight() + 1;
    cPObjPoint *previousLast = previous->FindLastOfKind(0, 0);
    const int32_t roomStart =
        previousLast ? previousLast->GetBounds()->Right() + 2 * head : previous->GetContentLeft();
    int32_t room = roomEnd - roomStart;
    const int32_t from = left - 1;
    int32_t to = from + room;
    const std::vector<cPObjPoint *> bars = BarLines(*this);
    if (!bars.empty()) {
        to = from;
        const int32_t firstRight = bars.front()->GetBounds()->Right();
        if (force || firstRight - from <= room) {
            for (size_t i = 0; i < bars.size(); ++i) {
                to = bars[i]->GetBounds()->Right() + 1;
                if (force && i == 0 && to - from > room) {
                    room = to - from;
                    roomEnd = to - from + roomStart;
                }
                if (i + 1 >= bars.size() || bars[i + 1]->GetBounds()->Right() - from >= room) break;
            }
        }
    }
    if (room > 0 && to > from && to - from <= room) {
        cMovingMeasures moving;
        tBlock taken(NewBlockOverRange(from, to));
        const int32_t takenHeight = taken->GetSizeHeight();
        tBlock at(OpenBlock(previous, roomStart, previous->GetY() - takenHeight / 2, roomEnd - roomStart + 1,
                            takenHeight));
        CutAndPaste(taken.get(), at.get());
        taken.reset();
        at.reset();
        {
            tBlock rest(NewBlockOverStaff());
            rest->MoveBlock(-(to - from), 0, 2);
        }
        if (arrangeThis) AutoArrange();
    }
    previous->AutoArrange();
    return 0;
}

int32_t cStaffBase::AutoArrange() {
    if (!FindLastOfKind(0, 0)) return 0;
    const int32_t right = GetRight() + 1;
    tBlock block(NewBlockOverStaff());
    block->MoveBy(right - 1 - BlockRight(block.get()), 0);
    cPObjPoint *last = FindLastOfKind(0, 0);
    if (IsBarLine(last)) {
        const int32_t lastRight = last->GetBounds()->Right();
        last->MoveXY(right - 1 - (lastRight - last->GetX()) - last->GetX(), 0);
    }
    return 0;
}
