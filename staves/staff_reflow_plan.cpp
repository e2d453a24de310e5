// Planning the measure reflow: where a line or a system is cut so that
// whole measures move (each staff of a system at the time of the bar line,
// beams and tuplets kept whole, the staffs' time steps and tolerances
// respected), which lines hold the same parts, and whether music joined to
// a line's end starts when it started.
#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

#include "document/text_symbols.h"
#include "midi/music_track.h"
#include "staves/part_templates.h"
#include "staves/staff.h"
#include "staves/staff_reflow_shared.h"

namespace staff_reflow {

std::vector<cPObjPoint *> BarLines(cStaffBase &staff) {
    sBarLinesGathered gathered;
    const uint16_t slots = staff.GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i) gathered.Member(staff.GetChild(i));
    std::vector<cPObjPoint *> bars = gathered.Gathered();
    std::stable_sort(bars.begin(), bars.end(), [](cPObjPoint *a, cPObjPoint *b) { return a->GetX() < b->GetX(); });
    return bars;
}

namespace {

// The least of `of` over the staff's members (of any of its staffs), the
// staffs and block marks aside; false without members.
template <typename tOf>
bool LeastOverMembers(cStaffBase &staff, int32_t &least, tOf of) {
    bool any = false;
    EachMember(staff, [&](cPObjPoint &c) {
        const int32_t v = of(c);
        least = any ? std::min(least, v) : v;
        any = true;
    });
    return any;
}

}  // namespace

bool ContentLeft(cStaffBase &staff, int32_t &left) {
    return LeastOverMembers(staff, left, [](cPObjPoint &c) { return c.GetBounds()->Left(); });
}

bool LeftmostX(cStaffBase &staff, int32_t &leftmost) {
    return LeastOverMembers(staff, leftmost, [](cPObjPoint &c) { return c.GetX(); });
}

bool HoldsMusicFrom(cStaffBase &line, int32_t from) {
    bool music = false;
    EachMember(line, [&](cPObjPoint &c) {
        if (c.GetX() >= from && (c.GetTypeFlags(0) & (kTypeNote | kTypeRest | kTypeChord))) music = true;
    });
    return music;
}

bool IsSungWord(cPObjPoint &c) {
    if (!(c.GetTypeFlags(0) & kTypeText)) return false;
    // Measured one after the other: either may hand out the rectangle the
    // other did.
    const int32_t room = c.GetSpacingRect()->Width();
    return room >= c.GetBounds()->Width();
}

bool HoldsWordsWithoutMusicFrom(cStaffBase &line, int32_t from) {
    bool words = false, music = false;
    EachMember(line, [&](cPObjPoint &c) {
        if (c.GetX() < from) return;
        if (c.GetTypeFlags(0) & (kTypeNote | kTypeRest | kTypeChord)) music = true;
        if (!words && !music && IsSungWord(c)) words = true;
    });
    return words && !music;
}

bool HoldsWordsOnly(cStaffBase &line) {
    bool any = false, others = false;
    EachMember(line, [&](cPObjPoint &c) {
        if (!others) (IsSungWord(c) ? any : others) = true;
    });
    return any && !others;
}

std::vector<std::pair<int32_t, int32_t>> WholeGroups(cStaffBase &staff) {
    std::vector<std::pair<int32_t, int32_t>> spans;
    auto collect = [&spans, &staff](cPObjOwnBase &owner) {
        const uint16_t slots = owner.GetChildSlots();
        for (uint16_t i = 0; i < slots; ++i) {
            auto *group = RememberedCast<cDblEnd>(owner.GetChild(i));
            if (!group || (group->GetTypeFlags(0) & kTypeTie)) continue;
            int32_t first = group->GetX(), last = group->GetX();
            for (uint16_t k = 0; k < group->GetLinkCount(); ++k)
                if (cDblEndLink *link = group->GetLink(int16_t(k)); link && link->FindAncestor(&staff)) {
                    first = std::min(first, link->GetX());
                    last = std::max(last, link->GetX());
                }
            if (last > first) spans.emplace_back(first, last);
        }
    };
    collect(staff);
    const uint16_t slots = staff.GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i)
        if (auto *inner = AsStaffFamily(staff.GetChild(i))) collect(*inner);
    return spans;
}

int32_t CutBefore(const std::vector<std::pair<int32_t, int32_t>> &groups, int32_t x) {
    for (bool moved = true; moved;) {
        moved = false;
        for (const auto &[begin, last] : groups)
            if (begin < x && x <= last) {
                x = begin;
                moved = true;
            }
    }
    return x;
}

