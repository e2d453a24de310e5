// Joining back: the first measures of a line go back to the end of the
// previous one where there is room, without the signs they start with that
// only say again what is in force there, and placed as the pass spaces the
// measures inside a line.  A line is then spread to its edge (the last
// line of a score like the full line before it), its time steps and bar
// lines kept clear.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <vector>

#include "document/commands.h"
#include "notation/page_marks.h"
#include "notation/ties.h"
#include "notation/time_signatures.h"
#include "staves/staff.h"
#include "staves/staff_reflow_shared.h"

namespace staff_reflow {

sSigns SignsAt(cStaffBase &staff, int32_t px) {
    const cKeptContext kept;
    staff.RunContext(px, -1, nullptr);
    return {gMusicState.clef, gMusicState.key, gMusicState.timeWord};
}

namespace {

sSigns SignsAtEnd(cStaffBase &staff) { return SignsAt(staff, std::numeric_limits<int32_t>::max()); }

}  // namespace

namespace {

// The clefs, keys and time signatures a staff's music from x `from` to `to`
// opens with, read over `inForce`: what is in force after them, those of
// them that only say again what was in force, and the x of the first other
// member (past `to` for none).
struct sOpening {
    sSigns after;
    std::vector<cPObjPoint *> restated;
    int32_t musicX = std::numeric_limits<int32_t>::max();
};
sOpening ReadOpening(cStaffBase &staff, int32_t from, int32_t to, sSigns inForce) {
    sOpening opening;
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
            opening.musicX = c->GetX();
            break;
        }
        if (same) opening.restated.push_back(c);
    }
    opening.after = inForce;
    return opening;
}

}  // namespace

std::vector<cPObjPoint *> RestatedSigns(cStaffBase &staff, int32_t from, int32_t to, sSigns inForce) {
    return ReadOpening(staff, from, to, inForce).restated;
}

namespace {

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

// Whether the music of `line` from x `from` to `to`, joined to the end of
// `before`, is read in the clef, key and meter it is read in where it
// stands: those in force at the end of each staff of `before`, changed by
// the signs the music opens with, against those in force at its first
// other member.  A key changed in the middle of the line before would
// otherwise go on over music written in the key its own line starts with.
bool JoinsInSigns(cStaffBase &before, cStaffBase &line, int32_t from, int32_t to) {
    const std::vector<cStaffBase *> ends = StaffsOfLine(before), starts = StaffsOfLine(line);
    if (ends.size() != starts.size()) return false;
    for (size_t i = 0; i < starts.size(); ++i) {
        const sOpening opening = ReadOpening(*starts[i], from, to, SignsAtEnd(*ends[i]));
        if (opening.musicX > to) continue;
        const sSigns read = SignsAt(*starts[i], opening.musicX);
        if (read.clef != opening.after.clef || read.key != opening.after.key || read.timeWord != opening.after.timeWord)
            return false;
    }
    return true;
}

// The same for music joined to the end of `before`: what is in force at the
// end of each of its staffs.
bool DropSignsRestatingEnd(cStaffBase &before, cStaffBase &line, int32_t from, int32_t to) {
    const std::vector<cStaffBase *> ends = StaffsOfLine(before);
    if (ends.size() != StaffsOfLine(line).size()) return false;
    return DropRestatedSigns(line, from, to, [&](size_t i) { return SignsAtEnd(*ends[i]); });
}

}  // namespace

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
        all->MoveBlock(grown, 0, kEditMove);
    }
    return grown;
}

namespace {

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
        if (auto *tie = RememberedCast<cTieBeg>(&c); tie && tie->EndsOnOtherStaff()) tiedInto = true;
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

}  // namespace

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
    // The spacing pass joins no measure that would be read in another clef,
    // key or meter: it spaces the rest of the score around the line.  A
    // drag that would is taken back whole and the user told.
    if (to > from && gapX != kFailed && !JoinsInSigns(previous, staff, from, to)) to = from;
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
            rest->MoveBlock(-(to - from), 0, kEditMove);
        }
        ContinueStartOf(previous, staff);
        if (arrangeThis) staff.AutoArrange();
    }
    return 0;
}

