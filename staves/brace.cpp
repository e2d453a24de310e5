// Systems: the brace that holds the staffs of one line of a multi-part score
// and the bar lines running through all of them.  It answers the staff
// family's questions by asking its staffs, places dropped symbols on the
// staff under them, builds its staffs when inserted empty, draws the bracket
// and part names, starts every staff at the same time while the music is
// exported, and lines up what sounds together when the score is re-spaced.
#include <algorithm>
#include <climits>
#include <limits>
#include <utility>
#include <vector>

#include "document/block_mark.h"
#include "document/commands.h"
#include "document/music_commands.h"
#include "document/page_breaks.h"
#include "notation/bar_lines.h"
#include "notation/page_marks.h"
#include "notation/texts.h"
#include "notation/two_ended.h"
#include "foundation/remembered_cast.h"
#include "staves/part_templates.h"
#include "staves/score_object.h"
#include "staves/staff.h"
#include "ui/graph_dvc.h"

namespace {

constexpr int16_t kStaffId = StaffObject::kClassId;

bool IsStaff(const cPObjBase *obj) { return obj && obj->GetTypeId() == kStaffId; }

// A tie come from the line before draws its stub left of its note, which
// the column the note stands in with the other staffs' notes does not
// measure: the system's music goes right as far as it takes for every such
// stub to keep the gap after its staff's header.
void KeepStubsClearOfHeaders(cMObjBrace &system, int32_t gapX) {
    system.MoveAllRight(system.ReachOverHeaders(cStaffBase::eHeaderEnd::kContent, gapX, [](cPObjPoint &c) {
        auto *link = RememberedCast<cDblEndLink>(&c);
        cDblEnd *begin = link ? link->GetBegin() : nullptr;
        return begin && (begin->GetTypeFlags(0) & kTypeTie) && begin->FindOwner(0, 0) != c.FindOwner(0, 0);
    }));
}

// The boxes a staff and what stands loose after it in its system take, as
// closing the staffs up measures them: its lines across its width, its
// header and part name at its left, and each member's bounds.  One walk
// over the staff's members.
std::vector<cRectangl> StaffReachBoxes(cStaffBase &staff, const std::vector<cPObjPoint *> &loose) {
    std::vector<cRectangl> boxes;
    const cRectangl own = staff.OwnBox();
    const int32_t top = staff.GetTopLineY(), bottom = staff.GetBottomLineY();
    boxes.emplace_back(own.Left(), top, own.Width(), std::max(1, bottom - top + 1));
    const int32_t contentLeft = std::max(own.Left(), staff.GetContentLeft());
    boxes.emplace_back(own.Left(), own.Top(), std::max(1, contentLeft - own.Left()), own.Height());
    if (const cRectangl name = staff.PartNameRect(); !name.IsEmpty()) boxes.push_back(name);
    const uint16_t slots = staff.GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i)
        if (cPObjPoint *c = staff.GetChild(i); c && c->IsVisible()) boxes.push_back(*c->GetBounds());
    for (cPObjPoint *c : loose) boxes.push_back(*c->GetBounds());
    boxes.erase(std::remove_if(boxes.begin(), boxes.end(), [](const cRectangl &b) { return b.IsEmpty(); }),
                boxes.end());
    return boxes;
}

// What the staffs already placed reach down to, column by column across the
// system: a staff below goes where none of its boxes comes within the gap
// of what stands above it in any column.  The columns widen for a system
// a damaged file spread far across, so that their count stays small.
class cReachColumns {
public:
    cReachColumns(int64_t left, int64_t right) : left(left) {
        const int64_t span = std::max<int64_t>(right - left + 1, 1);
        width = std::max<int64_t>(kColumn, span / kMostColumns + 1);
        bottoms.assign(size_t(span / width + 1), kNone);
    }
    // How far the boxes must go down to keep `gap` below what the columns
    // hold (negative: they may come up that far).
    int64_t Clearance(const std::vector<cRectangl> &boxes, int64_t gap) const {
        int64_t need = kNone;
        for (const cRectangl &b : boxes)
            for (size_t c = Column(b.Left()), last = Column(b.Right()); c <= last; ++c)
                if (bottoms[c] != kNone) need = std::max(need, bottoms[c] + gap - b.Top());
        return need == kNone ? 0 : need;
    }
    // The boxes, moved down by `dy`, taken into the columns.
    void Add(const std::vector<cRectangl> &boxes, int64_t dy) {
        for (const cRectangl &b : boxes)
            for (size_t c = Column(b.Left()), last = Column(b.Right()); c <= last; ++c)
                bottoms[c] = std::max(bottoms[c], b.Bottom() + dy);
    }

private:
    static constexpr int64_t kColumn = 4, kMostColumns = 4096, kNone = std::numeric_limits<int64_t>::min();
    size_t Column(int64_t px) const {
        return size_t(std::clamp<int64_t>((px - left) / width, 0, int64_t(bottoms.size()) - 1));
    }
    int64_t left, width = kColumn;
    std::vector<int64_t> bottoms;
};