namespace {

// The same moved on past the end of a group it would split.
int32_t CutAfter(const std::vector<std::pair<int32_t, int32_t>> &groups, int32_t x) {
    for (bool moved = true; moved;) {
        moved = false;
        for (const auto &[begin, last] : groups)
            if (begin < x && x <= last) {
                x = last + 1;
                moved = true;
            }
    }
    return x;
}

}  // namespace

bool FirstMusicX(cStaffBase &staff, int32_t &first) {
    cFirstMusic music;
    const uint16_t slots = staff.GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i)
        if (cPObjPoint *c = staff.GetChild(i)) music.Member(*c);
    return music.Found(first);
}

bool PartsASoundingStaff(cStaffBase &system, int32_t x) {
    constexpr uint32_t kHead = kTypeClef | kTypeKey | kTypeTime | kTypeBar | kTypeBlockMark | kTypeStaff;
    if (system.CountStaffs(false) < 2) return false;
    bool endsBefore = false, goesOn = false;
    const uint16_t slots = system.GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i) {
        cStaffBase *inner = AsStaffFamily(system.GetChild(i));
        if (!inner) continue;
        bool before = false, after = false;
        const uint16_t count = inner->GetChildSlots();
        for (uint16_t k = 0; k < count; ++k)
            if (cPObjPoint *c = inner->GetChild(k); c && !(c->GetTypeFlags(0) & kHead))
                (c->GetX() < x ? before : after) = true;
        endsBefore = endsBefore || (before && !after);
        goesOn = goesOn || after;
    }
    return endsBefore && goesOn;
}

namespace {

// The note ends the score keeps for its time walk; null outside a score,
// where no times are kept.
cPlayDuration *PendingEndsAbove(cPObjOwnBase &staff) {
    for (cPObjOwnBase *o = staff.FindOwner(0, 0); o; o = o->FindOwner(0, 0))
        if (auto *music = RememberedCast<cMusicOwner>(o))
            if (cPlayDuration *ends = music->GetPendingEnds()) return ends;
    return nullptr;
}

// How far a timed walk over the staff's members left of x comes, counted
// from the start of its system: where its next step starts and when the
// last note still sounding ends.  The running state, and the clef, key and
// time new staffs take, are left as they were.
struct sWalkedTime {
    int32_t next = 0, latest = 0;
};

sWalkedTime TimeWalkedBefore(cStaffBase &staff, int32_t x, cPlayDuration &ends) {
    const cKeptContext kept;
    sCommandPrm timed;
    staff.RunContext(x, -1, &timed);
    sWalkedTime walked;
    const uint32_t earliest = ends.Earliest(), latest = ends.Latest();
    walked.next = earliest == cPlayDuration::kNone ? gMusicState.currentTime : int32_t(earliest);
    walked.latest = latest == cPlayDuration::kNone ? walked.next : std::max(walked.next, int32_t(latest));
    ends.Clear();
    return walked;
}

}  // namespace

std::vector<cStaffBase *> StaffsOfSystem(cStaffBase &system) {
    std::vector<cStaffBase *> staffs;
    const uint16_t slots = system.GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i)
        if (auto *inner = AsStaffFamily(system.GetChild(i)))
            staffs.push_back(inner);
    return staffs;
}

std::vector<cStaffBase *> StaffsOfLine(cStaffBase &line) {
    std::vector<cStaffBase *> staffs = StaffsOfSystem(line);
    if (staffs.empty()) staffs.push_back(&line);
    return staffs;
}

bool SameParts(cStaffBase &a, cStaffBase &b) {
    const std::vector<cStaffBase *> from = StaffsOfLine(a), into = StaffsOfLine(b);
    if (from.size() != into.size()) return false;
    for (size_t i = 0; i < from.size(); ++i) {
        const cStaffBase::sTemplate *t = from[i]->TemplateOf(), *u = into[i]->TemplateOf();
        if (t == u) continue;
        if (!t || !u || t->name != u->name || t->channel != u->channel || t->program != u->program) return false;
    }
    return true;
}

namespace {

// Whether the staff holds music (no head symbol) from x `from` to `to`.
bool HoldsMusicIn(cStaffBase &staff, int32_t from, int32_t to) {
    constexpr uint32_t kHead = kTypeClef | kTypeKey | kTypeTime | kTypeBar | kTypeBlockMark | kTypeStaff;
    const uint16_t slots = staff.GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i)
        if (cPObjPoint *c = staff.GetChild(i); c && !(c->GetTypeFlags(0) & kHead) && c->GetX() >= from && c->GetX() <= to)
            return true;
    return false;
}

}  // namespace

