// What no longer fits on a line moves on: the measures past its right edge
// are cut and pasted at the start of the next line of its kind, or of a new
// line made to continue it, and the signs the next line started with that
// only say again what is in force there go.  Music moves in music blocks,
// so that ties and beams across it keep their links.
#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "document/commands.h"
#include "notation/page_marks.h"
#include "notation/ties.h"
#include "staves/spacing_run.h"
#include "staves/staff.h"
#include "staves/staff_reflow_shared.h"

namespace staff_reflow {

sBlockRect HeldBlockRect(int32_t px, int32_t py, int64_t w, int64_t h) {
    return {px, py, std::clamp<int32_t>(Saturate(w), 1, Saturate(int64_t(INT32_MAX) - px)),
            std::clamp<int32_t>(Saturate(h), 1, Saturate(int64_t(INT32_MAX) - py))};
}

cPObjBlockMark *OpenBlock(cPObjOwnBase *in, int32_t px, int32_t py, int64_t w, int64_t h) {
    auto *block = new cMusicBlock;
    const sBlockRect r = HeldBlockRect(px, py, w, h);
    block->Place(in, r.x, r.y, r.w, r.h);
    return block;
}

namespace {

// The two-ended groups among the owner's members, and among those of its
// staffs, work out again what they take from their members.
void RecalculateGroups(cPObjOwnBase &owner) {
    const uint16_t slots = owner.GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i) {
        cPObjPoint *c = owner.GetChild(i);
        if (auto *group = RememberedCast<cDblEnd>(c))
            group->Recalculate();
        else if (auto *inner = IsStaffFamily(c) ? RememberedCast<cPObjOwnBase>(c) : nullptr)
            RecalculateGroups(*inner);
    }
}

}  // namespace

void CutAndPaste(cPObjBlockMark *from, cPObjBlockMark *to) {
    std::unique_ptr<cPObjBlockGroup> group(cPObjBlockMark::CutBlock(from, 0));
    if (!group) return;
    cPObjBlockMark::PasteBlock(to, group.get(), nullptr);
    if (cPObjOwnBase *into = to->FindOwner(0, 0)) RecalculateGroups(*into);
}

void PartTiesLeavingLine(cStaffBase &line) {
    for (cStaffBase *staff : StaffsOfLine(line)) {
        const uint16_t slots = staff->GetChildSlots();
        for (uint16_t i = 0; i < slots; ++i) {
            auto *tie = RememberedCast<cTieBeg>(staff->GetChild(i));
            const uint16_t links = tie ? tie->GetLinkCount() : 0;
            cDblEndLink *last = links ? tie->GetLink(int16_t(links - 1)) : nullptr;
            if (last && !last->FindAncestor(&line)) tie->PartAcrossStaffs();
        }
    }
}

void ShiftStaffTails(const sSystemCut &plan) {
    for (const sTailShift &shift : plan.shifts) {
        const int32_t right = shift.staff->GetTotalBounds()->Right() + 1;
        if (right < shift.from) continue;
        tBlock tail(shift.staff->NewBlockOverRange(shift.from, right));
        tail->MoveBlock(shift.by, 0, kEditMove);
    }
}

namespace {

// The left edge of what of the line stands at x `from` or after; INT32_MAX
// for nothing.
int32_t LeftEdgeFrom(cStaffBase &line, int32_t from) {
    int32_t edge = std::numeric_limits<int32_t>::max();
    EachMember(line, [&](cPObjPoint &c) {
        if (c.GetX() >= from) edge = std::min(edge, c.GetBounds()->Left());
    });
    return edge;
}

}  // namespace

}  // namespace staff_reflow

using namespace staff_reflow;

void (*cStaffBase::measuresMoved)(cStaffBase &into) = nullptr;

cStaffBase *cStaffBase::NextOfKind() { return RememberedCast<cStaffBase>(NextOfSameKind(0)); }

cStaffBase *cStaffBase::PrevOfKind() { return RememberedCast<cStaffBase>(PrevOfSameKind(0)); }

cPObjBlockMark *cStaffBase::NewBlockOverStaff() {
    const cRectangl total = *GetTotalBounds();
    return OpenBlock(this, total.Left() - 1, total.Top() - 1, int64_t(total.Width()) + 2, int64_t(total.Height()) + 2);
}

int32_t cStaffBase::ReachOverHeaders(eHeaderEnd end, int32_t gap, const std::function<bool(cPObjPoint &)> &counted) {
    int64_t reach = 0;
    for (cStaffBase *staff : StaffsOfLine(*this)) {
        int64_t clear = int64_t(staff->GetContentLeft()) + gap;
        if (auto *object = dynamic_cast<StaffObject *>(staff); object && end == eHeaderEnd::kDrawn)
            if (cPObjPoint *header = object->PlaceHeader()) clear = int64_t(header->GetBounds()->Right()) + 1 + gap;
        const uint16_t slots = staff->GetChildSlots();
        for (uint16_t i = 0; i < slots; ++i)
            if (cPObjPoint *c = staff->GetChild(i); c && !(c->GetTypeFlags(0) & kTypeBlockMark) && counted(*c))
                reach = std::max(reach, clear - c->GetBounds()->Left());
    }
    return Saturate(reach);
}

