// Measure reflow: when a staff is re-spaced, whole measures move between it
// and its neighbours of the same kind.  What no longer fits after the right
// edge goes to the start of the next staff (made when missing); the first
// measures of a staff go back to the end of the previous one when there is
// room.  Music moves in music blocks, cut from one staff and pasted into the
// other, so that ties and beams across it keep their links.
#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

#include "document/block_mark.h"
#include "document/commands.h"
#include "document/music_state.h"
#include "document/text_symbols.h"
#include "foundation/remembered_cast.h"
#include "midi/music_track.h"
#include "notation/bar_lines.h"
#include "notation/page_marks.h"
#include "notation/ties.h"
#include "notation/time_signatures.h"
#include "notation/two_ended.h"
#include "staves/part_templates.h"
#include "staves/staff.h"

namespace {

// Deletes a block the reflow made for itself.
struct sBlockDeleter {
    void operator()(cPObjBlockMark *mark) const {
        if (mark) delete mark->Detach(1);
    }
};
using tBlock = std::unique_ptr<cPObjBlockMark, sBlockDeleter>;

// While measures move, two-ended symbols keep their ends joined; the bar
// lines are numbered again afterwards.
class cMovingMeasures {
public:
    cMovingMeasures() = default;
    ~cMovingMeasures() { gDocumentFlags |= kDocumentBarsChanged; }
    cMovingMeasures(const cMovingMeasures &) = delete;
    cMovingMeasures &operator=(const cMovingMeasures &) = delete;

private:
    cDblEnd::cMeasureMove move;
};

// A block's own rectangle, without its handles.
struct sBlockRect {
    int32_t x, y, w, h;
};

// The rectangle of a block at px, py of that extent.  The extent is worked
// out wide and held within the coordinates, so that a symbol a damaged file
// put far away cannot wrap it round.
sBlockRect HeldBlockRect(int32_t px, int32_t py, int64_t w, int64_t h) {
    return {px, py, std::clamp<int32_t>(Saturate(w), 1, Saturate(int64_t(INT32_MAX) - px)),
            std::clamp<int32_t>(Saturate(h), 1, Saturate(int64_t(INT32_MAX) - py))};
}

// A block of the reflow's own, the user's edit mode left as it is.
cPObjBlockMark *OpenBlock(cPObjOwnBase *in, int32_t px, int32_t py, int64_t w, int64_t h) {
    auto *block = new cMusicBlock;
    const sBlockRect r = HeldBlockRect(px, py, w, h);
    block->Place(in, r.x, r.y, r.w, r.h);
    return block;
}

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

void (*cStaffBase::measuresMoved)(cStaffBase &into) = nullptr;

cStaffBase *cStaffBase::NextOfKind() { return RememberedCast<cStaffBase>(NextOfSameKind(0)); }

cStaffBase *cStaffBase::PrevOfKind() { return RememberedCast<cStaffBase>(PrevOfSameKind(0)); }

namespace {

// The bar lines of a staff, or of a system and its staffs, by x.
// The bar lines of a line, its own before its staffs' (bar lines at one x
// keep that order), gathered one member of the line at a time: over a
// system of many staffs a walk of the system and then one of its staffs
// would each fetch every staff again.
struct sBarLinesGathered {
    std::vector<cPObjPoint *> bars, staffBars;
    void Member(cPObjPoint *c) {
        if (IsBarLine(c)) bars.push_back(c);
        if (auto *inner = AsStaffFamily(c)) {
            const uint16_t count = inner->GetChildSlots();
            for (uint16_t k = 0; k < count; ++k)
                if (cPObjPoint *member = inner->GetChild(k); IsBarLine(member)) staffBars.push_back(member);
        }
    }
    // In the order gathered, which is the order of the bar lines at one x.
    std::vector<cPObjPoint *> Gathered() {
        bars.insert(bars.end(), staffBars.begin(), staffBars.end());
        staffBars.clear();
        return std::move(bars);
    }
};

std::vector<cPObjPoint *> BarLines(cStaffBase &staff) {
    sBarLinesGathered gathered;
    const uint16_t slots = staff.GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i) gathered.Member(staff.GetChild(i));
    std::vector<cPObjPoint *> bars = gathered.Gathered();
    std::stable_sort(bars.begin(), bars.end(), [](cPObjPoint *a, cPObjPoint *b) { return a->GetX() < b->GetX(); });
    return bars;
}

// Calls `each` with every member of the line (of each of its staffs), the
// staffs and block marks aside, the line's own before its staffs'.
template <typename tEach>
void EachMember(cStaffBase &line, tEach each) {
    auto scan = [&](cPObjOwnBase &owner) {
        const uint16_t slots = owner.GetChildSlots();
        for (uint16_t i = 0; i < slots; ++i)
            if (cPObjPoint *c = owner.GetChild(i); c && !IsStaffFamily(c) && !(c->GetTypeFlags(0) & kTypeBlockMark))
                each(*c);
    };
    scan(line);
    const uint16_t slots = line.GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i)
        if (auto *inner = AsStaffFamily(line.GetChild(i))) scan(*inner);
}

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

// The left edge of the staff's leftmost member; false without members.
bool ContentLeft(cStaffBase &staff, int32_t &left) {
    return LeastOverMembers(staff, left, [](cPObjPoint &c) { return c.GetBounds()->Left(); });
}

// The least x of the staff's members; false without members.
bool LeftmostX(cStaffBase &staff, int32_t &leftmost) {
    return LeastOverMembers(staff, leftmost, [](cPObjPoint &c) { return c.GetX(); });
}

// The x spans of the groups among the staff's members (and those of its
// staffs) that a line must hold whole: all but ties, which go on into the
// next line.  A span runs over the begin and every link on the line: a
// beam in a system may join notes of two of its staffs, and a link may be
// held by a note's holder (an accidental, a dot).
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