// A system taller than a page with its staffs at any gap has them closed up
// as far as what each reaches allows, column by column, the least gap
// apart, and the room the page leaves shared out evenly between them, so
// that it fits one page where it can; false where even closed up it would
// not, and the staffs stay closed up.  The stacked staffs are the
// system's, each with the members loose after it.
template <typename tStacked>
bool CloseStaffsUpToPage(cMObjBrace &system, const std::vector<tStacked> &stackedStaffs,
                         cPObjBase::sCmdCondense &stack) {
    const int64_t page = stack.pageHeight == kFailed ? 0 : stack.pageHeight;
    const size_t count = stackedStaffs.size();
    if (page <= 0 || count < 2) return false;
    // The page's room above its footer, where the system fits there.
    int64_t foot = cPObjBreak::FooterRoom(page);
    // Told first by the bottom the stacking left: a system of a page or
    // less is not gone through again.  Its height counts from all the first
    // staff reaches, and what stands loose in it, not from the first
    // staff's top line: a part whose notes stand high above its staff
    // would otherwise count a system taller than a page as fitting one.
    int64_t reachTop = stackedStaffs.front().staff->GetBounds()->Top();
    for (const tStacked &stacked : stackedStaffs)
        for (cPObjPoint *c : stacked.loose) reachTop = std::min<int64_t>(reachTop, c->GetBounds()->Top());
    if (int64_t(stack.maxBottom) - reachTop < page - foot - 1) return false;
    std::vector<std::vector<cRectangl>> boxes;
    boxes.reserve(count);
    int64_t left = std::numeric_limits<int64_t>::max(), right = std::numeric_limits<int64_t>::min();
    int64_t top = left, bottom = right;
    for (const tStacked &stacked : stackedStaffs) {
        boxes.push_back(StaffReachBoxes(*stacked.staff, stacked.loose));
        for (const cRectangl &b : boxes.back()) {
            left = std::min<int64_t>(left, b.Left());
            right = std::max<int64_t>(right, b.Right());
            top = std::min<int64_t>(top, b.Top());
            bottom = std::max<int64_t>(bottom, b.Bottom());
        }
    }
    if (bottom - top < page - foot) return false;
    // Each staff as close below those above as its own boxes allow.
    cReachColumns columns(left, right);
    std::vector<int64_t> moves(count, 0);
    int64_t closedBottom = std::numeric_limits<int64_t>::min();
    for (size_t k = 0; k < count; ++k) {
        if (k > 0) moves[k] = columns.Clearance(boxes[k], ScoreObject::kLeastStackGap);
        columns.Add(boxes[k], moves[k]);
        for (const cRectangl &b : boxes[k]) closedBottom = std::max<int64_t>(closedBottom, b.Bottom() + moves[k]);
    }
    // Even closed up the system may not fit a page: it starts one and
    // crosses its end, and closed up it takes the least of the next.
    const int64_t closed = closedBottom - top;
    const bool fits = closed < page - 1;
    if (closed >= page - foot - 1) foot = 0;
    // The room left on the page, but for the footer and the gap above the
    // system.
    const int64_t room = fits ? page - foot - 1 - closed : 0;
    const int64_t share = (room - std::min<int64_t>(std::max(stack.gapY, 0), room)) / int64_t(count - 1);
    for (size_t k = 1; k < count; ++k) {
        const int32_t dy = Saturate(moves[k] + share * int64_t(k));
        if (dy == 0) continue;
        std::vector<cPObjPoint *> members{stackedStaffs[k].staff};
        members.insert(members.end(), stackedStaffs[k].loose.begin(), stackedStaffs[k].loose.end());
        for (cPObjPoint *member : members) {
            member->MoveXY(0, dy);
            system.SetInsertHint(system.FindChildIndex(member));
            member->ReinsertInOwner();
            system.SetInsertHint(-1);
        }
    }
    stack.maxBottom = Saturate(closedBottom + share * int64_t(count - 1));
    return fits;
}

// The measures the stacked staffs keep, dropped when the stacking ends
// however it ends: what a later edit does to a staff changes its bounds.
template <typename tStacked>
class cStackingMeasures {
public:
    explicit cStackingMeasures(const std::vector<tStacked> &stacked) : stacked(stacked) {}
    ~cStackingMeasures() {
        for (const tStacked &s : stacked) s.staff->DropMeasuredForStacking();
    }
    cStackingMeasures(const cStackingMeasures &) = delete;
    cStackingMeasures &operator=(const cStackingMeasures &) = delete;

private:
    const std::vector<tStacked> &stacked;
};

// Where the bracket's thick line stands left of the thin one, and its width.
constexpr int32_t kBracketGap = 5;
constexpr int32_t kBracketWidth = 3;

using sBarNumbering = cMusicBase::sCmdBarNum;

sBarNumbering::sBarPlace NumberingPlace(const sBarNumbering &numbers) {
    return {numbers.first, numbers.endingStart, numbers.endingState};
}

void MoveNumberingTo(sBarNumbering &numbers, const sBarNumbering::sBarPlace &place) {
    numbers.first = place.first;
    numbers.endingStart = place.endingStart;
    numbers.endingState = place.endingState;
}

bool SameEndingSequence(const sBarNumbering::sBarPlace &a, const sBarNumbering::sBarPlace &b) {
    return a.endingStart == b.endingStart && a.endingState == b.endingState;
}

}  // namespace

// One walk of the system's export: where every staff starts, how far the
// longest one reached, and the bar lines the staffs pass.
struct cMObjBrace::sCmdLocalBrace {
    int32_t startTime = 0;
    int32_t nextEndAtStart = 0;
    int32_t measureStart = 0;
    int32_t markTime = 0;
    int32_t furthestTime = 0;
    int32_t furthestNextEnd = 0;
    uint16_t maskFlags = 0;
    // The marks the walk brought to the system: where a staff's own walk
    // starts when this system is its first.
    sExportMarks marks;
    // The place of the last staff met among the system's staffs.
    int32_t staffIndex = -1;
    // The staffs walked (a hidden one silently), and those of them a jump
    // has ended.
    int32_t walked = 0;
    int32_t ended = 0;
    // The first bar line of the first staff that has any, for the staffs
    // without bar lines of their own; looked for once.
    cPObjPoint *borrowedBars = nullptr;
    bool borrowedFound = false;
    // The marks over a system the walk had before this one.
    std::vector<cMusicBase::sCmdExport::sSystemMark> outerMarks;
};

cMObjBrace::cMObjBrace() {
    gScoreStaffFlags |= kScoreHasBrace;
    // Without staffs the system's bracket begins at its part's left
    // margin, where opening the score puts it.
    if (const sTemplate *t = TemplateOf()) x = t->MarginUnits() + kBracketRoom;
}

std::vector<cStaffBase *> cMObjBrace::Staffs(bool visibleOnly) {
    std::vector<cStaffBase *> staffs;
    const uint16_t slots = GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i) {
        cPObjPoint *c = GetChild(i);
        if (!IsStaff(c) || (visibleOnly && !c->IsVisible())) continue;
        if (auto *staff = RememberedCast<cStaffBase>(c)) staffs.push_back(staff);
    }
    return staffs;
}

std::vector<cMObjBrace::sStackedStaff> cMObjBrace::StackedStaffsMeasured(cRectangl &bounds, bool &acts) {
    std::vector<sStackedStaff> stacked;
    stacked.reserve(GetChildSlots());
    acts = false;
    // The system's bounds as BoundsVisiting unites them; a staff that keeps
    // its measure answers its bounds from it.
    bounds = OwnArea();
    const uint16_t slots = GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i) {
        cPObjPoint *c = GetChild(i);
        if (!c) continue;
        const bool visible = !IsStaff(c) || c->IsVisible();
        auto *staff = IsStaff(c) && visible ? RememberedCast<cStaffBase>(c) : nullptr;
        // Each staff is asked on its own, even after another acted: the
        // staffs whose zero move does nothing keep what they measure.
        if (staff) acts = staff->MeasureForStacking() || acts;
        if (visible) bounds.Union(*c->GetBounds());
        if (!staff) acts = acts || c->ZeroMoveXActs();
        if (IsBarLine(c) || !visible) continue;
        if (staff)
            stacked.push_back({staff, {}});
        else if (!stacked.empty())
            stacked.back().loose.push_back(c);
    }
    return stacked;
}

