// What the files of the measure reflow share: the blocks music moves in,
// the walks over a line's members, the plan of where a line or system is
// cut, and the signs a line starts with.  Internal to staves/: the reflow's
// planning (staff_reflow_plan.cpp), the moving of overflow onto the next
// or a new line (staff_reflow_overflow.cpp), the joining back and the
// spreading of a line (staff_reflow_join.cpp), and a line's turn in a
// spacing pass (staff_reflow.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "document/block_mark.h"
#include "document/music_state.h"
#include "foundation/remembered_cast.h"
#include "notation/bar_lines.h"
#include "notation/two_ended.h"
#include "staves/staff.h"

namespace staff_reflow {

// ---- Blocks the reflow moves music in ------------------------------------------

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
sBlockRect HeldBlockRect(int32_t px, int32_t py, int64_t w, int64_t h);

// A block of the reflow's own, the user's edit mode left as it is.
cPObjBlockMark *OpenBlock(cPObjOwnBase *in, int32_t px, int32_t py, int64_t w, int64_t h);

// Cuts what block `from` covers and pastes it at block `to`.  A pasted
// group is placed before its links join it again: what it works out from
// its members (a tuplet's ratio) is worked out once they are all there.
void CutAndPaste(cPObjBlockMark *from, cPObjBlockMark *to);

// The ties of the line whose other note now stands on another line (a
// move parted them at the line's end) draw the stubs of a tie across
// staffs instead of the arc they had over one line, which would run past
// the line's end.
void PartTiesLeavingLine(cStaffBase &line);

// ---- Walks over a line's members -----------------------------------------------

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

// The bar lines of a staff, or of a system and its staffs, by x.
std::vector<cPObjPoint *> BarLines(cStaffBase &staff);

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

// The left edge of the staff's leftmost member; false without members.
bool ContentLeft(cStaffBase &staff, int32_t &left);

// The least x of the staff's members; false without members.
bool LeftmostX(cStaffBase &staff, int32_t &leftmost);

// Whether a member of the line (of any of its staffs) at x `from` or after
// is music: a note, rest or chord.  Texts, bar lines and signs alone are
// none: a line given them alone would hold no music.
bool HoldsMusicFrom(cStaffBase &line, int32_t from);

// Whether the member is a sung word: a text that takes the room it is
// wide in the spacing (a syllable), not one that lets the music run on
// under it (a title, a line of text, a fixed mark).
bool IsSungWord(cPObjPoint &c);

// Whether the members of the line at x `from` or after hold a sung word
// and no note, rest or chord.
bool HoldsWordsWithoutMusicFrom(cStaffBase &line, int32_t from);

// Whether every member of the line is a sung word, and it holds one at
// least: moved anywhere, they change nothing the score plays.
bool HoldsWordsOnly(cStaffBase &line);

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
bool FirstMusicX(cStaffBase &staff, int32_t &first);

// The distinct x of the owner's members, the staffs and block marks aside,
// in order.
std::vector<int32_t> MemberXs(cPObjOwnBase &owner);

// The staffs of a system, in their order.
std::vector<cStaffBase *> StaffsOfSystem(cStaffBase &system);

// The staffs a line is made of: a system's, or the staff itself.
std::vector<cStaffBase *> StaffsOfLine(cStaffBase &line);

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

// The time steps of a staff as the walk hears them: each timed member
// (one that takes time, no text) either opens a step, standing its
// tolerance or more right of the step before, or sounds with the step that
// is open, at its distance from the step's opener.
struct sStepMember {
    cMusicBase *member;
    cMusicBase *opener;  // the step it sounds with; null for an opener
    cMusicBase *before;  // for an opener, the opener of the step before
    int32_t offset;      // for one that sounds with a step, its distance from the opener
    // Where the member and the opener before stood among the staff's
    // children (for HoldsChildAt).
    uint16_t index = 0, beforeIndex = 0;
};

bool IsTimedMember(cMusicBase *music);

std::vector<sStepMember> TimeSteps(cStaffBase &staff);

// ---- Where a line or system is cut ---------------------------------------------

// The x spans of the groups among the staff's members (and those of its
// staffs) that a line must hold whole: all but ties, which go on into the
// next line.  A span runs over the begin and every link on the line: a
// beam in a system may join notes of two of its staffs, and a link may be
// held by a note's holder (an accidental, a dot).
std::vector<std::pair<int32_t, int32_t>> WholeGroups(cStaffBase &staff);

// A place to part the staff's members at (those from x on go): moved back
// to the begin of a group it would split.  Each step moves it left, so
// that it settles after as many steps as there are groups.
int32_t CutBefore(const std::vector<std::pair<int32_t, int32_t>> &groups, int32_t x);

// Whether parting the system at x leaves one of its staffs with music
// before x and none after: its last note may sound on past x, and the next
// line, whose staffs start together after the longest of them, would start
// the other staffs' music later than written.  A staff of its own, a
// system parted at a bar line, or one whose music all goes one way, plays
// on in time.
bool PartsASoundingStaff(cStaffBase &system, int32_t x);

// Whether two lines hold the same parts staff by staff (name, channel and
// programme): the music of a staff moves only into a staff of its part,
// where it keeps its sound.
bool SameParts(cStaffBase &a, cStaffBase &b);

// Whether the music of the line from x `from` to `to`, joined to the end of
// the previous line, starts when it started: a line starts when the longest
// staff before it has ended, so each staff that takes music must reach that
// end itself (an empty one would play it from the previous line's start).
// A staff of its own goes on from its own end.
bool JoinsInTime(cStaffBase &previous, cStaffBase &line, int32_t from, int32_t to);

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
bool ReplayMayLeaveApart(cStaffBase &system, int32_t x);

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

// Plans the cut before x; false where a staff has a note sounding across
// the bar line's time, or its music before that time reaches past the
// system's next bar line, or the staffs of `together` (the system the music
// leaves from its end or joins at its end) do not end at one time.  A cut
// at no bar line, at a bar line every staff holds, in a staff of its own or
// outside a score is taken as it is.
bool PlanSystemCut(cStaffBase &system, int32_t x, sSystemCut &plan, cStaffBase *together);

// How many bar lines, from the one first chosen back, are tried for a cut
// in time: each try walks the staffs, and a note sounding across more bar
// lines than these in a row is no music a line parts in.
constexpr int kCutTries = 16;

// Moves the later members of each staff right of the cut.
void ShiftStaffTails(const sSystemCut &plan);

// ---- The signs a line starts with ----------------------------------------------

// The clef, key and time signature in force where the staff ends.
struct sSigns {
    int16_t clef = 0, key = 0;
    uint16_t timeWord = 0;
};
// The same in force where a walk along the staff reaches x.
sSigns SignsAt(cStaffBase &staff, int32_t px);

// The clefs, keys and time signatures a staff's music from x `from` to `to`
// starts with (those before its first other member) that only say again
// what `inForce` says: joined onto the end of a line in which they are in
// force, they would stand in the middle of it and change nothing.  One that
// changes the clef, key or meter is music and is no restatement; nor is a
// time signature that sets a tempo.
std::vector<cPObjPoint *> RestatedSigns(cStaffBase &staff, int32_t from, int32_t to, sSigns inForce);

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

// A line whose music now goes on from where that of `before` ends starts,
// staff by staff, in the clef, key and time in force at that end, as a line
// made to continue it does: its start shows them, and its walks read its
// music in them.  What stands on the line moves right by as much as its
// start grew, clear of a wider clef or key; answers by how much.
int32_t ContinueStartOf(cStaffBase &before, cStaffBase &line);

// ---- Joining back ----------------------------------------------------------------

// The first measures of the staff go back to the end of the previous one as
// far as there is room (forced: at least the first).  The clefs, keys and
// time signatures they start with that only say again what is in force at
// the end of the previous one go, and the staff starts in what is in force
// where its music now goes on.
// A re-spacing pass at `gapX` puts the first column of the music joined
// where it opens a column after the previous line's last, as it spaces the
// measures inside a line; a bar line the user dragged (gapX kFailed) puts
// it two note heads after.
tStatus PullBackInto(cStaffBase &staff, cStaffBase &previous, bool arrangeThis, bool force, int32_t gapX);

// A line of words alone (syllables pasted past the music onto a line made
// for them, or left there) goes whole to the end of the previous line,
// after its last column as a pass at `gapX` opens one, however little
// room is left there: the previous line then gives on what no longer
// fits, music with the words.  kFailed where the lines hold other parts
// or the line holds more than words.
tStatus JoinWordsInto(cStaffBase &line, cStaffBase &previous, int32_t gapX);

// The words that stand after all else on the line (syllables past its last
// note) pressed together to end at its right edge, the music left as it
// is: true where the line then ends within its edge.  False where the
// music itself reaches past it, or the widest of those words does not fit
// after the music: the whole line is pressed then.
bool PressTrailingWordsWithin(cStaffBase &line);

}  // namespace staff_reflow