// A place to part the staff's members at (those from x on go): moved back
// to the begin of a group it would split.  Each step moves it left, so
// that it settles after as many steps as there are groups.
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

// The x of the staff's first member past its head (of any of its staffs):
// the first that is no clef, key, time signature or bar line.  Shown the
// line's members in their order, one after the other: its own first such
// member and each of its staffs' count (a staff is head to the line).
class cFirstMusic {
public:
    static constexpr uint32_t kHead = kTypeClef | kTypeKey | kTypeTime | kTypeBar | kTypeBlockMark | kTypeStaff;

    void Member(cPObjPoint &c) {
        const uint32_t flags = c.GetTypeFlags(0);
        if (!ownFound && !(flags & kHead)) {
            Take(c.GetX());
            ownFound = true;
        }
        if (flags & kTypeStaff)
            if (auto *inner = RememberedCast<cStaffBase>(&c)) Staff(*inner);
    }
    // False without one.
    bool Found(int32_t &first) const {
        if (any) first = least;
        return any;
    }

private:
    void Staff(cPObjOwnBase &owner) {
        const uint16_t slots = owner.GetChildSlots();
        for (uint16_t i = 0; i < slots; ++i)
            if (cPObjPoint *c = owner.GetChild(i); c && !(c->GetTypeFlags(0) & kHead)) {
                Take(c->GetX());
                return;
            }
    }
    void Take(int32_t x) {
        least = any ? std::min(least, x) : x;
        any = true;
    }

    bool any = false, ownFound = false;
    int32_t least = 0;
};

// False without one.  The line's members are looked at in one walk: over a
// system of many staffs a walk of the system and then one of its staffs
// would each fetch every staff again.
bool FirstMusicX(cStaffBase &staff, int32_t &first) {
    cFirstMusic music;
    const uint16_t slots = staff.GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i)
        if (cPObjPoint *c = staff.GetChild(i)) music.Member(*c);
    return music.Found(first);
}

// Whether parting the system at x leaves one of its staffs with music
// before x and none after: its last note may sound on past x, and the next
// line, whose staffs start together after the longest of them, would start
// the other staffs' music later than written.  A staff of its own, a
// system parted at a bar line, or one whose music all goes one way, plays
// on in time.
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

// The running state, and the clef, key and time new staffs take, kept
// while a walk of the reflow's own runs, and put back after it.
class cKeptContext {
public:
    cKeptContext()
        : state(gMusicState), clef(gStaffDefaultClef), key(gStaffDefaultKey), time(gStaffDefaultTime) {}
    ~cKeptContext() {
        gMusicState = state;
        gStaffDefaultClef = clef;
        gStaffDefaultKey = key;
        gStaffDefaultTime = time;
    }
    cKeptContext(const cKeptContext &) = delete;
    cKeptContext &operator=(const cKeptContext &) = delete;

private:
    const sMusicState state;
    const int16_t clef, key;
    const uint16_t time;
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

// The staffs of a system, in their order.
std::vector<cStaffBase *> StaffsOfSystem(cStaffBase &system) {
    std::vector<cStaffBase *> staffs;
    const uint16_t slots = system.GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i)
        if (auto *inner = AsStaffFamily(system.GetChild(i)))
            staffs.push_back(inner);
    return staffs;
}

// The staffs a line is made of: a system's, or the staff itself.
std::vector<cStaffBase *> StaffsOfLine(cStaffBase &line) {
    std::vector<cStaffBase *> staffs = StaffsOfSystem(line);
    if (staffs.empty()) staffs.push_back(&line);
    return staffs;
}

// The ties of the line whose other note now stands on another line (a
// move parted them at the line's end) draw the stubs of a tie across
// staffs instead of the arc they had over one line, which would run past
// the line's end.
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

// The clef, key and time signature in force where the staff ends.
struct sSigns {
    int16_t clef = 0, key = 0;
    uint16_t timeWord = 0;
};
// The same in force where a walk along the staff reaches x.
sSigns SignsAt(cStaffBase &staff, int32_t px) {
    const cKeptContext kept;
    staff.RunContext(px, -1, nullptr);
    return {gMusicState.clef, gMusicState.key, gMusicState.timeWord};
}
sSigns SignsAtEnd(cStaffBase &staff) { return SignsAt(staff, std::numeric_limits<int32_t>::max()); }

// The clefs, keys and time signatures a staff's music from x `from` to `to`
// starts with (those before its first other member) that only say again
// what `inForce` says: joined onto the end of a line in which they are in
// force, they would stand in the middle of it and change nothing.  One that
// changes the clef, key or meter is music and is no restatement; nor is a
// time signature that sets a tempo.
std::vector<cPObjPoint *> RestatedSigns(cStaffBase &staff, int32_t from, int32_t to, sSigns inForce) {
    std::vector<cPObjPoint *> restated;
    const uint16_t slots = staff.GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i) {
        cPObjPoint *c = staff.GetChild(i);
        if (!c || (c->GetTypeFlags(0) & kTypeBlockMark) || c->GetX() < from) continue;
        if (c->GetX() > to) break;
        const uint32_t flags = c->GetTypeFlags(0);
        bool same = false;
        if (flags & kTypeClef) {
            same = c->GetTypeId() == inForce.clef;
            inForce.clef = c->GetTypeId();
        } else if (flags & kTypeKey) {
            same = c->GetTypeId() == inForce.key;
            inForce.key = c->GetTypeId();
        } else if (auto *time = (flags & kTypeTime) ? dynamic_cast<TimeC *>(c) : nullptr) {
            same = time->GetTimeWord() == inForce.timeWord && time->GetTempo() == 0;
            inForce.timeWord = time->GetTimeWord();
        } else {
            break;
        }
        if (same) restated.push_back(c);
    }
    return restated;
}