// The first or the last visible staff, looked for from its own end: the
// system's edges are asked after every move of a staff, and a system of
// many staffs must not be gone through each time.
cStaffBase *cMObjBrace::EdgeStaff(bool last) {
    const uint16_t slots = GetChildSlots();
    for (uint16_t k = 0; k < slots; ++k) {
        cPObjPoint *c = GetChild(last ? uint16_t(slots - 1 - k) : k);
        if (!IsStaff(c) || !c->IsVisible()) continue;
        if (auto *staff = RememberedCast<cStaffBase>(c)) return staff;
    }
    return nullptr;
}

int32_t cMObjBrace::CountStaffs(bool visibleOnly) { return int32_t(Staffs(visibleOnly).size()); }

cStaffBase *cMObjBrace::GetFirstStaff() { return RememberedCast<cStaffBase>(FirstChildOfKind(kStaffId, 0)); }

// ---- Commands -----------------------------------------------------------------------

tStatus cMObjBrace::OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) {
    // Part templates belong to the staffs, not to the system.
    if (commandId == kCmdStaffTemplate) return cPObjOwnBase::OnCommand(commandId, mask, record);
    if (commandId == kCmdCondense && MatchesMask(mask) >= 0) return Condense(static_cast<sCmdCondense *>(record));
    if (commandId == kCmdBarNumbers && record) return NumberBarsOfSystem(mask, *static_cast<sCmdBarNum *>(record));
    return cStaffBase::OnCommand(commandId, mask, record);
}

tStatus cMObjBrace::NumberBarsOfSystem(sCommandMask *mask, sCmdBarNum &numbers) {
    // A staff of its own numbered since the last system has moved the
    // sequences on: what the parts left there no longer follows.
    if (!SameEndingSequence(NumberingPlace(numbers), numbers.lastSystemEnd)) numbers.partEndings.clear();
    numbers.systemStart = NumberingPlace(numbers);
    numbers.staffBarsWalked = false;
    numbers.systemPartEndings.clear();
    const tStatus result = cStaffBase::OnCommand(kCmdBarNumbers, mask, &numbers);
    if (numbers.staffBarsWalked) MoveNumberingTo(numbers, numbers.firstStaffEnd);
    numbers.partEndings.swap(numbers.systemPartEndings);
    numbers.systemPartEndings.clear();
    numbers.lastSystemEnd = NumberingPlace(numbers);
    return result;
}

tStatus cMObjBrace::NumberStaffOfSystem(sCommandMask *mask, sCmdBarNum &numbers, cStaffBase &staff,
                                        cPObjPoint *previous, void **state) {
    const uint16_t part = staff.GetTemplateIndex();
    if (numbers.staffBarsWalked) {
        // The staffs below the first close the measures it closed.
        sCmdBarNum::sBarPlace start = numbers.systemStart;
        if (auto above = numbers.partEndings.find(part); above != numbers.partEndings.end()) {
            start.endingStart = above->second.endingStart;
            start.endingState = above->second.endingState;
        }
        MoveNumberingTo(numbers, start);
    }
    const tStatus result = cStaffBase::CommandToChild(kCmdBarNumbers, mask, &numbers, &staff, previous, state);
    numbers.systemPartEndings[part] = NumberingPlace(numbers);
    if (!numbers.staffBarsWalked) {
        numbers.staffBarsWalked = true;
        numbers.firstStaffEnd = NumberingPlace(numbers);
    }
    return result;
}

tStatus cMObjBrace::CommandToChild(int16_t commandId, sCommandMask *mask, sCommandPrm *record, cPObjPoint *child,
                                   cPObjPoint *previous, void **state) {
    switch (commandId) {
    case kCmdExport:
        if (record) return ExportToChild(mask, static_cast<sCmdExport *>(record), child, previous, state);
        break;
    case kCmdBarNumbers: {
        // Only a staff that is numbered and holds bar lines of its own closes
        // measures of its own.
        cStaffBase *staff = IsStaff(child) ? RememberedCast<cStaffBase>(child) : nullptr;
        const bool numbered = staff && (staff->IsVisible() || (mask && (mask->flags & kMaskEveryObject)));
        if (record && numbered && staff->FirstChildOfKind(0, kTypeBar))
            return NumberStaffOfSystem(mask, *static_cast<sCmdBarNum *>(record), *staff, previous, state);
        break;
    }
    case kCmdCondense:
        if (!child) {
            Recalculate();
            break;
        }
        if (!(child->GetTypeFlags(0) & (kTypeBar | kTypeStaff))) return 0;
        break;
    case kCmdStaffHide: {
        auto *hide = static_cast<sCmdStfHide *>(record);
        if (child && !previous && hide && hide->flags == 0) {
            // The system goes where its first staff was stored, by how far
            // that staff stands from there: the system's own y follows its
            // top visible staff, which a hidden first staff is not, and
            // what stands loose in the system (a tempo text over it) goes
            // along as far.
            if (cStaffBase *first = GetFirstStaff()) {
                const int32_t stored = first->GetStoredY();
                if (stored != kNoStoredY) MoveXY(0, stored - first->GetY());
            }
        }
        if (!child) {
            const tStatus result = cStaffBase::CommandToChild(commandId, mask, record, child, previous, state);
            if (hide && hide->flags != 0 && hide->changed != 0) AutoArrange();
            Recalculate();
            return result;
        }
        break;
    }
    default: break;
    }
    return cStaffBase::CommandToChild(commandId, mask, record, child, previous, state);
}

cPObjPoint *cMObjBrace::BarsPassedBy(sCmdLocalBrace &local, cPObjPoint *staff) {
    if (cPObjPoint *own = FirstChildOfKind(0, kTypeBar)) return own;
    auto *walked = RememberedCast<cPObjOwnBase>(staff);
    if (!walked || walked->FirstChildOfKind(0, kTypeBar)) return nullptr;
    if (!local.borrowedFound) {
        local.borrowedFound = true;
        for (cStaffBase *other : Staffs(false))
            if ((local.borrowedBars = other->FirstChildOfKind(0, kTypeBar))) break;
    }
    return local.borrowedBars;
}