bool JoinsInTime(cStaffBase &previous, cStaffBase &line, int32_t from, int32_t to) {
    const std::vector<cStaffBase *> into = StaffsOfLine(previous), staffs = StaffsOfLine(line);
    if (into.size() < 2 || into.size() != staffs.size()) return true;
    cPlayDuration *ends = PendingEndsAbove(previous);
    if (!ends) return true;
    std::vector<int32_t> reach;
    int32_t end = 0;
    for (cStaffBase *staff : into) {
        reach.push_back(TimeWalkedBefore(*staff, std::numeric_limits<int32_t>::max(), *ends).latest);
        end = std::max(end, reach.back());
    }
    for (size_t i = 0; i < staffs.size(); ++i)
        if (reach[i] != end && HoldsMusicIn(*staffs[i], from, to)) return false;
    return true;
}

std::vector<int32_t> MemberXs(cPObjOwnBase &owner) {
    std::vector<int32_t> xs;
    const uint16_t slots = owner.GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i)
        if (cPObjPoint *c = owner.GetChild(i); c && !IsStaffFamily(c) && !(c->GetTypeFlags(0) & kTypeBlockMark))
            xs.push_back(c->GetX());
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    return xs;
}

namespace {

// Whether the staffs of the system that hold music end at one time: music
// moved on from its end, or joined to it, then starts together again.
bool SystemEndsTogether(cStaffBase &system) {
    if (system.CountStaffs(false) < 2) return true;
    cPlayDuration *ends = PendingEndsAbove(system);
    if (!ends) return true;
    int32_t end = 0;
    for (cStaffBase *staff : StaffsOfSystem(system)) {
        const int32_t latest = TimeWalkedBefore(*staff, std::numeric_limits<int32_t>::max(), *ends).latest;
        if (latest == 0) continue;
        if (end != 0 && latest != end) return false;
        end = latest;
    }
    return true;
}

}  // namespace

bool ReplayMayLeaveApart(cStaffBase &system, int32_t x) {
    if (system.CountStaffs(false) < 2 || !PendingEndsAbove(system)) return false;
    using eFrom = BaseBar::eReplayFrom;
    const std::vector<cPObjPoint *> bars = BarLines(system);
    eFrom from = eFrom::kNone;
    auto close = bars.rbegin();
    for (; close != bars.rend() && from == eFrom::kNone; ++close)
        if (auto *base = RememberedCast<BaseBar>(*close); base && base->GetX() < x) from = base->ReplayFrom();
    if (from == eFrom::kNone) return false;
    auto startsStretch = [from](cPObjPoint *bar) {
        auto *base = RememberedCast<BaseBar>(bar);
        return base && base->StartsReplayFrom(from);
    };
    // A stretch that starts in the system itself starts it in step.
    if (std::any_of(close, bars.rend(), startsStretch)) return false;
    for (cStaffBase *before = system.PrevOfKind(); before; before = before->PrevOfKind()) {
        if (before->CountStaffs(false) < 2) return false;
        if (!SystemEndsTogether(*before)) return true;
        const std::vector<cPObjPoint *> earlier = BarLines(*before);
        if (std::any_of(earlier.begin(), earlier.end(), startsStretch)) return false;
    }
    return false;
}