// Takes out the signs that the music of `line` from x `from` to `to`
// starts with where they only say again what is in force before them:
// `inForce` answers that for each of the line's staffs by its index.  True
// where any went.
template <typename tInForce>
bool DropRestatedSigns(cStaffBase &line, int32_t from, int32_t to, tInForce inForce) {
    const std::vector<cStaffBase *> starts = StaffsOfLine(line);
    std::vector<cPObjPoint *> restated;
    for (size_t i = 0; i < starts.size(); ++i) {
        const std::vector<cPObjPoint *> more = RestatedSigns(*starts[i], from, to, inForce(i));
        restated.insert(restated.end(), more.begin(), more.end());
    }
    for (cPObjPoint *sign : restated) delete sign->Detach(0);
    if (!restated.empty()) gDocumentFlags |= kDocumentRemoved;
    return !restated.empty();
}

// The left edge of what of the line stands at x `from` or after; INT32_MAX
// for nothing.
int32_t LeftEdgeFrom(cStaffBase &line, int32_t from) {
    int32_t edge = std::numeric_limits<int32_t>::max();
    EachMember(line, [&](cPObjPoint &c) {
        if (c.GetX() >= from) edge = std::min(edge, c.GetBounds()->Left());
    });
    return edge;
}

// The left edge of the line's music from x `from` on without the signs it
// starts with that only restate what is in force at the end of `before`:
// joined there they go, and what comes back is measured without them.
// INT32_MAX for nothing else.
int32_t LeftEdgeBesidesRestated(cStaffBase &before, cStaffBase &line, int32_t from) {
    const std::vector<cStaffBase *> ends = StaffsOfLine(before), starts = StaffsOfLine(line);
    std::vector<cPObjPoint *> restated;
    for (size_t i = 0; i < starts.size() && ends.size() == starts.size(); ++i) {
        const std::vector<cPObjPoint *> more =
            RestatedSigns(*starts[i], from, std::numeric_limits<int32_t>::max(), SignsAtEnd(*ends[i]));
        restated.insert(restated.end(), more.begin(), more.end());
    }
    int32_t edge = std::numeric_limits<int32_t>::max();
    EachMember(line, [&](cPObjPoint &c) {
        if (c.GetX() >= from && std::find(restated.begin(), restated.end(), &c) == restated.end())
            edge = std::min(edge, c.GetBounds()->Left());
    });
    return edge;
}

// The same for music joined to the end of `before`: what is in force at the
// end of each of its staffs.
bool DropSignsRestatingEnd(cStaffBase &before, cStaffBase &line, int32_t from, int32_t to) {
    const std::vector<cStaffBase *> ends = StaffsOfLine(before);
    if (ends.size() != StaffsOfLine(line).size()) return false;
    return DropRestatedSigns(line, from, to, [&](size_t i) { return SignsAtEnd(*ends[i]); });
}

// A line whose music now goes on from where that of `before` ends starts,
// staff by staff, in the clef, key and time in force at that end, as a line
// made to continue it does: its start shows them, and its walks read its
// music in them.  What stands on the line moves right by as much as its
// start grew, clear of a wider clef or key; answers by how much.
int32_t ContinueStartOf(cStaffBase &before, cStaffBase &line) {
    const std::vector<cStaffBase *> ends = StaffsOfLine(before), starts = StaffsOfLine(line);
    if (ends.size() != starts.size()) return 0;
    int32_t grown = 0;
    for (size_t i = 0; i < starts.size(); ++i) {
        const int32_t left = starts[i]->GetContentLeft();
        {
            const cKeptContext kept;
            starts[i]->TakeSettingsFrom(ends[i]);
        }
        grown = std::max(grown, starts[i]->GetContentLeft() - left);
    }
    if (grown > 0 && line.FindLastOfKind(0, 0)) {
        tBlock all(line.NewBlockOverStaff());
        all->MoveBlock(grown, 0, 2);
    }
    return grown;
}

// Whether two lines hold the same parts staff by staff (name, channel and
// programme): the music of a staff moves only into a staff of its part,
// where it keeps its sound.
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

// Whether the staff holds music (no head symbol) from x `from` to `to`.
bool HoldsMusicIn(cStaffBase &staff, int32_t from, int32_t to) {
    constexpr uint32_t kHead = kTypeClef | kTypeKey | kTypeTime | kTypeBar | kTypeBlockMark | kTypeStaff;
    const uint16_t slots = staff.GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i)
        if (cPObjPoint *c = staff.GetChild(i); c && !(c->GetTypeFlags(0) & kHead) && c->GetX() >= from && c->GetX() <= to)
            return true;
    return false;
}

// Whether the music of the line from x `from` to `to`, joined to the end of
// the previous line, starts when it started: a line starts when the longest
// staff before it has ended, so each staff that takes music must reach that
// end itself (an empty one would play it from the previous line's start).
// A staff of its own goes on from its own end.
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

// The distinct x of the owner's members, the staffs and block marks aside,
// in order.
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