tStatus cMObjBrace::ExportToChild(sCommandMask *mask, sCmdExport *record, cPObjPoint *child, cPObjPoint *previous,
                                  void **state) {
    if (!state) return cStaffBase::CommandToChild(kCmdExport, mask, record, child, previous, state);
    void *&slot = *state;
    auto *local = static_cast<sCmdLocalBrace *>(slot);
    if (!child) {
        if (!previous) return 0;
        cStaffBase::CommandToChild(kCmdExport, mask, record, child, previous, state);
        if (!local) {
            Error(kStaffObjFileExport);
        } else {
            // The next system starts where the longest staff ended.
            if (GetCurrentTime() < local->furthestNextEnd) SetCurrentTime(local->furthestNextEnd, 0);
            // Once a jump has played the rest of every staff, the walk has
            // played the score.
            if (mask && local->walked > 0 && local->ended == local->walked) mask->SetFlags(kMaskPassOver);
            record->systemMarks = std::move(local->outerMarks);
            delete local;
            slot = nullptr;
        }
        record->walkingStaff = -1;
        gPendingBar = nullptr;
        return 0;
    }
    if (!previous) {
        if (local) {
            Error(kStaffObjFileExport);
            delete local;
        }
        local = new sCmdLocalBrace;
        slot = local;
        local->startTime = GetCurrentTime();
        local->nextEndAtStart = GetNextEndTime();
        local->measureStart = gMusicState.measureStart;
        local->markTime = gMusicState.markTime;
        local->furthestTime = local->startTime;
        local->furthestNextEnd = local->nextEndAtStart;
        local->maskFlags = mask ? mask->flags : 0;
        local->marks = *record;
        local->outerMarks = std::exchange(record->systemMarks, SystemMarks());
    } else if (local && ((child->GetTypeFlags(0) & kTypeBlockMark) || IsStaff(child)) &&
               (record->replayStaff < 0 || local->staffIndex < record->replayStaff)) {
        // A replay walks one staff: once it has, the staffs after it are
        // not walked and must not take the time back to the system's start,
        // or the next system would start there and the rest of the replay
        // would sound a system too early.
        if (local->furthestTime < GetCurrentTime()) {
            local->furthestTime = GetCurrentTime();
            local->furthestNextEnd = GetNextEndTime();
        }
        // Every staff starts at the system's start.
        SetCurrentTime(local->nextEndAtStart, 0);
        gMusicState.measureStart = local->measureStart;
        gMusicState.markTime = local->markTime;
        SetLastX(x);
        // Each staff walks the system with the mask as the system began,
        // but a replay walks one staff only: the mask carries on from it,
        // or the start of a stretch found in this system would be waited
        // for again in the next one, whose music would then not be played.
        if (mask && record->replayStaff < 0) mask->flags = local->maskFlags;
    }
    // The system's bar lines are walked by each staff among its members.
    gPendingBar = FirstChildOfKind(0, kTypeBar);
    if (IsBarLine(child)) return 0;
    if (!IsStaff(child) || !local) return cStaffBase::CommandToChild(kCmdExport, mask, record, child, previous, state);
    return ExportStaff(*local, mask, record, child, previous, state);
}

std::vector<cMusicBase::sCmdExport::sSystemMark> cMObjBrace::SystemMarks() {
    std::vector<sCmdExport::sSystemMark> marks;
    for (cStaffBase *staff : Staffs(true)) {
        const uint16_t slots = staff->GetChildSlots();
        for (uint16_t i = 0; i < slots; ++i)
            if (auto *bar = IsBarLine(staff->GetChild(i)) ? RememberedCast<BaseBar>(staff->GetChild(i)) : nullptr) {
                const std::vector<int16_t> held = bar->MarksHeld();
                if (held.empty()) continue;
                const int32_t measure = bar->MeasureClosed();
                for (const int16_t classId : held) marks.push_back({measure, classId});
            }
    }
    return marks;
}

tStatus cMObjBrace::ExportStaff(sCmdLocalBrace &local, sCommandMask *mask, sCmdExport *record, cPObjPoint *child,
                                cPObjPoint *previous, void **state) {
    int32_t index = local.staffIndex + 1;
    if (local.staffIndex < 0) {
        index = 0;
        for (uint16_t i = 0; i < GetChildSlots() && GetChild(i) != child; ++i) index += IsStaff(GetChild(i)) ? 1 : 0;
    }
    local.staffIndex = index;
    // A replay plays its own staff of the system alone.
    if (record->replayStaff >= 0 && index != record->replayStaff) return 0;
    // Each staff follows the repeats and jumps as a score of that staff
    // alone would: it keeps its own marks from system to system, and a jump
    // that played the rest of its music ends its walk only.  A replay goes
    // on with the marks of the staff that replays.
    const bool ownWalk = record->playRepeats != 0;
    if (ownWalk) {
        ++local.walked;
        if (record->staffWalks.size() <= size_t(index)) record->staffWalks.resize(size_t(index) + 1, {local.marks, false});
        if (record->staffWalks[size_t(index)].ended) {
            ++local.ended;
            return 0;
        }
        static_cast<sExportMarks &>(*record) = record->staffWalks[size_t(index)].marks;
    }
    // Bar lines stored with one staff of the system are drawn through it:
    // the staffs without their own pass those.
    gPendingBar = BarsPassedBy(local, child);
    record->walkingStaff = index;
    const tStatus result = cStaffBase::CommandToChild(kCmdExport, mask, record, child, previous, state);
    if (ownWalk && size_t(index) < record->staffWalks.size()) {
        sCmdExport::sStaffWalk &walk = record->staffWalks[size_t(index)];
        walk.marks = *record;
        if (mask && mask->flags == kMaskPassOver && local.maskFlags != kMaskPassOver) {
            walk.ended = true;
            ++local.ended;
            mask->flags = local.maskFlags;
        }
    }
    return result;
}

// ---- Alignment across the staffs ------------------------------------------------------