tStatus JoinWordsInto(cStaffBase &line, cStaffBase &previous, int32_t gapX) {
    if (previous.CountStaffs(false) != line.CountStaffs(false) || !SameParts(previous, line) || !HoldsWordsOnly(line))
        return kFailed;
    int32_t left = 0;
    if (!ContentLeft(line, left)) return kFailed;
    const int32_t from = left - 1, to = line.GetTotalBounds()->Right() + 1;
    int32_t at = JoinedAt(previous, line, from, std::numeric_limits<int32_t>::max(), gapX);
    if (at == kFailed) {
        cPObjPoint *last = previous.FindLastOfKind(0, 0);
        at = last ? Saturate(int64_t(last->GetBounds()->Right()) + 2 * line.GetHeadWidth()) : previous.GetContentLeft();
    }
    // Over the staff's lines as well as the words (a block that holds the
    // middle line takes what stands above and below it, and the words of a
    // line without notes may stand clear of its lines), centred on them, so
    // that the words keep their distance from the lines they go to.
    const cRectangl over = *line.GetTotalBounds(), lines = *line.GetBounds();
    const int64_t half = std::max({int64_t(line.GetY()) - std::min(over.Top(), lines.Top()),
                                   int64_t(std::max(over.Bottom(), lines.Bottom())) - line.GetY(), int64_t(0)}) + 1;
    cMovingMeasures moving;
    tBlock taken(OpenBlock(&line, from, Saturate(line.GetY() - half), int64_t(to) - from + 1, 2 * half + 1));
    const int32_t takenHeight = taken->GetSizeHeight();
    tBlock into(OpenBlock(&previous, at, Saturate(previous.GetY() - half), int64_t(to) - from + 1, takenHeight));
    CutAndPaste(taken.get(), into.get());
    if (cStaffBase::measuresMoved) cStaffBase::measuresMoved(previous);
    return 0;
}