// Whether the staffs of the system may come out of a replay apart in time
// left of x: a bar line of the system (its own or a staff's) standing left
// of x closes a repeat, or holds a D.C. or D.S. mark, whose stretch began
// in a system before it, and a system that stretch passes ends with its
// staffs apart.  A replay plays each staff alone, never waiting at a
// system's start for the longest staff as the first walk does, and the
// walk goes on in the system where the replay ended: the staffs wait for
// each other at the next system's start.  So a system that ends after
// such a repeat or jump keeps its end, and no measures join it, or the
// music after it would start otherwise.
bool ReplayMayLeaveApart(cStaffBase &system, int32_t x) {
    if (system.CountStaffs(false) < 2 || !PendingEndsAbove(system)) return false;
    using eFrom = BaseBar::eReplayFrom;
    const std::vector<cPObjPoint *> bars = BarLines(system);
    eFrom from = eFrom::kNone;
    auto close = bars.rbegin();
    for (; close != bars.rend() && from == eFrom::kNone; ++close)
        if (auto *base = dynamic_cast<BaseBar *>(*close); base && base->GetX() < x) from = base->ReplayFrom();
    if (from == eFrom::kNone) return false;
    auto startsStretch = [from](cPObjPoint *bar) {
        auto *base = dynamic_cast<BaseBar *>(bar);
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

// A system parted before x at one of its bar lines.  A bar line may stand
// on one staff (or the system) only, and the notes of the other staffs need
// not stand under it: each staff parts where its music reaches the time of
// the bar line, and the members of a staff that come later in time but
// stand left of the cut move right of it first.  The cut moves right past
// members that come earlier in time but stand right of it.
struct sTailShift {
    cStaffBase *staff;
    int32_t from, by;
};
struct sSystemCut {
    int32_t cut = 0;
    std::vector<sTailShift> shifts;
};

// What one staff of a system gives from the cut on: the x of its first
// member that goes (none: it gives nothing) and that member's left edge.
struct sStaffTail {
    cStaffBase *staff;
    bool hasTail;
    int32_t tailLeft, tailEdge;
};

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
    // Each staff's own bar line marks where its measure ends.
    std::sort(barred.begin(), barred.end());
    if (std::unique(barred.begin(), barred.end()) - barred.begin() >= std::ptrdiff_t(staffs.size())) return nullptr;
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

// Plans the cut before x; false where a staff has a note sounding across
// the bar line's time, or its music before that time reaches past the
// system's next bar line, or the staffs of `together` (the system the music
// leaves from its end or joins at its end) do not end at one time.  A cut
// at no bar line, at a bar line every staff holds, in a staff of its own or
// outside a score is taken as it is.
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

// How many bar lines, from the one first chosen back, are tried for a cut
// in time: each try walks the staffs, and a note sounding across more bar
// lines than these in a row is no music a line parts in.
constexpr int kCutTries = 16;

// The narrowest gap a line that does not fit is spaced again at before it
// is pressed in: its columns a little over each other, every time step
// still its tolerance clear of the next.
constexpr int32_t kNarrowestRespacing = -9;

// Moves the later members of each staff right of the cut.
void ShiftStaffTails(const sSystemCut &plan) {
    for (const sTailShift &shift : plan.shifts) {
        const int32_t right = shift.staff->GetTotalBounds()->Right() + 1;
        if (right < shift.from) continue;
        tBlock tail(shift.staff->NewBlockOverRange(shift.from, right));
        tail->MoveBlock(shift.by, 0, 2);
    }
}

// The condense record's edges as the pass leaves them after the line's last
// column (its members at its greatest x, a system's bar lines), and the
// column's first member: where the pass at the gap opens the next one.
// Null for a line without members.
cPObjPoint *EdgesAfterLastColumn(cStaffBase &line, int32_t gapX, cPObjBase::sCmdCondense &edges) {
    cPObjPoint *opener = nullptr;
    EachMember(line, [&](cPObjPoint &c) {
        if (!opener || c.GetX() > opener->GetX()) opener = &c;
    });
    if (!opener) return nullptr;
    const int32_t columnX = opener->GetX();
    int32_t reach = opener->GetSpacingRect()->Right();
    EachMember(line, [&](cPObjPoint &c) {
        if (c.GetX() == columnX) reach = std::max(reach, c.GetSpacingRect()->Right());
    });
    edges.gapX = gapX;
    edges.lastX = columnX + (IsBarLine(opener) ? BaseBar::kSpaceAfter : 0);
    edges.maxRight = reach;
    return opener;
}

bool IsNoteOrRest(const cPObjPoint &c) { return (c.GetTypeFlags(0) & (kTypeNote | kTypeRest)) != 0; }

// How far right of its bar line the first note or rest of the line's last
// measure stands (the first of any of its staffs), where the line ends on
// the bar line `close` and that measure starts on a bar line of the same
// staff: the pass puts it after the bar line where it stood when typed,
// close to it or a column apart.  False where the line shows no such
// measure.
bool LastMeasureOpening(cStaffBase &line, cPObjPoint &close, int32_t &distance) {
    auto *owner = dynamic_cast<cStaffBase *>(close.FindOwner(0, 0));
    if (!owner) return false;
    int32_t open = 0;
    bool found = false;
    const uint16_t slots = owner->GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i)
        if (cPObjPoint *c = owner->GetChild(i); IsBarLine(c) && c->GetX() < close.GetX() && (!found || c->GetX() > open)) {
            open = c->GetX();
            found = true;
        }
    if (!found) return false;
    cPObjPoint *first = nullptr;
    auto earliest = [&](cPObjPoint &c) {
        if (c.GetX() > open && c.GetX() < close.GetX() && (!first || c.GetX() < first->GetX())) first = &c;
    };
    EachMember(line, earliest);
    if (!first || !IsNoteOrRest(*first)) return false;
    distance = first->GetX() - open;
    return true;
}

// Where the music of `staff` from x `from` (up to x `to`) goes, joined to
// the end of `line` by a pass at the gap: the x that `from` goes to, or
// kFailed.  A first note or rest after the line's closing bar line stands as
// far from it as the first note of the line's last measure stands from its
// own, so that the measure joined looks like the others of the line; any
// other first member (a sign that changes the meter) opens a column where
// the pass opens one after a bar line.
int32_t JoinedAt(cStaffBase &line, cStaffBase &staff, int32_t from, int32_t to, int32_t gapX) {
    cPObjBase::sCmdCondense edges;
    cPObjPoint *last = gapX == kFailed ? nullptr : EdgesAfterLastColumn(line, gapX, edges);
    if (!last) return kFailed;
    cPObjPoint *first = nullptr;
    EachMember(staff, [&](cPObjPoint &c) {
        if (c.GetBounds()->Left() >= from && c.GetX() <= to && (!first || c.GetX() < first->GetX())) first = &c;
    });
    if (!first) return kFailed;
    const int32_t reach = first->GetX() - first->GetBounds()->Left();
    int64_t at = cPObjBase::OpeningColumnX(edges, gapX, first->GetSpacingToleranceX(), reach);
    // A tie into the music joined is made whole again where it lands; its
    // note keeps the pass's own opening.
    bool tiedInto = false;
    EachMember(line, [&](cPObjPoint &c) {
        if (auto *tie = dynamic_cast<cTieBeg *>(&c); tie && tie->EndsOnOtherStaff()) tiedInto = true;
    });
    if (int32_t distance = 0; !tiedInto && IsBarLine(last) && IsNoteOrRest(*first) &&
                              LastMeasureOpening(line, *last, distance)) {
        // Never onto the bar line, nor within the reach of the line's last
        // note or rest (or what holds it) of anything of the first column:
        // it would sound with that note.
        int64_t least = int64_t(edges.maxRight) + 1 + reach;
        int32_t tolerance = 0;
        EachMember(staff, [&](cPObjPoint &c) {
            if (c.GetX() >= first->GetX() && c.GetX() <= first->GetX() + first->GetSpacingToleranceX())
                tolerance = std::max(tolerance, c.GetSpacingToleranceX());
        });
        EachMember(line, [&](cPObjPoint &c) {
            if (c.GetX() < last->GetX())
                least = std::max(least, int64_t(c.GetX()) + std::max(tolerance, c.GetSpacingToleranceX()) + 1);
        });
        at = std::max(int64_t(last->GetX()) + distance, least);
    }
    return Saturate(at - (int64_t(first->GetX()) - from));
}

// The first measures of the staff go back to the end of the previous one as
// far as there is room (forced: at least the first).  The clefs, keys and
// time signatures they start with that only say again what is in force at
// the end of the previous one go, and the staff starts in what is in force
// where its music now goes on.
// A re-spacing pass at `gapX` puts the first column of the music joined
// where it opens a column after the previous line's last, as it spaces the
// measures inside a line; a bar line the user dragged (gapX kFailed) puts
// it two note heads after.
tStatus PullBackInto(cStaffBase &staff, cStaffBase &previous, bool arrangeThis, bool force, int32_t gapX) {
    if (previous.CountStaffs(false) != staff.CountStaffs(false) || !SameParts(previous, staff)) return kFailed;
    if (ReplayMayLeaveApart(previous, std::numeric_limits<int32_t>::max())) return kFailed;
    int32_t left = 0;
    if (!ContentLeft(staff, left)) return kFailed;

    const int32_t head = staff.GetHeadWidth();
    int32_t roomEnd = previous.GetRight() + 1;
    cPObjPoint *previousLast = previous.FindLastOfKind(0, 0);
    // The room the music takes is measured from its first member that
    // stays once the signs restating what is in force went.
    const int32_t signsFrom = left - 1;
    const int32_t staying = LeftEdgeBesidesRestated(previous, staff, signsFrom);
    const int32_t from = staying != std::numeric_limits<int32_t>::max() ? std::max(signsFrom, staying - 1) : signsFrom;
    const int32_t spaced = JoinedAt(previous, staff, from, std::numeric_limits<int32_t>::max(), gapX);
    int32_t roomStart = spaced != kFailed ? spaced
                        : previousLast   ? previousLast->GetBounds()->Right() + 2 * head
                                         : previous.GetContentLeft();
    int32_t room = roomEnd - roomStart;
    int32_t to = from + room;
    const std::vector<cPObjPoint *> bars = BarLines(staff);
    sSystemCut plan;
    if (!bars.empty()) {
        to = from;
        const int32_t firstRight = bars.front()->GetBounds()->Right();
        size_t chosen = bars.size();
        if (force || firstRight - from <= room) {
            for (size_t i = 0; i < bars.size(); ++i) {
                to = bars[i]->GetBounds()->Right() + 1;
                chosen = i;
                if (force && i == 0 && to - from > room) {
                    room = to - from;
                    roomEnd = to - from + roomStart;
                }
                if (i + 1 >= bars.size() || bars[i + 1]->GetBounds()->Right() - from >= room) break;
            }
        }
        // The staffs of a system come back up to where each reaches the
        // time of the bar line, and join the previous system's staffs only
        // where those all end together; a bar line with a note sounding
        // across it in another staff gives way to the one before it.
        bool cutFound = false;
        for (size_t k = chosen; k < bars.size() && !cutFound && chosen - k < size_t(kCutTries); --k) {
            const int32_t barTo = bars[k]->GetBounds()->Right() + 1;
            if (!PlanSystemCut(staff, barTo, plan, &previous)) continue;
            // What stands from the planned cut on stays.
            const int32_t planned = plan.cut == barTo ? barTo : plan.cut - 1;
            if (planned - from > room) {
                if (!force || k != 0) continue;
                room = planned - from;
                roomEnd = planned - from + roomStart;
            }
            to = planned;
            cutFound = true;
        }
        if (!cutFound || to - from > room) {
            to = from;
            plan.shifts.clear();
        }
    }
    // A beam or a tuplet comes back whole or not at all.
    const int32_t planned = to;
    to = CutBefore(WholeGroups(staff), to + 1) - 1;
    if (to != planned) plan.shifts.clear();
    if (!force && bars.empty() && PartsASoundingStaff(staff, to + 1)) to = from;
    if (to > from && !JoinsInTime(previous, staff, from, to)) to = from;
    if (room > 0 && to > from && to - from <= room) {
        cMovingMeasures moving;
        ShiftStaffTails(plan);
        // The music joined starts at what stands first once the signs went,
        // not where they stood; what stays still closes up the whole way.
        int32_t takenFrom = from;
        if (DropSignsRestatingEnd(previous, staff, signsFrom, to)) {
            int32_t joinedLeft = 0;
            if (ContentLeft(staff, joinedLeft)) takenFrom = std::clamp(joinedLeft - 1, from, to);
            if (const int32_t at = JoinedAt(previous, staff, takenFrom, to, gapX); at != kFailed) roomStart = at;
        }
        tBlock taken(staff.NewBlockOverRange(takenFrom, to));
        const int32_t takenHeight = taken->GetSizeHeight();
        tBlock at(OpenBlock(&previous, roomStart, previous.GetY() - takenHeight / 2, roomEnd - roomStart + 1,
                            takenHeight));
        CutAndPaste(taken.get(), at.get());
        PartTiesLeavingLine(previous);
        taken.reset();
        at.reset();
        if (cStaffBase::measuresMoved) cStaffBase::measuresMoved(previous);
        {
            tBlock rest(staff.NewBlockOverStaff());
            rest->MoveBlock(-(to - from), 0, 2);
        }
        ContinueStartOf(previous, staff);
        if (arrangeThis) staff.AutoArrange();
    }
    return 0;
}

// The first measures of the staff pulled back into the previous line, which
// is arranged again when they went.
tStatus PullBackAndArrange(cStaffBase &staff, cStaffBase &previous, int32_t gapX, bool arrangeThis = false,
                           bool force = false) {
    const tStatus result = PullBackInto(staff, previous, arrangeThis, force, gapX);
    if (result == 0) previous.AutoArrange();
    return result;
}

// The x just before the first note and just after the last member; false
// without music.  The members' bounds it measured go to *total, where
// asked: over a system of many staffs they are a walk worth taking once.
// A first note found is a member held: no walk asks that apart.
bool MusicSpan(cStaffBase &staff, int32_t &from, int32_t &to, cRectangl *total = nullptr) {
    int32_t first = 0;
    cRectangl members;
    // A system's first note is looked for in the walk that measures its
    // staffs, each staff taken once.
    if (auto *system = dynamic_cast<cMObjBrace *>(&staff)) {
        cFirstMusic music;
        members = system->TotalBoundsVisiting([&music](cPObjPoint &c) { music.Member(c); });
        if (!music.Found(first)) return false;
    } else {
        if (!FirstMusicX(staff, first)) return false;
        members = *staff.GetTotalBounds();
    }
    from = first - 1;
    to = members.Right() + 1;
    if (total) *total = members;
    return to > from + 1;
}

// Moves (or stretches) what a block over the rectangle in the staff covers
// by dx, as one block would, but an owner it covers at a time (the staff,
// then each staff of a system): each owner's members are collected, moved
// and let go before the next owner's are collected, so that over a system
// of many staffs each is walked once, while it is at hand.  Answers the
// block's width after the move.
int32_t MoveOwnerByOwner(cStaffBase &staff, const sBlockRect &r, int32_t dx, bool move) {
    int32_t width = r.w;
    for (cPObjPoint *next = staff.NextCovered(nullptr, nullptr); next; next = staff.NextCovered(next, nullptr)) {
        cPObjOwnBase *owner = AsOwner(next);
        if (!owner) continue;
        tBlock block(new cMusicBlock);
        block->PlaceOverOwnMembers(owner, r.x, r.y, r.w, r.h);
        block->MoveOrStretch(dx, 0, move);
        width = block->GetSizeWidth();
    }
    return width;
}

void StretchMusicOnly(cStaffBase &staff, int32_t end);

// The time steps of a staff as the walk hears them: each timed member
// (one that takes time, no text) either opens a step, standing its
// tolerance or more right of the step before, or sounds with the step that
// is open, at its distance from the step's opener.
struct sStepMember {
    cMusicBase *member;
    cMusicBase *opener;  // the step it sounds with; null for an opener
    cMusicBase *before;  // for an opener, the opener of the step before
    int32_t offset;      // for one that sounds with a step, its distance from the opener
};

bool IsTimedMember(cMusicBase *music) {
    return music && music->GetTimeStep() != 0 && music->GetSpacingToleranceX() > 0 &&
           !RememberedCast<const TextObject>(music);
}

std::vector<sStepMember> TimeSteps(cStaffBase &staff) {
    std::vector<sStepMember> steps;
    cMusicBase *open = nullptr;
    const uint16_t slots = staff.GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i) {
        cMusicBase *music = AsMusic(staff.GetChild(i));
        if (!IsTimedMember(music)) continue;
        const int32_t timeX = music->GetTimeX();
        if (open && !cMusicBase::StartsTimeStep(timeX, open->GetTimeX(), music->GetSpacingToleranceX())) {
            steps.push_back({music, open, nullptr, timeX - open->GetTimeX()});
        } else {
            steps.push_back({music, nullptr, open, 0});
            open = music;
        }
    }
    return steps;
}