namespace {

// What one staff of a system gives from the cut on: the x of its first
// member that goes (none: it gives nothing) and that member's left edge.
struct sStaffTail {
    cStaffBase *staff;
    bool hasTail;
    int32_t tailLeft, tailEdge;
};

// Whether the staffs of a system that hold music before x all reach x at
// one time, no note of theirs sounding past it.  A staff with more music
// in its measures than the others reaches its bar lines later: the music
// parted there would start on the next line when the longest staff ends,
// later than written in the others.
bool StaffsReachTogether(const std::vector<cStaffBase *> &staffs, int32_t x) {
    cPlayDuration *ends = staffs.empty() ? nullptr : PendingEndsAbove(*staffs.front());
    if (!ends) return true;
    bool any = false;
    int32_t at = 0;
    for (cStaffBase *staff : staffs) {
        if (!HoldsMusicIn(*staff, std::numeric_limits<int32_t>::min(), x - 1)) continue;
        const sWalkedTime walked = TimeWalkedBefore(*staff, x, *ends);
        if (walked.latest != walked.next || (any && walked.next != at)) return false;
        at = walked.next;
        any = true;
    }
    return true;
}

// The staff whose time the cut at the bar line takes: the staff holding the
// bar line, or for a bar line of the system the first staff with music
// before x.  Null where the cut is taken as it is: at no bar line, at one
// every staff holds, in a staff of its own or outside a score; `refused`
// where the staffs of `together` do not end at one time.
cStaffBase *PlanCutReference(cStaffBase &system, int32_t x, cStaffBase *together, bool &refused) {
    refused = false;
    if (system.CountStaffs(false) < 2 || !PendingEndsAbove(system)) return nullptr;
    const std::vector<cStaffBase *> staffs = StaffsOfSystem(system);
    cPObjPoint *bar = nullptr;
    std::vector<cPObjOwnBase *> barred;
    for (cPObjPoint *b : BarLines(system))
        if (b->GetBounds()->Right() + 1 == x) {
            bar = b;
            if (cPObjOwnBase *up = b->FindOwner(0, 0); up != &system) barred.push_back(up);
        }
    if (!bar) return nullptr;
    // Each staff's own bar line marks where its measure ends: the cut is
    // taken there where the staffs reach it together.
    std::sort(barred.begin(), barred.end());
    if (std::unique(barred.begin(), barred.end()) - barred.begin() >= std::ptrdiff_t(staffs.size())) {
        refused = !StaffsReachTogether(staffs, x);
        return nullptr;
    }
    if (together && !SystemEndsTogether(*together)) {
        refused = true;
        return nullptr;
    }
    for (cStaffBase *staff : staffs)
        if (bar->FindOwner(0, 0) == staff) return staff;
    for (cStaffBase *staff : staffs) {
        const std::vector<int32_t> xs = MemberXs(*staff);
        if (!xs.empty() && xs.front() < x) return staff;
    }
    return nullptr;
}

// The largest time-step tolerance among the staff's members at x.
int32_t ToleranceAt(cStaffBase &staff, int32_t px) {
    int32_t tolerance = 0;
    const uint16_t slots = staff.GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i)
        if (cPObjPoint *c = staff.GetChild(i); c && c->GetX() == px && !IsBarLine(c))
            tolerance = std::max(tolerance, c->GetSpacingToleranceX());
    return tolerance;
}

// Where each staff parts at time `at`: the reference at x, the others at
// the first member the walk reaches at or after the time, past their own bar
// line there.  The cut moves right past what comes earlier; false where a
// staff has a note sounding across the time or reaches it elsewhere than at
// a member.
bool CutStaffsAtTime(cStaffBase &system, cStaffBase &reference, int32_t x, int32_t at, cPlayDuration &ends,
                     std::vector<sStaffTail> &tails, int32_t &cut) {
    // The left edge of what stands at x in the staff.
    auto edgeAt = [](cStaffBase &staff, int32_t px) {
        int32_t edge = px;
        const uint16_t slots = staff.GetChildSlots();
        for (uint16_t i = 0; i < slots; ++i)
            if (cPObjPoint *c = staff.GetChild(i); c && c->GetX() == px) edge = std::min(edge, c->GetBounds()->Left());
        return edge;
    };
    cut = x;
    for (cStaffBase *staff : StaffsOfSystem(system)) {
        const std::vector<int32_t> xs = MemberXs(*staff);
        size_t tail = xs.size();
        if (staff == &reference) {
            tail = size_t(std::lower_bound(xs.begin(), xs.end(), x) - xs.begin());
        } else {
            // The first member the walk reaches at or after the time.
            size_t low = 0, high = xs.size();
            while (low < high) {
                const size_t mid = low + (high - low) / 2;
                if (TimeWalkedBefore(*staff, xs[mid], ends).next >= at)
                    high = mid;
                else
                    low = mid + 1;
            }
            tail = low;
            // The staff's own bar line there ends the measure before.
            auto barAt = [staff](int32_t px) {
                const uint16_t slots = staff->GetChildSlots();
                for (uint16_t i = 0; i < slots; ++i)
                    if (cPObjPoint *c = staff->GetChild(i); c && c->GetX() == px && IsBarLine(c)) return true;
                return false;
            };
            while (tail < xs.size() && barAt(xs[tail])) ++tail;
            // A member standing within the tolerance of the one before
            // sounds with that one's step (a second's other note): the
            // staff parts after it, or not at this time at all.
            while (tail > 0 && tail < xs.size() && int64_t(xs[tail]) - xs[tail - 1] < ToleranceAt(*staff, xs[tail]))
                ++tail;
            const sWalkedTime walked = TimeWalkedBefore(
                *staff, tail < xs.size() ? xs[tail] : std::numeric_limits<int32_t>::max(), ends);
            if (walked.latest > at || (tail < xs.size() && walked.next != at)) return false;
        }
        // A staff parted inside one of its beams or tuplets would leave the
        // group on one line and its notes on the other: the bar line before
        // is tried instead.
        if (tail < xs.size() && CutBefore(WholeGroups(*staff), xs[tail]) != xs[tail]) return false;
        if (tail > 0) cut = std::max(cut, xs[tail - 1] + 1);
        if (tail < xs.size())
            tails.push_back({staff, true, xs[tail], edgeAt(*staff, xs[tail])});
        else
            tails.push_back({staff, false, 0, 0});
    }
    return true;
}