namespace {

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
// block's width after the move.  A stretch may move right by `shift` too,
// in the same pass.
int32_t MoveOwnerByOwner(cStaffBase &staff, const sBlockRect &r, int32_t dx, bool move, int32_t shift = 0) {
    int32_t width = r.w;
    for (cPObjPoint *next = staff.NextCovered(nullptr, nullptr); next; next = staff.NextCovered(next, nullptr)) {
        cPObjOwnBase *owner = AsOwner(next);
        if (!owner) continue;
        tBlock block(new cMusicBlock);
        block->PlaceOverOwnMembers(owner, r.x, r.y, r.w, r.h);
        if (shift != 0 && !move)
            block->StretchAndShiftX(dx, shift);
        else
            block->MoveOrStretch(dx, 0, move);
        width = block->GetSizeWidth();
    }
    return width;
}

void StretchMusicOnly(cStaffBase &staff, int32_t end, int32_t from, int32_t to, const cRectangl &total);
int32_t PressedEndForWords(cStaffBase &line, int32_t left, int32_t to, int32_t end);

// How far the first notes of the line stand clear of the signs before them
// (the header's clef and key, and a clef, key, time signature or bar line
// the staff starts with), the least over its staffs: a note's left edge,
// its accidental's included, from the right edge of the last sign.  False
// where no staff holds a note.
bool RoomAfterSigns(cStaffBase &line, int64_t &room) {
    constexpr uint32_t kSigns = kTypeClef | kTypeKey | kTypeTime | kTypeBar;
    bool any = false;
    for (cStaffBase *staff : StaffsOfLine(line)) {
        int64_t signs = staff->GetContentLeft(), left = 0;
        cMusicBase *first = nullptr;
        const uint16_t slots = staff->GetChildSlots();
        for (uint16_t i = 0; i < slots; ++i) {
            cPObjPoint *c = staff->GetChild(i);
            if (!c) continue;
            cMusicBase *music = AsMusic(c);
            if (!first) {
                if (c->GetTypeFlags(0) & kSigns) {
                    signs = std::max<int64_t>(signs, c->GetBounds()->Right());
                } else if (IsTimedMember(music)) {
                    first = music;
                    left = c->GetBounds()->Left();
                }
                continue;
            }
            if (!IsTimedMember(music)) continue;
            // The members of the first time step: the list is in page
            // order, so the first beyond it ends them.
            if (int64_t(c->GetX()) >= int64_t(first->GetX()) + first->GetSpacingToleranceX()) break;
            left = std::min<int64_t>(left, c->GetBounds()->Left());
        }
        if (!first) continue;
        room = any ? std::min(room, left - signs) : left - signs;
        any = true;
    }
    return any;
}

// How much further right a spread would take the line's first notes to
// stand a note head's width clear of the signs before them: a line spread
// to its edge from a first note the pass set its gap after a time
// signature would keep it pressed against the signs, however wide the
// rest of the line came out.
int64_t RoomWanted(cStaffBase &line) {
    int64_t room = 0;
    if (!RoomAfterSigns(line, room)) return 0;
    return std::max<int64_t>(0, int64_t(line.GetHeadWidth()) - room);
}

// Puts the members of the staff's steps back in their steps after a
// stretch scaled their distances: one carried out of its step stands at
// its distance from the step's opener again (a stretch would carry a
// second's note its tolerance away, into a step of its own), and an opener
// pressed into the step before stands its tolerance right of it and right
// of all that step holds (the page's order reads it after them), its own
// step going right with it (a note of its chord left behind would open the
// step in that order, and sound with the step before).
void KeepTimeSteps(cStaffBase &staff, const std::vector<sStepMember> &steps) {
    constexpr int64_t kNone = std::numeric_limits<int64_t>::min();
    int64_t lift = 0, reached = kNone;
    for (const sStepMember &step : steps) {
        if (!staff.HoldsChildAt(step.member, step.index)) continue;
        const int32_t timeX = step.member->GetTimeX(), tolerance = step.member->GetSpacingToleranceX();
        int64_t shift = 0;
        if (step.opener) {
            shift = lift;
            const int32_t openX = step.opener->GetTimeX();
            if (int64_t(timeX) + shift < openX || int64_t(timeX) + shift >= int64_t(openX) + tolerance)
                shift = int64_t(openX) + step.offset - timeX;
        } else {
            int64_t least = reached == kNone ? kNone : reached + 1;
            if (step.before && staff.HoldsChildAt(step.before, step.beforeIndex))
                least = std::max<int64_t>(least, int64_t(step.before->GetTimeX()) + tolerance);
            if (timeX < least) shift = least - timeX;
            lift = shift;
            reached = kNone;
        }
        reached = std::max(reached, int64_t(timeX) + shift);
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

// Where a move of all the staff holds from x `from` on starts: at the
// opener of a time step whose members reach `from`, so that the move parts
// no step (its members would play a step later).
int32_t StepOpenerBefore(cStaffBase &staff, int32_t from) {
    int32_t at = from;
    for (const sStepMember &step : TimeSteps(staff))
        if (step.opener && step.opener->GetX() < from && step.member->GetX() >= from)
            at = std::min(at, step.opener->GetX());
    return at;
}

// Moves all the line holds from x `from` on by dx, each staff's from where
// its own steps allow.
void MoveTailsFrom(cStaffBase &line, int32_t from, int32_t dx) {
    const cRectangl total = *line.GetTotalBounds();
    const int64_t right = int64_t(total.Right()) + 1;
    auto tail = [&](cStaffBase &owner, int32_t at) {
        const sBlockRect r = HeldBlockRect(at, total.Top() - 1, right - at + 1, int64_t(total.Height()) + 2);
        tBlock block(new cMusicBlock);
        block->PlaceOverOwnMembers(&owner, r.x, r.y, r.w, r.h);
        block->MoveOrStretch(dx, 0, true);
    };
    const std::vector<cStaffBase *> staffs = StaffsOfSystem(line);
    tail(line, staffs.empty() ? StepOpenerBefore(line, from) : from);
    for (cStaffBase *staff : staffs) tail(*staff, StepOpenerBefore(*staff, from));
}

// How far the bar lines at x `barX` may go right alone: what stands after
// them keeps clear of them, a note, rest or sign as far as the pass opens
// a column after a bar line (its tolerance and a unit), anything else to
// their right.
int64_t RoomAfterBarLines(cStaffBase &line, int32_t barX) {
    int64_t room = std::numeric_limits<int64_t>::max();
    constexpr uint32_t kSigns = kTypeClef | kTypeKey | kTypeTime;
    EachMember(line, [&](cPObjPoint &c) {
        if (c.GetX() <= barX) return;
        const bool column = IsBarLine(&c) || (c.GetTypeFlags(0) & kSigns) || IsTimedMember(AsMusic(&c));
        const int64_t least = column ? int64_t(c.GetSpacingToleranceX()) + 1 : 1;
        room = std::min(room, int64_t(c.GetX()) - barX - least);
    });
    return room;
}

// How far what stands from x `lo` on may go left: a note, rest or sign
// before it stays as far left of it as a time step reaches (a bar line or
// sign its tolerance and a unit), anything else to its left.
int64_t RoomBefore(cStaffBase &line, int32_t lo) {
    int64_t room = std::numeric_limits<int64_t>::max();
    constexpr uint32_t kSigns = kTypeClef | kTypeKey | kTypeTime;
    EachMember(line, [&](cPObjPoint &c) {
        if (c.GetX() >= lo) return;
        const bool sign = IsBarLine(&c) || (c.GetTypeFlags(0) & kSigns);
        const int64_t least = sign ? int64_t(c.GetSpacingToleranceX()) + 1
                              : IsTimedMember(AsMusic(&c)) ? int64_t(c.GetSpacingToleranceX())
                                                           : 1;
        room = std::min(room, int64_t(lo) - c.GetX() - least);
    });
    return room;
}

// Takes `by` units for the bar lines at x `barX` from the room after them
// (they go right alone) or, where that is too little (the line's closing
// bar line at its edge), from the room before the steps that crowd them
// (those steps go left, whole); false where neither has it.
bool MakeRoomBeforeBarLines(cStaffBase &line, int32_t barX, int32_t by) {
    const std::vector<cPObjPoint *> bars = BarLines(line);
    int64_t after = RoomAfterBarLines(line, barX);
    for (cPObjPoint *bar : bars)
        if (bar->GetX() == barX) after = std::min<int64_t>(after, int64_t(line.GetRight()) - bar->GetBounds()->Right());
    if (after >= by) {
        for (cPObjPoint *bar : bars) {
            if (bar->GetX() != barX) continue;
            bar->MoveXY(by, 0);
            if (cPObjOwnBase *owner = bar->FindOwner(0, 0)) {
                owner->SetInsertHint(owner->FindChildIndex(bar));
                bar->ReinsertInOwner();
                owner->SetInsertHint(-1);
            }
        }
        return true;
    }
    // The steps within reach of the bar lines, from their openers on in
    // every staff.
    int32_t lo = barX;
    EachMember(line, [&](cPObjPoint &c) {
        if (c.GetX() < barX && IsTimedMember(AsMusic(&c)) && int64_t(c.GetX()) + c.GetSpacingToleranceX() > barX)
            lo = std::min(lo, c.GetX());
    });
    if (lo == barX) return false;
    for (cStaffBase *staff : StaffsOfLine(line)) lo = std::min(lo, StepOpenerBefore(*staff, lo));
    if (RoomBefore(line, lo) < by) return false;
    MoveTailsFrom(line, lo, -by);
    MoveTailsFrom(line, barX - by, by);
    return true;
}

// Each bar line, with all that follows it, goes right as far as a timed
// member before it needs: a stretch scales the distances, and a pressed
// one may bring a rest within reach of the bar line after it, where a
// click takes the rest for the bar line.
void KeepBarLinesClear(cStaffBase &line) {
    int32_t from = std::numeric_limits<int32_t>::min(), barX = 0, by = 0;
    while (BarLineTooClose(line, from, barX, by)) {
        // Never past the line's end: what goes on from there is the next
        // line's.  A line pressed to its edge has no room there: the bar
        // lines take it from the room the press shrank with the rest
        // around them, rather than leave a note within a time step of
        // them.
        const int32_t right = line.GetTotalBounds()->Right() + 1;
        if (int64_t(right) + by > int64_t(line.GetRight()) + 1) {
            MakeRoomBeforeBarLines(line, barX, by);
            from = barX + 1;
            continue;
        }
        MoveTailsFrom(line, barX, by);
        from = barX + by + 1;
    }
}

// A column of a system: the time steps of its staffs whose openers stood
// within the first one's tolerance, each with how far right of it it stood.
struct sStaffStep {
    cStaffBase *staff;
    cMusicBase *opener;
    uint16_t index;
    int32_t x;
    // Its place in the staffs' order, which keeps steps at one x in it.
    uint32_t order;
};

std::vector<sStaffStep> StepOpeners(const std::vector<std::pair<cStaffBase *, std::vector<sStepMember>>> &steps) {
    std::vector<sStaffStep> openers;
    size_t room = 0;
    for (const auto &step : steps) room += step.second.size();
    openers.reserve(room);
    for (const auto &[each, members] : steps)
        for (const sStepMember &m : members)
            if (!m.opener) openers.push_back({each, m.member, m.index, m.member->GetTimeX(), uint32_t(openers.size())});
    // Sorted by x, and at one x in the order they came: a stable sort
    // would ask for a buffer of its own at every line.
    std::sort(openers.begin(), openers.end(),
              [](const sStaffStep &a, const sStaffStep &b) { return a.x < b.x || (a.x == b.x && a.order < b.order); });
    return openers;
}

// Whether the members, moved by `shift`, keep their places among the
// staff's other children (a tie's or a group's end that stands with them,
// not of their step, would be passed).
bool StaysInPlace(cStaffBase &staff, const std::vector<cPObjPoint *> &moving, int64_t shift) {
    const uint16_t slots = staff.GetChildSlots();
    for (cPObjPoint *m : moving) {
        const int64_t to = int64_t(m->GetX()) + shift;
        const int32_t at = staff.FindChildIndex(m);
        if (at < 0) return false;
        for (int32_t i = at - 1; shift < 0 && i >= 0; --i) {
            cPObjPoint *c = staff.GetChild(uint16_t(i));
            if (!c || std::find(moving.begin(), moving.end(), c) != moving.end()) continue;
            if (c->GetX() > to) return false;
            break;
        }
        for (int32_t i = at + 1; shift > 0 && i < int32_t(slots); ++i) {
            cPObjPoint *c = staff.GetChild(uint16_t(i));
            if (!c || std::find(moving.begin(), moving.end(), c) != moving.end()) continue;
            if (c->GetX() < to) return false;
            break;
        }
    }
    return true;
}

// After a spread, the steps of a column in the other staffs stand as far
// from its first one as they stood before: scaled, a unit between two
// staffs would round to none or two, and the next pass, which keeps what
// stands between a column's staffs, would open the columns after it a
// unit further or nearer.  Their own members go with each.  Only a spread:
// it moves each step within the room the scaling made around it, so none
// comes near a step of its staff before or after it.
void KeepColumnsAcrossStaffs(const std::vector<std::pair<cStaffBase *, std::vector<sStepMember>>> &steps,
                             const std::vector<sStaffStep> &openers) {
    for (size_t first = 0, k = 0; first < openers.size(); first = k) {
        const sStaffStep &lead = openers[first];
        // A step within the first one's tolerance, or within its own of a
        // step of another staff that joined the column.
        for (k = first + 1; k < openers.size(); ++k) {
            const sStaffStep &step = openers[k];
            bool joins = int64_t(step.x) <= int64_t(lead.x) + lead.opener->GetSpacingToleranceX();
            for (size_t j = first + 1; j < k && !joins; ++j)
                joins = openers[j].staff != step.staff &&
                        int64_t(step.x) <= int64_t(openers[j].x) + step.opener->GetSpacingToleranceX();
            if (!joins) break;
        }
        if (!lead.staff->HoldsChildAt(lead.opener, lead.index)) continue;
        for (size_t j = first + 1; j < k; ++j) {
            const sStaffStep &step = openers[j];
            if (!step.staff->HoldsChildAt(step.opener, step.index)) continue;
            const int64_t shift =
                int64_t(lead.opener->GetTimeX()) + (step.x - lead.x) - int64_t(step.opener->GetTimeX());
            if (shift == 0) continue;
            std::vector<cPObjPoint *> moving;
            for (const auto &[each, members] : steps) {
                if (each != step.staff) continue;
                for (const sStepMember &m : members)
                    if ((m.member == step.opener || m.opener == step.opener) && each->HoldsChildAt(m.member, m.index))
                        moving.push_back(AsPoint(m.member));
            }
            if (!StaysInPlace(*step.staff, moving, shift)) continue;
            for (cPObjPoint *m : moving) m->MoveXY(Saturate(shift), 0);
        }
    }
}

// Where a press of the music standing from x `left` to `to` must end for
// every sung word on the line to end by `end` as well: a press moves each
// member's place, not its width, so that a syllable wider than the room to
// the next column would still reach past the edge by the share of its
// width the press took from the line.  Never less than the left edge.
int32_t PressedEndForWords(cStaffBase &line, int32_t left, int32_t to, int32_t end) {
    const int64_t span = int64_t(to) - left;
    if (span <= 0) return end;
    double share = double(int64_t(end) - left) / double(span);
    EachMember(line, [&](cPObjPoint &c) {
        if (c.GetX() <= left || !IsSungWord(c)) return;
        const int64_t width = int64_t(c.GetBounds()->Right()) - c.GetX();
        share = std::min(share, double(int64_t(end) - left - width) / double(int64_t(c.GetX()) - left));
    });
    return Saturate(int64_t(left) + std::max<int64_t>(1, int64_t(std::floor(double(span) * std::max(share, 0.0)))));
}

}  // namespace

bool PressTrailingWordsWithin(cStaffBase &line) {
    // What is no sung word: the music, its bar lines, signs and texts.
    int32_t lastX = std::numeric_limits<int32_t>::min(), musicRight = std::numeric_limits<int32_t>::min();
    EachMember(line, [&](cPObjPoint &c) {
        if (IsSungWord(c)) return;
        lastX = std::max(lastX, c.GetX());
        musicRight = std::max(musicRight, c.GetBounds()->Right());
    });
    const int64_t right = line.GetRight();
    if (lastX == std::numeric_limits<int32_t>::min() || musicRight > right) return false;
    // Each staff's words after all the line's music, in their order.
    std::vector<std::vector<cPObjPoint *>> trailing;
    for (cStaffBase *staff : StaffsOfLine(line)) {
        std::vector<cPObjPoint *> words;
        const uint16_t slots = staff->GetChildSlots();
        for (uint16_t i = 0; i < slots; ++i)
            if (cPObjPoint *c = staff->GetChild(i); c && c->GetX() > lastX && IsSungWord(*c))
                words.push_back(c);
        std::stable_sort(words.begin(), words.end(), [](cPObjPoint *a, cPObjPoint *b) { return a->GetX() < b->GetX(); });
        if (!words.empty()) trailing.push_back(std::move(words));
    }
    if (trailing.empty()) return false;
    // They may start a note head after the music.
    const int64_t roomStart = int64_t(musicRight) + 1 + line.GetHeadWidth();
    for (const std::vector<cPObjPoint *> &words : trailing) {
        if (words.back()->GetBounds()->Right() <= right) continue;
        // Each after the one before by its width and a blank, as the pass
        // spaces them at no gap, the last one its own width.
        std::vector<int64_t> advance;
        int64_t natural = 0;
        for (size_t i = 0; i < words.size(); ++i) {
            const cRectangl box = *words[i]->GetBounds();
            const int64_t width = i + 1 < words.size() ? words[i]->GetSpacingRect()->Width() : box.Right() - words[i]->GetX();
            advance.push_back(width);
            natural += width;
        }
        const int64_t widest = *std::max_element(advance.begin(), advance.end());
        if (roomStart + widest > right) return false;
        // Where they fit they keep their first place or come back as far
        // as it takes; where they do not, each goes over the next by the
        // same share of its width, so that every word's start shows.
        const int64_t start = std::max(roomStart, std::min<int64_t>(words.front()->GetX(), right - natural));
        const int64_t between = natural - advance.back();
        const double share =
            start + natural > right && between > 0 ? double(right - advance.back() - start) / double(between) : 1.0;
        double at = double(start);
        for (size_t i = 0; i < words.size(); ++i) {
            const int64_t x = int64_t(std::floor(at));
            if (x != words[i]->GetX()) words[i]->MoveBy(Saturate(x - words[i]->GetX()), 0);
            at += double(advance[i]) * share;
        }
    }
    int32_t reach = std::numeric_limits<int32_t>::min();
    EachMember(line, [&](cPObjPoint &c) { reach = std::max(reach, c.GetBounds()->Right()); });
    return reach <= right;
}

namespace {

// The music from the first note on spread or pressed to end just before x.
void StretchMusicTo(cStaffBase &staff, int32_t end) {
    std::vector<std::pair<cStaffBase *, std::vector<sStepMember>>> steps;
    for (cStaffBase *each : StaffsOfLine(staff)) steps.emplace_back(each, TimeSteps(*each));
    // The music's span is measured once: reading the steps moves nothing.
    int32_t from = 0, to = 0;
    cRectangl total;
    const bool music = MusicSpan(staff, from, to, &total);
    const bool spread = steps.size() > 1 && music && end > to;
    const std::vector<sStaffStep> openers = spread ? StepOpeners(steps) : std::vector<sStaffStep>{};
    if (music) StretchMusicOnly(staff, end, from, to, total);
    if (spread) KeepColumnsAcrossStaffs(steps, openers);
    for (const auto &[each, members] : steps) KeepTimeSteps(*each, members);
    KeepBarLinesClear(staff);
}

// The stretch itself, every distance scaled, of the music whose span
// MusicSpan measured.
void StretchMusicOnly(cStaffBase &staff, int32_t end, int32_t from, int32_t to, const cRectangl &total) {
    if (end <= from + 1 || end == to) return;
    if (end < to) end = PressedEndForWords(staff, from + 1, to, end);
    // What stands before the first note (a time signature, a clef) stays:
    // the first note keeps its distance from it, and the rest is spread or
    // pressed from there.  The block starts at the first note's column, so
    // that nothing of that column moves: its members, however far each
    // reaches left (a tie's stub from the line before, an accidental), stay
    // one column.
    sBlockRect r = HeldBlockRect(from + 1, total.Top() - 1, int64_t(to) - from, int64_t(total.Height()) + 2);
    // A spread first gives the first notes room after the signs, out of
    // what it adds: the music moves right by that and is spread over the
    // rest, never pressed for it.
    const int32_t room = end > to ? int32_t(std::min<int64_t>(RoomWanted(staff), int64_t(end) - to)) : 0;
    // Always a stretch, whatever mode the user left on: a move would carry
    // the whole line to the right edge instead, leaving the first notes far
    // from the time signature and no room at the end for the measures of
    // the next line.
    // The room is given in the same pass: the music moves as it spreads.
    r.w = MoveOwnerByOwner(staff, r, end - room - (r.x + r.w - 1), false, room);
    r.x += room;
    // The stretch spreads each member's distance from the block's left edge,
    // the first note's unit as well: the music goes back by what that grew.
    if (int32_t first = 0; FirstMusicX(staff, first) && first != from + 1 + room)
        MoveOwnerByOwner(staff, r, from + 1 + room - first, true);
}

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

// The share of the line before's average distance between columns under
// which the last line is spread to that distance: a little narrower
// stands as the pass spaced it.
constexpr double kCrampedMean = 0.8;

// How far apart the line's columns of notes stand on average, over its
// staffs: notes within a note's tolerance of a column's first stand in that
// column.  0 for fewer than two columns.
double ColumnMean(cStaffBase &line) {
    std::vector<std::pair<int32_t, int32_t>> timed;
    EachMember(line, [&timed](cPObjPoint &c) {
        if (cMusicBase *music = AsMusic(&c); IsTimedMember(music)) timed.emplace_back(c.GetX(), music->GetSpacingToleranceX());
    });
    std::sort(timed.begin(), timed.end());
    size_t columns = 0;
    int64_t first = 0, opened = 0, reach = 0;
    for (const auto &[at, tolerance] : timed) {
        if (columns > 0 && at < reach) continue;
        if (columns++ == 0) first = at;
        opened = at;
        reach = int64_t(at) + tolerance;
    }
    return columns < 2 ? 0 : double(opened - first) / double(columns - 1);
}

// Each staff's step openers of the line, in its order, the staffs in
// the order of the system (a lone staff alone).
std::vector<std::vector<cMusicBase *>> StepOpenersByStaff(cStaffBase &line) {
    std::vector<std::vector<cMusicBase *>> staffs;
    for (cStaffBase *staff : StaffsOfLine(line)) {
        std::vector<cMusicBase *> openers;
        for (const sStepMember &step : TimeSteps(*staff))
            if (!step.opener) openers.push_back(step.member);
        staffs.push_back(std::move(openers));
    }
    return staffs;
}

// How close two steps of one value (each staff's class of note, rest or
// chord) follow each other at the least in each staff of the line.
using tValueSteps = std::map<std::pair<size_t, int16_t>, int64_t>;
tValueSteps LeastValueSteps(cStaffBase &line) {
    tValueSteps least;
    const std::vector<std::vector<cMusicBase *>> staffs = StepOpenersByStaff(line);
    for (size_t k = 0; k < staffs.size(); ++k)
        for (size_t i = 1; i < staffs[k].size(); ++i) {
            if (staffs[k][i]->GetTypeId() != staffs[k][i - 1]->GetTypeId()) continue;
            const int64_t step = int64_t(staffs[k][i]->GetTimeX()) - staffs[k][i - 1]->GetTimeX();
            const auto key = std::make_pair(k, staffs[k][i]->GetTypeId());
            const auto found = least.find(key);
            least[key] = found == least.end() ? step : std::min(found->second, step);
        }
    return least;
}

// The x of the first column of the line (over its staffs) after the one
// that holds x `at`: columns as ColumnMean makes them.  False for none.
bool NextColumnX(cStaffBase &line, int32_t at, int32_t &next) {
    std::vector<std::pair<int32_t, int32_t>> timed;
    EachMember(line, [&timed](cPObjPoint &c) {
        if (cMusicBase *music = AsMusic(&c); IsTimedMember(music)) timed.emplace_back(c.GetX(), music->GetSpacingToleranceX());
    });
    std::sort(timed.begin(), timed.end());
    int64_t reach = std::numeric_limits<int64_t>::min();
    for (const auto &[x, tolerance] : timed) {
        if (x < reach) continue;
        if (x > at) {
            next = x;
            return true;
        }
        reach = int64_t(x) + tolerance;
    }
    return false;
}

// The last line's notes of each value at least as far apart in each staff
// as the closest two of that value on the full line before: the line is
// spread as a whole like that one, but a column the pass opened close
// after a lone note (a bass note typed between a bar line and the treble's
// next note) keeps the two notes of the staff far closer than that line's
// spread left any.  The room goes in before the column after the first
// note, out of what the line has left before its edge.
void KeepValuesApartLike(cStaffBase &line, cStaffBase &full) {
    if (StaffsOfLine(line).size() != StaffsOfLine(full).size()) return;
    const tValueSteps wanted = LeastValueSteps(full);
    // One widening a turn, from the left, read again from the line as the
    // one before left it; never more turns than the line has steps.
    size_t turns = 0;
    for (const auto &openers : StepOpenersByStaff(line)) turns += openers.size();
    for (bool widened = !wanted.empty(); widened && turns-- > 0;) {
        widened = false;
        const std::vector<std::vector<cMusicBase *>> staffs = StepOpenersByStaff(line);
        const int64_t room = int64_t(line.GetRight()) - (int64_t(line.GetTotalBounds()->Right()) + 1);
        for (size_t k = 0; k < staffs.size() && !widened && room > 0; ++k)
            for (size_t i = 1; i < staffs[k].size() && !widened; ++i) {
                cMusicBase *before = staffs[k][i - 1], *after = staffs[k][i];
                const auto found = wanted.find(std::make_pair(k, after->GetTypeId()));
                if (before->GetTypeId() != after->GetTypeId() || found == wanted.end()) continue;
                const int64_t missing = found->second - (int64_t(after->GetTimeX()) - before->GetTimeX());
                int32_t from = 0;
                if (missing <= 0 || !NextColumnX(line, before->GetX(), from) || from > after->GetX()) continue;
                MoveTailsFrom(line, from, int32_t(std::min(missing, room)));
                widened = true;
            }
    }
}

// The x of the line's last member that is no bar line, over its staffs.
int32_t LastMemberX(cStaffBase &line) {
    int32_t last = std::numeric_limits<int32_t>::min();
    EachMember(line, [&last](cPObjPoint &c) {
        if (!IsBarLine(&c)) last = std::max(last, c.GetX());
    });
    return last;
}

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

}  // namespace staff_reflow

using namespace staff_reflow;

tStatus cStaffBase::PullBackToPrevious(bool arrangeThis, bool force) {
    cStaffBase *previous = PrevOfKind();
    if (!previous) return kFailed;
    return PullBackAndArrange(*this, *previous, kFailed, arrangeThis, force);
}

void cStaffBase::SpreadLike(cStaffBase *full) {
    int32_t from = 0, to = 0;
    if (!MusicSpan(*this, from, to)) return;
    double wide = double(to);
    int32_t fullFrom = 0, fullTo = 0;
    // Only a line the measures fill sets the measure.
    const bool fills = full && MusicSpan(*full, fullFrom, fullTo) &&
                       int64_t(fullTo) >= int64_t(full->GetRight()) - 2 * full->GetHeadWidth();
    if (fills) {
        const double fullStep = ColumnStep(*full), step = ColumnStep(*this);
        if (fullStep > 0 && step > 0 && step < fullStep) wide = double(from) + double(int64_t(to) - from) * (fullStep / step);
        // Where short notes crowd both lines' usual steps alike (a chord's
        // heads, notes a few units apart), the columns themselves may
        // still stand far closer than on the line before: the last line
        // then goes as far apart as that one, column for column.
        const double fullMean = ColumnMean(*full), mean = ColumnMean(*this);
        if (mean > 0 && mean < kCrampedMean * fullMean)
            wide = std::max(wide, double(from) + double(int64_t(to) - from) * (fullMean / mean));
    }
    const int32_t end = int32_t(std::min<double>(wide + double(RoomWanted(*this)), double(GetRight())));
    if (end > to) StretchMusicTo(*this, end);
    if (fills) KeepValuesApartLike(*this, *full);
}

void cStaffBase::KeepBarMarksWithinEdge() {
    for (cPObjPoint *bar : BarLines(*this))
        if (auto *base = RememberedCast<BaseBar>(bar))
            if (auto *holder = RememberedCast<cStaffBase>(bar->FindOwner(0, 0))) base->KeepMarksLeftOf(holder->GetRight());
}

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
    std::vector<cPObjPoint *> closing = ClosingBarLines(*this, right, shift);
    // A system measures its own bar lines by their x, so a spread takes a
    // wide one (a repeat's) past the edge by its width.  Going back by that
    // it may pass the last notes before it, which the page would then read
    // after it (a left repeat would replay them): the music is pressed by
    // as much instead, and the bar line stands after it at the edge.
    if (shift < 0 && !closing.empty() && int64_t(closing.front()->GetX()) + shift <= LastMemberX(*this)) {
        StretchMusicTo(*this, Saturate(int64_t(right) - 1 + shift));
        closing = ClosingBarLines(*this, right, shift);
    }
    for (cPObjPoint *bar : closing) bar->MoveXY(int32_t(shift), 0);
    return 0;
}