// Puts the members of the staff's steps back in their steps after a
// stretch scaled their distances: one carried out of its step stands at
// its distance from the step's opener again (a stretch would carry a
// second's note its tolerance away, into a step of its own), and an opener
// pressed into the step before stands its tolerance right of it.
void KeepTimeSteps(cStaffBase &staff, const std::vector<sStepMember> &steps) {
    for (const sStepMember &step : steps) {
        if (!staff.HoldsChild(step.member)) continue;
        const int32_t timeX = step.member->GetTimeX();
        int64_t shift = 0;
        if (step.opener) {
            // Only one carried out of its step goes back, to where it stood.
            if (cMusicBase::StartsTimeStep(timeX, step.opener->GetTimeX(), step.member->GetSpacingToleranceX()))
                shift = int64_t(step.opener->GetTimeX()) + step.offset - timeX;
        } else if (step.before && staff.HoldsChild(step.before)) {
            const int32_t least = step.before->GetTimeX() + step.member->GetSpacingToleranceX();
            if (timeX < least) shift = int64_t(least) - timeX;
        }
        if (shift == 0) continue;
        step.member->MoveXY(Saturate(shift), 0);
        staff.SetInsertHint(staff.FindChildIndex(step.member));
        step.member->ReinsertInOwner();
        staff.SetInsertHint(-1);
    }
}