tStatus cMObjBrace::Condense(sCmdCondense *r) {
    if (!r) return 0;
    // A system without staffs is left as it is: the first staff tells.
    if (!GetFirstStaff()) return 0;
    tStatus least = 0;
    if (r->gapX != kFailed) least = std::min(least, AlignStaffs(r));
    if (r->gapY != kFailed) {
        // The staffs are stacked in a phase of the pass of its own, which
        // spaces nothing across: the edges it leaves are taken on.
        sCmdCondense stack = r->Phase(kFailed, r->gapY);
        // Moving the system leaves its members as they are: the staffs
        // stacked below are those it holds now.  The first of them sets the
        // bottom the stacking goes on from, so the system's own is not
        // measured (a walk over every symbol of every staff).
        sStackMeasure measure{};
        const std::vector<sStackedStaff> stackedStaffs = StackedStaffsMeasured(measure.bounds, measure.acts);
        const cStackingMeasures kept(stackedStaffs);
        stack.membersSetBottom = !stackedStaffs.empty();
        stackMeasure = measure;
        least = std::min(least, cStaffBase::Condense(&stack));
        stackMeasure.reset();
        stack.membersSetBottom = false;
        least = std::min(least, StackStaffs(stackedStaffs, stack));
        // At the gap asked for, a system that would fit a page at a smaller
        // one would stand across a page's end: its staffs close up to fit.
        if (const int32_t fitting = GapFittingPage(stackedStaffs, stack); fitting != stack.gapY) {
            least = std::min(least, stack.InPhase(kFailed, fitting, [&](sCmdCondense &fit) {
                return StackStaffs(stackedStaffs, fit);
            }));
        } else {
            stacking = true;
            CloseStaffsUpToPage(*this, stackedStaffs, stack);
            stacking = false;
        }
        OnChildMoved(nullptr, 0, 0);
        r->TakeEdgesFrom(stack);
    }
    return least;
}

tStatus cMObjBrace::StackStaffs(const std::vector<sStackedStaff> &stackedStaffs, sCmdCondense &stack) {
    tStatus least = 0;
    bool first = true;
    stacking = true;
    for (const sStackedStaff &stacked : stackedStaffs) {
        cStaffBase *staff = stacked.staff;
        const int32_t y0 = staff->GetY();
        if (first) {
            stack.lastY = y0;
            stack.lastOldY = y0;
            stack.maxBottom = staff->GetBounds()->Bottom();
            first = false;
        } else {
            least = std::min(least, staff->Condense(&stack));
        }
        // What stands loose in the system after a staff plays on from
        // where that staff ended: it goes down with the staff, and the
        // next staff stacks below it, so that it stays between the two.
        const int32_t dy = staff->GetY() - y0;
        for (cPObjPoint *loose : stacked.loose) {
            if (dy != 0) {
                loose->MoveXY(0, dy);
                SetInsertHint(FindChildIndex(loose));
                loose->ReinsertInOwner();
                SetInsertHint(-1);
            }
            stack.maxBottom = std::max(stack.maxBottom, loose->GetSpacingRect()->Bottom());
        }
    }
    stacking = false;
    return least;
}

int32_t cMObjBrace::GapFittingPage(const std::vector<sStackedStaff> &stackedStaffs, const sCmdCondense &stack) {
    const int64_t page = stack.pageHeight == kFailed ? 0 : stack.pageHeight;
    const int64_t gaps = int64_t(stackedStaffs.size()) - 1;
    if (page <= 0 || gaps <= 0 || stack.gapY <= ScoreObject::kLeastStackGap) return stack.gapY;
    // The page's room above its footer where the system can fit there at
    // all, else the whole page.
    const int64_t foot = cPObjBreak::FooterRoom(page);
    // Told by the first staff's top and the bottom the stacking left, and
    // only where that is a page or more by the system's whole bounds.
    if (int64_t(stack.maxBottom) - stackedStaffs.front().staff->GetBounds()->Top() < page - foot - 1)
        return stack.gapY;
    const int64_t height = GetBounds()->Height();
    for (const int64_t room : {page - foot - 1, page - 1}) {
        const int64_t over = height - room;
        if (over <= 0) return stack.gapY;
        // Each gap gives up an even share; a system too tall for a page
        // even with its staffs at the least gap keeps the gap asked for.
        const int64_t fitting = stack.gapY - (over + gaps - 1) / gaps;
        if (fitting >= ScoreObject::kLeastStackGap) return int32_t(fitting);
    }
    return stack.gapY;
}

tStatus cMObjBrace::AlignStaffs(sCmdCondense *r) {
    struct sEntry {
        cPObjPoint *symbol;
        int32_t x;
        uint16_t index;
    };
    // List 0 holds the system's bar lines, then one list per staff, each in
    // child order with the x each symbol had before the pass.
    std::vector<cPObjOwnBase *> owners{this};
    std::vector<std::vector<sEntry>> lists(1);
    const uint16_t slots = GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i)
        if (cPObjPoint *c = GetChild(i); IsBarLine(c)) lists[0].push_back({c, c->GetX(), i});
    for (cStaffBase *staff : Staffs(false)) {
        // Each staff's walk starts its time steps afresh.
        r->Steps().erase(staff);
        owners.push_back(staff);
        lists.emplace_back();
        const uint16_t count = staff->GetChildSlots();
        for (uint16_t i = 0; i < count; ++i)
            if (cPObjPoint *c = staff->GetChild(i)) lists.back().push_back({c, c->GetX(), i});
    }
    // The staffs are aligned along x only.
    sCmdCondense along = r->Phase(r->gapX, kFailed);
    // The line before leaves no note the system's first bar line keeps clear of.
    along.barClearX = kFailed;
    // The first notes' room is set by the header of the staff walked first.
    along.leadInLeft = kFailed;
    along.signsLeft = kFailed;
    std::vector<size_t> next(lists.size(), 0);
    std::vector<void *> states(lists.size(), nullptr);
    cPObjPoint *previous = nullptr;
    for (;;) {
        size_t chosen = lists.size();
        for (size_t i = 0; i < lists.size(); ++i) {
            if (next[i] >= lists[i].size()) continue;
            if (chosen == lists.size() || lists[i][next[i]].x < lists[chosen][next[chosen]].x) chosen = i;
        }
        if (chosen == lists.size()) break;
        const sEntry &entry = lists[chosen][next[chosen]++];
        cPObjPoint *symbol = entry.symbol;
        cPObjOwnBase *owner = owners[chosen];
        // A symbol an earlier step took away (a chord's member) is passed
        // over.
        if (!owner->HoldsChildAt(symbol, entry.index)) continue;
        owner->CommandToChild(kCmdCondense, nullptr, &along, symbol, previous, &states[chosen]);
        if (owner->HoldsChildAt(symbol, entry.index)) previous = symbol;
    }
    KeepStubsClearOfHeaders(*this, along.gapX);
    const tStatus own = cStaffBase::Condense(&along);
    r->TakeEdgesFrom(along);
    return std::min<tStatus>(own, 0);
}

// ---- Geometry -----------------------------------------------------------------------

int32_t cMObjBrace::GetTop() {
    cStaffBase *first = EdgeStaff(false);
    return first ? first->GetTop() : y;
}

int32_t cMObjBrace::GetRight() {
    cStaffBase *first = GetFirstStaff();
    return first ? first->GetRight() : x;
}

