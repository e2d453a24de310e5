// Measure reflow: when a staff is re-spaced, whole measures move between it
// and its neighbours of the same kind.  What no longer fits after the right
// edge goes to the start of the next staff (made when missing); the first
// measures of a staff go back to the end of the previous one when there is
// room.  Music moves in music blocks, cut from one staff and pasted into the
// other, so that ties and beams across it keep their links.
// A line's turn in a spacing pass is here; where a line is cut is planned
// in staff_reflow_plan.cpp, overflow moves on in staff_reflow_overflow.cpp,
// and music comes back in staff_reflow_join.cpp.
#include <utility>

#include "document/commands.h"
#include "staves/spacing_run.h"
#include "staves/staff.h"
#include "staves/staff_reflow_shared.h"

using namespace staff_reflow;

namespace {

// The narrowest gap a line that does not fit is spaced again at before it
// is pressed in: its columns a little over each other, every time step
// still its tolerance clear of the next.
constexpr int32_t kNarrowestRespacing = -9;

}  // namespace

tStatus cStaffBase::Condense(sCmdCondense *record) {
    if (!record) return 0;
    // Measures move between whole staffs or systems, never between the
    // staffs of one system.
    if (record->gapX == kFailed || IsStaffFamily(owner)) return cPObjGroup::Condense(record);
    const cSpacingRunHeld held(*record);
    sSpacingRun &run = held.Run();
    // A staff this pass made continues one it re-spaces.
    auto under = [record](cStaffBase *s) { return SpacesLine(*record, s); };
    cStaffBase *previous = PrevOfKind();
    // A line that took all the music of the line before this one waits
    // for this one's too; once none of it comes, it is full.
    cStaffBase *waiting = AsStaffFamily(std::exchange(run.waitingLine, nullptr));
    // A pass that must keep the measures where they stand only spaces them:
    // a line kept neither gives measures nor takes them.
    bool previousArranged = false;
    if (!KeepsMeasuresOf(*record, this)) {
        int32_t leftBefore = 0;
        const bool heldBefore = LeftmostX(*this, leftBefore);
        if (previous && under(previous) && under(this) && !KeepsMeasuresOf(*record, previous) &&
            PullBackInto(*this, *previous, false, false, record->gapX) == 0) {
            previousArranged = true;
            // Given all it held, this line goes: the next one may join the
            // previous line as well, which is spread only when it is full.
            if (HoldsSymbol())
                previous->AutoArrange();
            else
                run.waitingLine = previous;
            if (previous == waiting) waiting = nullptr;
            // What stays was spaced after what went and the signs dropped
            // with it: spaced again from the header, as the next pass
            // spaces it.
            int32_t leftNow = 0;
            if (heldBefore && LeftmostX(*this, leftNow) && leftNow != leftBefore) SpaceAgain(record->gapX);
        }
        // Words left alone on this line go to the previous one whatever
        // its room: a line of syllables without a note under them is no
        // line of music.  What then no longer fits there comes back here,
        // the last measure with the words, or where that measure is all
        // the line holds, the line is pressed to its edge.
        if (previous && under(previous) && under(this) && !KeepsMeasuresOf(*record, previous) &&
            HoldsWordsOnly(*this) && JoinWordsInto(*this, *previous, record->gapX) == 0) {
            previousArranged = true;
            if (previous == waiting) waiting = nullptr;
            if (run.waitingLine == previous) run.waitingLine = nullptr;
            if (previous->ReachesPastEdge() && previous->PushOverflowToNext(false) != 0) previous->PressToEdge(*record);
        }
        // Whatever reaches past the right edge moves on.
        if (under(this) && ReachesPastEdge()) PushOverflowToNewStaff(run);
    }
    if (waiting) waiting->AutoArrange();
    // Nothing of this line comes back to the line before where this one
    // keeps its measures or they cannot join it (a replay that leaves the
    // staffs apart, a time that would start otherwise): the line before is
    // as full as it gets, and spread to its edge like every full line.  The
    // last line of another part is the end of its music, and stays so.
    if (!previousArranged && !record->respacing && run.spreadsKeptLines && previous && previous != waiting &&
        under(previous) && !KeepsMeasuresOf(*record, previous) &&
        previous->CountStaffs(false) == CountStaffs(false) && SameParts(*previous, *this))
        previous->AutoArrange();
    // What a line must keep (its first measure, wider than the line) is
    // spaced closer, then spread or pressed to end at the edge: the line is
    // full, and the narrower spacing that fits rarely fills it.
    if (!record->respacing && under(this) && ReachesPastEdge()) {
        PressToEdge(*record);
    } else if (cStaffBase *next = NextOfKind(); !record->respacing && under(this) && run.spreadsKeptLines &&
                                                KeepsMeasuresOf(*record, this) && next &&
                                                next->CountStaffs(false) == CountStaffs(false) &&
                                                SameParts(*this, *next)) {
        // A line that keeps its measures takes none from the next line, so
        // it is as full as it gets: spread to its edge like every full line.
        AutoArrange();
    }
    return CondenseAlong(record, kAlongY);
}

void cStaffBase::PressToEdge(const sCmdCondense &record) {
    // Only its closing bar line past the edge, the line is pressed to fit
    // as it is when measures went on from it: spaced closer, it would
    // stand otherwise than the pass leaves such a line.
    if (OnlyClosingBarPastEdge()) {
        AutoArrange();
        return;
    }
    // Each try a pass over the line's members: a few, whatever the line.
    // Spaced closer, down to no gap, the words after the last note may
    // find their room; else they are pressed together in what is left, the
    // music kept as spaced; else the line's columns go over each other a
    // little, and the whole line is pressed.
    const int32_t gap = record.gapX;
    for (const int32_t narrower : {gap / 2, gap / 4, int32_t(0)})
        if (narrower < gap && ReachesPastEdge()) SpaceAgain(narrower);
    if (kNarrowestRespacing < gap && ReachesPastEdge() && !PressTrailingWordsWithin(*this))
        SpaceAgain(kNarrowestRespacing);
    AutoArrange();
}

void cStaffBase::SpaceAgain(int32_t gapX) {
    sCmdCondense again;
    again.gapX = gapX;
    again.keepMeasures = true;
    again.keepEmptySystems = true;
    again.respacing = true;
    OnCommand(kCmdCondense, nullptr, &again);
}

bool cStaffBase::ReachesPastEdge() {
    cPObjPoint *last = FindLastOfKind(0, 0);
    return last && last->GetBounds()->Right() > GetRight();
}

bool cStaffBase::OnlyClosingBarPastEdge() {
    cPObjPoint *last = FindLastOfKind(0, 0);
    const int32_t right = GetRight();
    if (!last || !IsBarLine(last) || last->GetX() > right) return false;
    bool inside = true;
    // In a system each staff's own bar line closes the line with it.
    EachMember(*this, [&](cPObjPoint &c) {
        inside = inside && ((IsBarLine(&c) && c.GetX() == last->GetX()) || c.GetBounds()->Right() <= right);
    });
    return inside;
}