// The first bar line of the line at or right of x `from` that stands
// closer to a timed member before it than that member's tolerance, and how
// far it is to go right; false for none.
bool BarLineTooClose(cStaffBase &line, int32_t from, int32_t &barX, int32_t &by) {
    std::vector<std::pair<int32_t, int32_t>> reach;
    EachMember(line, [&reach](cPObjPoint &c) {
        if (cMusicBase *music = AsMusic(&c); !IsBarLine(&c) && IsTimedMember(music))
            reach.emplace_back(c.GetX(), Saturate(int64_t(c.GetX()) + music->GetSpacingToleranceX()));
    });
    std::sort(reach.begin(), reach.end());
    size_t k = 0;
    int32_t clear = std::numeric_limits<int32_t>::min();
    for (cPObjPoint *bar : BarLines(line)) {
        for (; k < reach.size() && reach[k].first < bar->GetX(); ++k) clear = std::max(clear, reach[k].second);
        if (bar->GetX() >= from && clear > bar->GetX()) {
            barX = bar->GetX();
            by = clear - bar->GetX();
            return true;
        }
    }
    return false;
}

// Each bar line, with all that follows it, goes right as far as a timed
// member before it needs: a stretch scales the distances, and a pressed
// one may bring a rest within reach of the bar line after it, where a
// click takes the rest for the bar line.
void KeepBarLinesClear(cStaffBase &line) {
    int32_t from = std::numeric_limits<int32_t>::min(), barX = 0, by = 0;
    while (BarLineTooClose(line, from, barX, by)) {
        // Never past the line's end: what goes on from there is the next
        // line's.
        const int32_t right = line.GetTotalBounds()->Right() + 1;
        if (int64_t(right) + by > int64_t(line.GetRight()) + 1) return;
        tBlock tail(line.NewBlockOverRange(barX, right));
        tail->MoveBlock(by, 0, 2);
        from = barX + by + 1;
    }
}