void cStaffBase::MoveAllRight(int32_t dx) {
    if (dx <= 0 || !FindLastOfKind(0, 0)) return;
    tBlock all(NewBlockOverStaff());
    all->MoveBlock(dx, 0, kEditMove);
}

cPObjBlockMark *cStaffBase::NewBlockOverRange(int32_t fromX, int32_t toX) {
    // As high as all the staff holds: a tuplet's bracket or a beam below
    // the lines moves with its notes.
    const cRectangl bounds = *GetTotalBounds();
    return OpenBlock(this, fromX, bounds.Top() - 1, int64_t(toX) - fromX + 1, int64_t(bounds.Height()) + 2);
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
    // The template gives its own left edge; the staff is sorted in at the
    // place asked for, so that it follows the staff it continues (one made
    // beside a staff that was itself made at the template's edge would
    // otherwise sort in before that one).
    if (made->GetX() != px) made->MoveXY(px - made->GetX(), 0);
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
        // Each staff of a system gives what comes after the bar line's time.
        sSystemCut plan;
        if (PlanSystemCut(*this, cut, plan, nullptr) && (plan.cut != cut || !plan.shifts.empty())) {
            ShiftStaffTails(plan);
            cut = plan.cut;
            end = std::max(end, GetTotalBounds()->Right() + 1);
        }
        tBlock moved(NewBlockOverRange(cut, end));
        const int32_t movedWidth = moved->GetSizeWidth(), movedHeight = moved->GetSizeHeight();
        int32_t startX;
        {
            // Room at the start of the next staff.
            tBlock rest(next.NewBlockOverStaff());
            startX = rest->GetX();
            rest->MoveBlock(movedWidth + 2 * head, 0, kEditMove);
        }
        tBlock at(OpenBlock(&next, startX, next.GetY() - movedHeight / 2, movedWidth, movedHeight));
        CutAndPaste(moved.get(), at.get());
        PartTiesLeavingLine(*this);
        moved.reset();
        at.reset();
        // The next line's music now goes on from where this one ends, and
        // the signs it started with stand after the measures that came:
        // they stay where they change something, and what follows closes
        // up where one went.
        const int32_t after = startX + movedWidth + ContinueStartOf(*this, next);
        const std::vector<cStaffBase *> staffs = StaffsOfLine(next);
        const int32_t before = LeftEdgeFrom(next, after);
        if (DropRestatedSigns(next, after, std::numeric_limits<int32_t>::max(),
                              [&](size_t i) { return SignsAt(*staffs[i], after); })) {
            const int32_t now = LeftEdgeFrom(next, after);
            if (now != std::numeric_limits<int32_t>::max() && now > before) {
                tBlock rest(next.NewBlockOverRange(after, next.GetTotalBounds()->Right() + 1));
                rest->MoveBlock(before - now, 0, kEditMove);
            }
        }
    }
    if (measuresMoved) measuresMoved(next);
    if (arrangeNext) next.AutoArrange();
    gDocumentFlags |= kDocumentBarsChanged;
}

tStatus cStaffBase::PushOverflowToNext(bool arrangeNext) {
    int32_t cut = 0, end = 0;
    if (!OverflowRange(cut, end, false)) return kFailed;
    cStaffBase *next = NextOfKind();
    if (!next) next = MakeStaffAfter(x, GetBounds()->Bottom() + kNewStaffGap);
    if (!next || next->CountStaffs(false) != CountStaffs(false) || !SameParts(*this, *next)) return kFailed;
    MoveOverflowInto(*next, cut, end, arrangeNext);
    AutoArrange();
    return 0;
}

tStatus cStaffBase::PushOverflowToNewStaff(sSpacingRun &run) {
    int32_t cut = 0, end = 0;
    if (!OverflowRange(cut, end, true)) return kFailed;
    // The new staff waits one staff width to the right at this staff's
    // height: it follows this staff in the owner's order and touches none
    // of the staffs below, which the pass would otherwise have to move for
    // every staff it makes.  The score puts it under this one afterwards.
    const int32_t beside = GetRight() + 1 + kNewStaffGap;
    cStaffBase *made = MakeStaffAfter(beside, y);
    if (!made) return kFailed;
    if (made->GetX() != beside) made->MoveXY(beside - made->GetX(), 0);
    // Its place is under the staff it continues.
    auto &madeSystems = run.madeSystems;
    const auto continued = madeSystems.find(this);
    madeSystems[made] = continued != madeSystems.end() ? continued->second : x;
    run.unspacedSystem = made;
    if (made->CountStaffs(false) != CountStaffs(false) || !SameParts(*this, *made)) return kFailed;
    MoveOverflowInto(*made, cut, end, false);
    AutoArrange();
    return 0;
}