int32_t cMObjBrace::GetBottom() {
    cStaffBase *last = EdgeStaff(true);
    return last ? last->GetBottom() : y;
}

int32_t cMObjBrace::GetTopLineY() {
    cStaffBase *first = EdgeStaff(false);
    return first ? first->GetTopLineY() : y;
}

int32_t cMObjBrace::GetBottomLineY() {
    cStaffBase *last = EdgeStaff(true);
    return last ? last->GetBottomLineY() : y;
}

bool cMObjBrace::Recalculate() {
    if (stacking) return true;
    y = GetTopLineY();
    // The height reaches the last visible staff's bottom line, so that the
    // score can tell what lies between two systems.
    height = std::max(1, GetBottomLineY() - y + 1);
    // Asked after every staff inserted or moved: a system without bar lines
    // is not gone through.
    if (barLines > 0)
        for (int32_t i = int32_t(GetChildSlots()) - 1; i >= 0; --i)
            if (cPObjPoint *c = GetChild(uint16_t(i)); IsBarLine(c) && c->GetY() != y) c->SetY(y);
    return cStaffBase::Recalculate();
}

cRectangl *cMObjBrace::GetBounds() { return cRectangl::TempCopy(BoundsVisiting([](cPObjPoint &) {})); }

cRectangl cMObjBrace::BoundsAndZeroMoveXActs(bool &acts) {
    if (const std::optional<sStackMeasure> measured = std::exchange(stackMeasure, std::nullopt)) {
        acts = measured->acts;
        return measured->bounds;
    }
    acts = false;
    // A member is asked right after its bounds, while the walk has it at
    // hand; hidden staffs are moved too, so they are asked as well.
    return BoundsVisiting([&acts](cPObjPoint &c) { acts = acts || c.ZeroMoveXActs(); });
}

cRectangl cMObjBrace::BoundsVisiting(const std::function<void(cPObjPoint &)> &visit) {
    cRectangl area = OwnArea();
    const uint16_t slots = GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i) {
        cPObjPoint *c = GetChild(i);
        if (!c) continue;
        if (!IsStaff(c) || c->IsVisible()) area.Union(*c->GetBounds());
        visit(*c);
    }
    return area;
}

// The bounds, then every member's spacing, as an owner unites them, but in
// one walk: a staff's spacing starts from its bounds and only grows, so a
// staff's bounds need no walk of their own.  The brace's own area is never
// empty (at least a unit high), so the order the members come in does not
// change the union.
cRectangl *cMObjBrace::GetSpacingRect() {
    cRectangl area = OwnArea();
    const uint16_t slots = GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i) {
        cPObjPoint *c = GetChild(i);
        if (!c) continue;
        if (!IsStaff(c)) area.Union(*c->GetBounds());
        area.Union(*c->GetSpacingRect());
    }
    return cRectangl::TempCopy(area);
}

cRectangl *cMObjBrace::GetTotalBounds() { return cRectangl::TempCopy(TotalBoundsVisiting([](cPObjPoint &) {})); }

cRectangl cMObjBrace::TotalBoundsVisiting(const std::function<void(cPObjPoint &)> &visit) {
    bool any = false;
    cRectangl area(x, y, 1, 1);
    const uint16_t slots = GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i) {
        cPObjPoint *c = GetChild(i);
        if (!c) continue;
        visit(*c);
        if (IsStaff(c) && !c->IsVisible()) continue;
        const cRectangl b = *c->GetTotalBounds();
        if (!any)
            area = b;
        else
            area.Union(b);
        any = true;
    }
    return area;
}

void cMObjBrace::SetPosition(int32_t, int32_t py) {
    if (cStaffBase *first = GetFirstStaff())
        x = first->GetX();
    else if (const sTemplate *t = TemplateOf())
        x = t->MarginUnits() + kBracketRoom;
    if (py != y) MoveXY(0, py - y);
}

int32_t cMObjBrace::GetContentLeft() {
    int32_t left = x + width;
    for (cStaffBase *staff : Staffs(true)) left = std::min(left, staff->GetContentLeft());
    return left;
}

tStatus cMObjBrace::OnLoaded(sCmdLoaded *record) {
    cStaffBase::OnLoaded(record);
    const size_t n = Staffs(false).size();
    int32_t widest = 0;
    for (size_t i = 0; i < n && i < GetChildSlots(); ++i)
        if (auto *staff = RememberedCast<cStaffBase>(GetChild(uint16_t(i))); IsStaff(staff))
            widest = std::max(widest, staff->GetSizeWidth());
    if (widest > 0) width = widest;
    // The system stands where its staffs do, whatever place a damaged file
    // gave the brace: the score orders and spaces its systems by it.
    if (n > 0) Recalculate();
    return 0;
}

// ---- Children -----------------------------------------------------------------------

tStatus cMObjBrace::CheckNotEmpty() { return FirstChildOfKind(kStaffId, 0) ? 0 : kFailed; }

cPObjPoint *cMObjBrace::NextCovered(cPObjPoint *previous, const cPObjBase *) {
    if (!previous) return this;
    if (previous == this) return GetFirstStaff();
    if (!IsStaff(previous) || previous->FindOwner(0, 0) != this) return nullptr;
    return previous->NextSibling(previous, kStaffId, 0, 0);
}

bool cMObjBrace::InsertChild(cPObjPoint *child) {
    if (!child || child == this) return false;
    const uint32_t flags = child->GetTypeFlags(0);
    if (flags & kTypeSign) {
        bool added = BaseBar::AddToMeasureAt(child, this);
        // Without bar lines of its own the system's measures are those of
        // the staff under the sign, or else of the first staff with bar
        // lines, which its walk passes for every staff.
        if (!added && barLines == 0) {
            auto *under = dynamic_cast<cStaffBase *>(FindInsertPosition(child->GetX(), child->GetY(), kStaffId, 0, 0));
            if (!under || !under->FirstChildOfKind(0, kTypeBar)) under = nullptr;
            for (cStaffBase *staff : Staffs(false))
                if (!under && staff->FirstChildOfKind(0, kTypeBar)) under = staff;
            added = BaseBar::AddToMeasureAt(child, under);
        }
        if (gDocumentFlags & kDocumentBarsChanged)
            if (auto *score = dynamic_cast<ScoreObject *>(owner)) score->UpdateBarNumbers();
        return added;
    }
    if (IsStaff(child)) return InsertStaffOfPart(dynamic_cast<cStaffBase *>(child), -1);
    if (flags & kTypeBar) return cStaffBase::InsertChild(child);

    auto *staff = dynamic_cast<cStaffBase *>(FindInsertPosition(child->GetX(), child->GetY(), kStaffId, 0, 0));
    if (!staff) return false;
    const int16_t id = child->GetTypeId();
    if (id == cMusicBlock::kClassId || id == MusicText::kClassId) {
        const int32_t px = child->GetX(), py = child->GetY();
        const bool inside = px >= staff->GetX() && px < staff->GetX() + staff->GetSizeWidth() && py >= staff->GetY() &&
                            py < staff->GetY() + staff->GetSizeHeight();
        if (!inside) {
            // Collapsed hidden parts leave no place outside the staffs that
            // would stay meaningful.
            if (gScoreStaffFlags & kScoreHiddenPart) return false;
            return cStaffBase::InsertChild(child);
        }
        if (!staff->IsVisible()) return false;
    }
    return staff->InsertChild(child);
}