// The music from the first note on spread or pressed to end just before x.
void StretchMusicTo(cStaffBase &staff, int32_t end) {
    std::vector<std::pair<cStaffBase *, std::vector<sStepMember>>> steps;
    for (cStaffBase *each : StaffsOfLine(staff)) steps.emplace_back(each, TimeSteps(*each));
    StretchMusicOnly(staff, end);
    for (const auto &[each, members] : steps) KeepTimeSteps(*each, members);
    KeepBarLinesClear(staff);
}

// The stretch itself, every distance scaled.
void StretchMusicOnly(cStaffBase &staff, int32_t end) {
    int32_t from = 0, to = 0;
    cRectangl total;
    if (!MusicSpan(staff, from, to, &total) || end <= from + 1 || end == to) return;
    // What stands before the first note (a time signature, a clef) stays:
    // the first note keeps its distance from it, and the rest is spread or
    // pressed from there.  The block starts at the first note's column, so
    // that nothing of that column moves: its members, however far each
    // reaches left (a tie's stub from the line before, an accidental), stay
    // one column.
    sBlockRect r = HeldBlockRect(from + 1, total.Top() - 1, int64_t(to) - from, int64_t(total.Height()) + 2);
    // Always a stretch, whatever mode the user left on: a move would carry
    // the whole line to the right edge instead, leaving the first notes far
    // from the time signature and no room at the end for the measures of
    // the next line.
    r.w = MoveOwnerByOwner(staff, r, end - (r.x + r.w - 1), false);
    // The stretch spreads each member's distance from the block's left edge,
    // the first note's unit as well: the music goes back by what that grew.
    if (int32_t first = 0; FirstMusicX(staff, first) && first != from + 1)
        MoveOwnerByOwner(staff, r, from + 1 - first, true);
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
        return !target || s == target || s->FindAncestor(target) || record->run->madeSystems.count(s) != 0;
    };
    cStaffBase *previous = PrevOfKind();
    // A line that took all the music of the line before this one waits
    // for this one's too; once none of it comes, it is full.
    cStaffBase *waiting = AsStaffFamily(std::exchange(record->run->waitingLine, nullptr));
    // A pass that must keep the measures where they stand only spaces them:
    // a line kept neither gives measures nor takes them.
    if (!record->KeepsMeasuresOf(this)) {
        int32_t leftBefore = 0;
        const bool heldBefore = LeftmostX(*this, leftBefore);
        if (previous && under(previous) && under(this) && !record->KeepsMeasuresOf(previous) &&
            PullBackInto(*this, *previous, false, false, record->gapX) == 0) {
            // Given all it held, this line goes: the next one may join the
            // previous line as well, which is spread only when it is full.
            if (HoldsSymbol())
                previous->AutoArrange();
            else
                record->run->waitingLine = previous;
            if (previous == waiting) waiting = nullptr;
            // What stays was spaced after what went and the signs dropped
            // with it: spaced again from the header, as the next pass
            // spaces it.
            int32_t leftNow = 0;
            if (heldBefore && LeftmostX(*this, leftNow) && leftNow != leftBefore) SpaceAgain(record->gapX);
        }
        // Whatever reaches past the right edge moves on.
        if (under(this) && ReachesPastEdge()) PushOverflowToNewStaff(*record);
    }
    if (waiting) waiting->AutoArrange();
    // What a line must keep (its first measure, wider than the line) is
    // spaced closer, then spread or pressed to end at the edge: the line is
    // full, and the narrower spacing that fits rarely fills it.
    if (!record->respacing && under(this) && ReachesPastEdge()) {
        RespaceNarrower(*record);
        AutoArrange();
    }
    return CondenseAlong(record, kAlongY);
}