// Moved, the later members stand right of the cut by a unit at least,
// clear of a block that ends at the cut; a staff's first one lines its left
// edge up with that of the reference staff's first, as much further right
// as its clef and key reach further, so that it keeps as much room after
// the bar line and after its header when it opens a line.
void PadStaffTails(const std::vector<sStaffTail> &tails, cStaffBase &reference, int32_t cut, sSystemCut &plan) {
    const sStaffTail *first = nullptr;
    for (const sStaffTail &tail : tails)
        if (tail.staff == &reference && tail.hasTail) first = &tail;
    for (const sStaffTail &tail : tails) {
        if (!tail.hasTail) continue;
        int64_t to = int64_t(cut) + 1;
        if (first && tail.staff != &reference)
            to = std::max(to, int64_t(tail.tailLeft) + (int64_t(first->tailEdge) - tail.tailEdge) +
                                  (int64_t(tail.staff->GetContentLeft()) - reference.GetContentLeft()));
        if (tail.tailLeft < to) plan.shifts.push_back({tail.staff, tail.tailLeft, Saturate(to - tail.tailLeft)});
    }
}

}  // namespace

bool PlanSystemCut(cStaffBase &system, int32_t x, sSystemCut &plan, cStaffBase *together) {
    plan.cut = x;
    plan.shifts.clear();
    if (ReplayMayLeaveApart(system, x)) return false;
    bool refused = false;
    cStaffBase *reference = PlanCutReference(system, x, together, refused);
    if (!reference) return !refused;
    cPlayDuration *ends = PendingEndsAbove(system);
    const int32_t at = TimeWalkedBefore(*reference, x, *ends).next;
    std::vector<sStaffTail> tails;
    int32_t cut = x;
    if (!CutStaffsAtTime(system, *reference, x, at, *ends, tails, cut)) return false;
    // Another staff's bar line closing the same measure may stand right of
    // x and stays before the cut, with the jump it holds.
    if (cut != x && ReplayMayLeaveApart(system, cut)) return false;
    // The system's own members (its bar lines) part at the cut as they are.
    for (int32_t own : MemberXs(system))
        if (own >= x && own < cut) return false;
    PadStaffTails(tails, *reference, cut, plan);
    plan.cut = cut;
    return true;
}

bool IsTimedMember(cMusicBase *music) {
    return music && music->GetTimeStep() != 0 && music->GetSpacingToleranceX() > 0 &&
           !RememberedCast<const TextObject>(music);
}

std::vector<sStepMember> TimeSteps(cStaffBase &staff) {
    std::vector<sStepMember> steps;
    cMusicBase *open = nullptr;
    uint16_t openIndex = 0;
    const uint16_t slots = staff.GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i) {
        cMusicBase *music = AsMusic(staff.GetChild(i));
        if (!IsTimedMember(music)) continue;
        const int32_t timeX = music->GetTimeX();
        if (open && !cMusicBase::StartsTimeStep(timeX, open->GetTimeX(), music->GetSpacingToleranceX())) {
            steps.push_back({music, open, nullptr, timeX - open->GetTimeX(), i, openIndex});
        } else {
            steps.push_back({music, nullptr, open, 0, i, openIndex});
            open = music;
            openIndex = i;
        }
    }
    return steps;
}

}  // namespace staff_reflow

using namespace staff_reflow;