bool cMObjBrace::InsertStaffOfPart(cStaffBase *staff, int32_t part) {
    if (!staff) return false;
    staff->MoveXY(x - staff->GetX(), 0);
    // The staffs of the first system name the parts: each new one takes the
    // next template, made when missing, however many parts there are.
    if (!PrevOfSameKind(0)) {
        if (part < 0) {
            part = 0;
            const uint16_t slots = GetChildSlots();
            for (uint16_t i = 0; i < slots; ++i)
                if (IsStaff(GetChild(i))) ++part;
        }
        AddTemplatesUpTo(staff, part);
    }
    if (staff->GetX() + staff->GetSizeWidth() - 1 > x + width - 1) width = staff->GetSizeWidth();
    return cStaffBase::InsertChild(staff);
}

void cMObjBrace::BeginChildLoad() {
    cStaffBase::BeginChildLoad();
    StaffObject::BeginSystemRead();
}

void cMObjBrace::EndChildLoad() {
    StaffObject::EndSystemRead();
    cStaffBase::EndChildLoad();
}

bool cMObjBrace::AddChild(cPObjPoint *child) {
    const bool added = cStaffBase::AddChild(child);
    if (added && IsBarLine(child)) ++barLines;
    return added;
}

cPObjPoint *cMObjBrace::RemoveChild(cPObjPoint *child) {
    if (barLines > 0 && IsBarLine(child) && HoldsChild(child)) --barLines;
    const bool staff = IsStaff(child) && HoldsChild(child);
    cPObjPoint *removed = cStaffBase::RemoveChild(child);
    // A staff taken out (Ctrl+Z of one dropped in) gives the system back
    // the size it had without it.
    if (staff) Recalculate();
    return removed;
}

cPObjPoint *cMObjBrace::FirstChildOfKind(int16_t typeId, uint32_t flags) {
    if (typeId == 0 && flags == kTypeBar && barLines == 0) return nullptr;
    return cStaffBase::FirstChildOfKind(typeId, flags);
}

bool cMObjBrace::OnInsert() {
    gScoreStaffFlags |= kScoreHasBrace;
    if (!FirstChildOfKind(kStaffId, 0)) BuildStaffs();
    return cStaffBase::OnInsert();
}

void cMObjBrace::BuildStaffs() {
    // Dropped below the last system, the usual place, it continues that one
    // and the systems before it are not looked at.
    cPObjPoint *last = std::exchange(continued, nullptr);
    if (!last) {
        for (uint16_t i = owner ? owner->GetChildSlots() : 0; i-- > 0 && !last;)
            if (cPObjPoint *c = owner->GetChild(i); c && c->GetTypeId() == kClassId) last = c;
        if (last && y <= last->GetBottom()) last = owner->FindInsertPosition(x, y, kClassId, 0, kInsertStepBack);
    }
    auto *above = dynamic_cast<cMObjBrace *>(last);
    if (above && above != this && above->GetChildCount() > 0) {
        // The new system continues the one above: its staffs, each in the
        // clef, key and time in force at its end.
        const int32_t ownY = y;
        CopyFrom(*above);
        y = ownY;
        for (cStaffBase *from : above->Staffs(false)) {
            std::unique_ptr<cStaffBase> made(dynamic_cast<cStaffBase *>(NewSameClassNamed(from)));
            if (!made) continue;
            made->CopyFrom(*from);
            made->PlaceIn(this, x, y + (from->GetY() - above->GetY()));
            // The staff goes on with the part of the staff it continues: the
            // system is not in the score yet and would count as the first,
            // whose staffs take the parts in their order.
            if (!InsertStaffOfPart(made.get(), from->GetTemplateIndex())) continue;
            made.release()->TakeSettingsFrom(from);
        }
        return;
    }
    // A piano pair: a treble staff and a bass staff below.  The clefs are
    // the pair's own: the next new staff takes the default it took before.
    struct sDefaultClefKept {
        int16_t clef = gStaffDefaultClef;
        ~sDefaultClefKept() { StaffObject::SetDefaultClefOnly(clef); }
    } kept;
    StaffObject::SetDefaultClefOnly(ClefG::kClassId);
    cPObjPoint *upper = NewById(kStaffId);
    if (!upper) return;
    upper->PlaceIn(this, x, y);
    if (!Adopt(std::unique_ptr<cPObjPoint>(upper))) return;
    StaffObject::SetDefaultClefOnly(ClefF::kClassId);
    auto *lower = dynamic_cast<cStaffBase *>(NewById(kStaffId));
    if (!lower) return;
    lower->PlaceIn(this, x, y + kStaffDistanceInHeights * lower->GetSizeHeight());
    Adopt(std::unique_ptr<cStaffBase>(lower));
}

int32_t cMObjBrace::StaffDistance() {
    const std::vector<cStaffBase *> staffs = Staffs(false);
    if (staffs.size() >= 2) {
        const int32_t d = staffs.back()->GetY() - staffs[staffs.size() - 2]->GetY();
        if (d > staffs.back()->GetSizeHeight()) return d;
    }
    const int32_t height = staffs.empty() ? sTemplate().heightUnits : staffs.back()->GetSizeHeight();
    return kStaffDistanceInHeights * height;
}