void cStaffBase::RespaceNarrower(const sCmdCondense &record) {
    // Each try a pass over the line's members: a few, whatever the line.
    const int32_t gap = record.gapX;
    for (const int32_t narrower : {gap / 2, gap / 4, int32_t(0), kNarrowestRespacing})
        if (narrower < gap && ReachesPastEdge()) SpaceAgain(narrower);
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

cPObjBlockMark *cStaffBase::NewBlockOverStaff() {
    const cRectangl total = *GetTotalBounds();
    return OpenBlock(this, total.Left() - 1, total.Top() - 1, int64_t(total.Width()) + 2, int64_t(total.Height()) + 2);
}

cPObjBlockMark *cStaffBase::NewBlockOverRange(int32_t fromX, int32_t toX) {
    // As high as all the staff holds: a tuplet's bracket or a beam below
    // the lines moves with its notes.
    const cRectangl bounds = *GetTotalBounds();
    return OpenBlock(this, fromX, bounds.Top() - 1, int64_t(toX) - fromX + 1, int64_t(bounds.Height()) + 2);
}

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
            rest->MoveBlock(movedWidth + 2 * head, 0, 2);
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
                rest->MoveBlock(before - now, 0, 2);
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

tStatus cStaffBase::PushOverflowToNewStaff(sCmdCondense &record) {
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
    auto &madeSystems = record.run->madeSystems;
    const auto continued = madeSystems.find(this);
    madeSystems[made] = continued != madeSystems.end() ? continued->second : x;
    record.run->unspacedSystem = made;
    if (made->CountStaffs(false) != CountStaffs(false) || !SameParts(*this, *made)) return kFailed;
    MoveOverflowInto(*made, cut, end, false);
    AutoArrange();
    return 0;
}

tStatus cStaffBase::PullBackToPrevious(bool arrangeThis, bool force) {
    cStaffBase *previous = PrevOfKind();
    if (!previous) return kFailed;
    return PullBackAndArrange(*this, *previous, kFailed, arrangeThis, force);
}

namespace {

// The usual distance between the columns of the line's music (the median
// step between the distinct x of its members, of all its staffs, from its
// first note on): what a line holds more or less of, whole measures and
// bar lines, weighs the same.
double ColumnStep(cStaffBase &line) {
    int32_t first = 0;
    if (!FirstMusicX(line, first)) return 0;
    std::vector<int32_t> xs = MemberXs(line);
    for (cStaffBase *staff : StaffsOfSystem(line)) {
        const std::vector<int32_t> more = MemberXs(*staff);
        xs.insert(xs.end(), more.begin(), more.end());
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    xs.erase(xs.begin(), std::lower_bound(xs.begin(), xs.end(), first));
    if (xs.size() < 2) return 0;
    std::vector<int64_t> steps;
    for (size_t i = 1; i < xs.size(); ++i) steps.push_back(int64_t(xs[i]) - xs[i - 1]);
    std::nth_element(steps.begin(), steps.begin() + std::ptrdiff_t(steps.size() / 2), steps.end());
    return double(steps[steps.size() / 2]);
}

}  // namespace

void cStaffBase::SpreadLike(cStaffBase &full) {
    int32_t fullFrom = 0, fullTo = 0, from = 0, to = 0;
    if (!MusicSpan(full, fullFrom, fullTo) || !MusicSpan(*this, from, to)) return;
    // Only a line the measures fill sets the measure.
    if (int64_t(fullTo) < int64_t(full.GetRight()) - 2 * full.GetHeadWidth()) return;
    const double fullStep = ColumnStep(full), step = ColumnStep(*this);
    if (fullStep <= 0 || step <= 0 || step >= fullStep) return;
    const double wide = double(from) + double(int64_t(to) - from) * (fullStep / step);
    const int32_t end = int32_t(std::min<double>(wide, double(GetRight())));
    if (end > to) StretchMusicTo(*this, end);
}

namespace {

// The bar lines that close the line with its last member (in a system the
// other staffs' and the system's own at its x), and how far they go right
// to stand at the edge together, the widest within it; none where the
// line does not end on a bar line.
std::vector<cPObjPoint *> ClosingBarLines(cStaffBase &line, int32_t right, int64_t &shift) {
    std::vector<cPObjPoint *> closing;
    // The bar lines are gathered in the search for the last member: over
    // a system the search goes through every staff's members, and a walk
    // of its own would fetch them all again.  Those at the closing x keep
    // the order they are gathered in, as BarLines sorts them.
    sBarLinesGathered gathered;
    cPObjPoint *last = line.FindLastOfKindVisiting(0, 0, [&gathered](cPObjPoint &c) { gathered.Member(&c); });
    if (!IsBarLine(last)) return closing;
    const int32_t closeX = last->GetX();
    shift = int64_t(right) - 1 - last->GetBounds()->Right();
    for (cPObjPoint *bar : gathered.Gathered())
        if (bar->GetX() == closeX) {
            closing.push_back(bar);
            shift = std::min(shift, int64_t(right) - 1 - bar->GetBounds()->Right());
        }
    return closing;
}

}  // namespace

int32_t cStaffBase::AutoArrange() {
    // A line without members has no music to spread and no last member.
    const int32_t right = GetRight() + 1;
    // A line arranged already ends on its bar line at the edge, which
    // stands a unit further right than the music is spread to: spread
    // again, the music would be pressed by that unit each time.
    int64_t shift = 0;
    if (ClosingBarLines(*this, right, shift).empty() || shift != 0) StretchMusicTo(*this, right - 1);
    // The line ends on its last bar line, and in a system on each bar line
    // that closes the last measure with it: they go to the right edge.
    for (cPObjPoint *bar : ClosingBarLines(*this, right, shift)) bar->MoveXY(int32_t(shift), 0);
    return 0;
}