bool cStaffBase::OverflowRange(int32_t &cut, int32_t &end, bool intoNewLine) {
    cPObjPoint *last = FindLastOfKind(0, 0);
    if (!last) return false;
    const int32_t right = GetRight() + 1;
    end = last->GetBounds()->Right() + 1;
    cut = right;
    // Whole measures only: the cut goes after the last bar line inside the
    // staff; a staff that ends on a bar line inside it has nothing to give.
    // In a system the staffs part at a bar line where each of them reaches
    // its time; one with a note sounding across is passed over for the bar
    // line before it, and with none left nothing moves.
    const std::vector<cPObjPoint *> bars = BarLines(*this);
    cStaffBase *together = intoNewLine ? nullptr : this;
    bool atBar = false, barsInside = false;
    sSystemCut plan;
    int tries = 0;
    for (auto it = bars.rbegin(); it != bars.rend() && !atBar && tries < kCutTries; ++it)
        if ((*it)->GetX() < right) {
            barsInside = true;
            ++tries;
            if (PlanSystemCut(*this, (*it)->GetBounds()->Right() + 1, plan, together)) {
                cut = (*it)->GetBounds()->Right() + 1;
                atBar = true;
            }
        }
    if (barsInside && !atBar) return false;
    if (IsBarLine(last) && last->GetX() < right) cut = end + 1;
    // A beam or a tuplet stays on one line.
    const std::vector<std::pair<int32_t, int32_t>> groups = WholeGroups(*this);
    if (cut <= end) cut = CutBefore(groups, cut);
    // Nor does a system part where one of its staffs may still sound.
    const bool sounding = !atBar && cut <= end && PartsASoundingStaff(*this, cut);
    if (sounding) cut = std::numeric_limits<int32_t>::min();
    // A line keeps its first measure however wide it is (its first note
    // and what is joined to it where there are no bar lines): what goes on
    // to the next line starts after it, so that every line made holds
    // music of its own and the reflow comes to an end.  So does a line
    // whose first bar line stands past its end: a measure never goes on
    // without its bar line.
    int32_t first = 0;
    if (cut <= end && FirstMusicX(*this, first) && (cut <= first || (!bars.empty() && !barsInside))) {
        cut = end;
        for (cPObjPoint *bar : bars)
            if (bar->GetX() > first) {
                if (!PlanSystemCut(*this, bar->GetBounds()->Right() + 1, plan, together)) return false;
                cut = bar->GetBounds()->Right() + 1;
                break;
            }
        if (bars.empty()) cut = sounding ? end : CutAfter(groups, first + 1);
    }
    // Nor does a line give away all it holds, notes or not: the line made
    // for it would give it all on in turn, without end.
    int32_t leftmost = 0;
    if (cut <= end && LeftmostX(*this, leftmost) && cut <= leftmost) cut = CutAfter(groups, leftmost + 1);
    // Nor does it give on words alone (syllables typed or dragged past its
    // last note, or past its edge): a line made for them would hold no
    // note.  They go on with the measure of that note, where the line
    // holds more than that one; otherwise they stay, and the line is
    // pressed to its edge.
    if (cut < end && HoldsWordsWithoutMusicFrom(*this, cut) && !EarlierCutWithMusic(bars, groups, together, cut))
        return false;
    return cut < end;
}

bool cStaffBase::EarlierCutWithMusic(const std::vector<cPObjPoint *> &bars,
                                     const std::vector<std::pair<int32_t, int32_t>> &groups, cStaffBase *together,
                                     int32_t &cut) {
    int32_t first = 0;
    if (!FirstMusicX(*this, first)) return false;
    sSystemCut plan;
    int tries = 0;
    for (auto it = bars.rbegin(); it != bars.rend() && tries < kCutTries; ++it) {
        const int32_t at = (*it)->GetBounds()->Right() + 1;
        // The line keeps its first measure.
        if (at >= cut || (*it)->GetX() <= first) continue;
        ++tries;
        if (CutBefore(groups, at) != at || !HoldsMusicFrom(*this, at) || !PlanSystemCut(*this, at, plan, together))
            continue;
        cut = at;
        return true;
    }
    if (!bars.empty()) return false;
    // Without bar lines the last note goes on with them.
    int32_t last = std::numeric_limits<int32_t>::min();
    EachMember(*this, [&](cPObjPoint &c) {
        if ((c.GetTypeFlags(0) & (kTypeNote | kTypeRest | kTypeChord)) && c.GetX() < cut) last = std::max(last, c.GetX());
    });
    const int32_t at = CutBefore(groups, last);
    if (last == std::numeric_limits<int32_t>::min() || at <= first || PartsASoundingStaff(*this, at)) return false;
    cut = at;
    return true;
}