bool cMObjBrace::InsertDroppedStaff(cStaffBase *staff, std::vector<std::pair<cPObjPoint *, int32_t>> *movedDown) {
    if (!staff) return false;
    auto *dropped = dynamic_cast<StaffObject *>(staff);
    const std::vector<cStaffBase *> staffs = Staffs(false);
    if (!dropped || dropped->GetChildCount() > 0 || staffs.empty()) return InsertChild(staff);
    // Wherever the pointer let it go, its lines would cross the others':
    // it takes the top staff's place when let go above the system, and the
    // system's staffs move down; else it goes below the last one.
    const int32_t distance = StaffDistance();
    const int32_t top = staffs.front()->GetY();
    const bool above = dropped->GetY() < top && int64_t(staffs.back()->GetY()) + distance <= INT32_MAX;
    if (above) {
        dropped->SetY(top);
        for (cStaffBase *s : staffs) {
            s->InvalidateBefore();
            s->MoveXY(0, distance);
            s->InvalidateAfter();
            if (movedDown) movedDown->push_back({s, distance});
        }
    } else {
        const int64_t below = int64_t(staffs.back()->GetY()) + distance;
        dropped->SetY(int32_t(std::min<int64_t>(below, INT32_MAX)));
    }
    if (!InsertChild(staff)) {
        if (above)
            for (cStaffBase *s : staffs) s->MoveXY(0, -distance);
        if (movedDown) movedDown->clear();
        return false;
    }
    // Its part's clef: as the part stands at the end of its staff in the
    // system above; a part that starts here starts in the treble clef,
    // whatever staff was made last.
    dropped->SetStartClef(ClefG::kClassId);
    if (cStaffBase *same = StaffOfPartAbove(dropped->GetTemplateIndex())) dropped->TakeSettingsFrom(same);
    dropped->SetStartClef(dropped->ClefForPart(dropped->GetStartClef()));
    return true;
}

cStaffBase *cMObjBrace::StaffOfPartAbove(uint16_t templateIndex) {
    auto *above = dynamic_cast<cMObjBrace *>(PrevOfSameKind(0));
    if (!above) return nullptr;
    cStaffBase *found = nullptr;
    for (cStaffBase *same : above->Staffs(false))
        if (same->GetTemplateIndex() == templateIndex) found = same;
    return found;
}

// ---- Drawing and hit test ----------------------------------------------------------

void cMObjBrace::DrawGroupParts() {
    if (!LastChildOfKind(kStaffId, 0)) return;
    if (gDrawBudget == 0) return;
    --gDrawBudget;
    if (CountStaffs(true) > 1) {
        for (cStaffBase *staff : Staffs(false)) staff->DrawPartName();
        if (cGraphDvc *w = gCurrentScoreWindow) {
            const int32_t top = GetTopLineY(), bottom = GetBottomLineY();
            w->DrawLine(x, top, x, bottom);
            const int32_t kept = w->SetLineWidth(kBracketWidth);
            w->DrawLine(x - kBracketGap, top, x - kBracketGap, bottom);
            w->SetLineWidth(kept);
        }
    }
    cStaffBase::DrawGroupParts();
}

cPObjPoint *cMObjBrace::HitTestChildren(int32_t px, int32_t py, int16_t typeId, uint32_t flags, uint32_t excludeFlags,
                                        const cPObjBase *excluded) {
    cPObjPoint *hit = cStaffBase::HitTestChildren(px, py, typeId, flags, excludeFlags, excluded);
    if (!IsStaff(hit) || !(gScoreStaffFlags & kScoreHiddenPart)) return hit;
    if (!hit->IsVisible()) return nullptr;
    // With a part hidden, a system of one visible staff is taken whole.
    return CountStaffs(true) < 2 ? this : hit;
}

// ---- The staff family -----------------------------------------------------------------

bool cMObjBrace::HoldsSymbol() {
    // From the first staff on: a system of many staffs is seldom gone
    // through to its end.
    const uint16_t slots = GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i)
        if (cPObjPoint *c = GetChild(i); IsStaff(c))
            if (auto *staff = RememberedCast<cStaffBase>(c); staff && staff->HoldsSymbol()) return true;
    return false;
}

bool cMObjBrace::HoldsLooseMembers() {
    const uint16_t slots = GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i) {
        cPObjPoint *c = GetChild(i);
        if (!c || IsStaff(c)) continue;
        if (!IsBarLine(c)) return true;
        // A system's bar line holds its marks; notes, rests or lines under
        // it play, and a system whose staffs are empty still holds them.
        if (cPObjOwnBase *bar = AsOwner(c); bar && bar->HoldsTypeDeep(kTypeNote | kTypeRest | kTypeChord | kTypeStaff))
            return true;
    }
    return false;
}

cPObjPoint *cMObjBrace::FindLastOfKind(int16_t typeId, uint32_t flags) {
    return FindLastOfKindVisiting(typeId, flags, [](cPObjPoint &) {});
}

cPObjPoint *cMObjBrace::FindLastOfKindVisiting(int16_t typeId, uint32_t flags,
                                               const std::function<void(cPObjPoint &)> &visit) {
    cPObjPoint *result = LastChildOfKind(0, kTypeBar);
    const uint16_t slots = GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i) {
        cPObjPoint *c = GetChild(i);
        if (!c) continue;
        cPObjPoint *candidate = c;
        if (IsStaff(c)) {
            auto *staff = RememberedCast<cStaffBase>(c);
            candidate = staff ? staff->FindLastOfKind(typeId, flags) : nullptr;
        } else if (!IsOfKind(c, typeId, flags)) {
            candidate = nullptr;
        }
        visit(*c);
        if (!candidate) continue;
        // The last across the staffs is the rightmost, whatever order the
        // staffs keep.
        if (!result || result->SortsBefore(*candidate, 1)) result = candidate;
    }
    return result;
}

void cMObjBrace::ClearStaffs() {
    for (int32_t i = int32_t(GetChildSlots()) - 1; i >= 0; --i) {
        cPObjPoint *c = GetChild(uint16_t(i));
        if (!c) {
            Error(kStaffObjInvalidObject);
            continue;
        }
        if (IsStaff(c)) continue;
        RemoveChild(c);
        delete c;
    }
    for (cStaffBase *staff : Staffs(false)) staff->ClearStaffs();
}

void cMObjBrace::DrawRepeatDotsAfter(int32_t px) {
    for (cStaffBase *staff : Staffs(false)) staff->DrawRepeatDotsAfter(px);
}

void cMObjBrace::DrawRepeatDotsBefore(int32_t px) {
    for (cStaffBase *staff : Staffs(false)) staff->DrawRepeatDotsBefore(px);
}

cPObjPoint *cMObjBrace::InsertTimeSignature(int32_t px, int32_t numerator, int32_t log2Denominator) {
    cPObjPoint *last = nullptr;
    for (cStaffBase *staff : Staffs(false)) last = staff->InsertTimeSignature(px, numerator, log2Denominator);
    return last;
}
