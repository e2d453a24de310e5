// The staff's running context: its start signs, then each member up to an x
// in order, with the brace's bar lines in between.  A walk that meets the
// staff's symbols left to right (the beam builder) keeps marks of where the
// context stood, so that each symbol goes on from the last mark that still
// holds instead of running the staff from its start again.
#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "midi/music_track.h"
#include "staves/staff.h"

// Where a walk over the children stands: the next child to lay out and all
// that laying out the children before it left behind.
struct StaffObject::sContextPoint {
    uint16_t index = 0;
    // The child before the index, to see that no child was put in or taken
    // out before it since.
    cPObjPoint *before = nullptr;
    // The rightmost x among the children walked and everything they hold:
    // a change there or further right undoes the point.
    int32_t reach = INT32_MIN;
    // x of the last child laid out, for the bar line after it.
    int32_t lastX = INT32_MIN;
    cPObjPoint *pendingBar = nullptr;
    sMusicState state;
    cPlayDuration ends;
    bool hasEnds = false;
    int16_t defaultClef = 0;
    int16_t defaultKey = 0;
    uint16_t defaultTime = 0;
};

class StaffObject::cContextMarks : public cContextTrail {
public:
    explicit cContextMarks(StaffObject *staff) : staff(staff) {}

    void ForgetFrom(int32_t x) override {
        // The staff's start holds whatever changed.
        while (points.size() > 1 && points.back().reach >= x) points.pop_back();
    }

    // Takes the running context as it stands into the point and keeps it,
    // unless a point at that index is kept already.
    void Keep(sContextPoint &point) {
        if (!points.empty() && points.back().index >= point.index) return;
        point.pendingBar = gPendingBar;
        point.state = gMusicState;
        cPlayDuration *ends = staff->FindPendingEnds();
        point.hasEnds = ends != nullptr;
        if (ends) point.ends = *ends;
        point.defaultClef = gStaffDefaultClef;
        point.defaultKey = gStaffDefaultKey;
        point.defaultTime = gStaffDefaultTime;
        points.push_back(point);
    }

    // Puts the running context back as it stood at the last point that holds
    // for a walk up to the limit, and answers that point.  Null when the
    // children changed before it in a way no one told (start afresh).
    const sContextPoint *Resume(int32_t limitX) {
        ForgetFrom(limitX);
        const sContextPoint &point = points.back();
        if (point.index > 0 && (point.index > staff->GetChildSlots() || staff->GetChild(point.index - 1) != point.before))
            return nullptr;
        gPendingBar = point.pendingBar;
        // No bar line was left when the point was kept, but the system may
        // have got more since (a walk that writes measure after measure):
        // the first of them right of the point is the next to meet.
        if (!gPendingBar && staff->owner && (staff->owner->GetTypeFlags(0) & kTypeStaff)) {
            cPObjPoint *bar = staff->owner->FirstChildOfKind(0, kTypeBar);
            while (bar && bar->GetX() < point.lastX) bar = bar->NextSibling(bar, 0, kTypeBar, 0);
            gPendingBar = bar;
        }
        gMusicState = point.state;
        if (cPlayDuration *ends = staff->FindPendingEnds(); ends && point.hasEnds) *ends = point.ends;
        gStaffDefaultClef = point.defaultClef;
        gStaffDefaultKey = point.defaultKey;
        gStaffDefaultTime = point.defaultTime;
        return &point;
    }

    StaffObject *const staff;

private:
    std::vector<sContextPoint> points;
};

namespace {

// The rightmost x of everything an owner holds, at any depth, by place and
// by time.
int32_t ReachOfMembers(cPObjPoint *obj) {
    // Asked of every member a walk passes: the owner's own answer, not a
    // cast down the class tree.
    int32_t reach = INT32_MIN;
    if (!obj || !obj->IsOwner()) return reach;
    auto *owner = static_cast<cPObjOwnBase *>(obj);
    const uint16_t slots = owner->GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i) {
        cPObjPoint *c = owner->GetChild(i);
        if (!c) continue;
        reach = std::max({reach, c->GetX(), c->GetTimeX(), ReachOfMembers(c)});
    }
    return reach;
}

}  // namespace

void StaffObject::StartContext(int32_t flags, bool timed) {
    const bool all = flags == -1;
    // Only the running context: the clef and key new staffs take change
    // when the user chooses one, never because a walk looked along a staff
    // (a bar line dragged, a staff measured or drawn).
    if (all || (flags & kTypeClef)) SetRunningClef(clef);
    if (all || (flags & kTypeKey)) SetRunningKey(key);
    if (all || (flags & kTypeTime)) {
        SetRunningTimeWord(timeWord);
        gStaffDefaultTime = timeWord;
    }
    gMusicState.accidentals.Clear();
    // The bar lines of a system are the brace's.
    const bool inSystem = owner && (owner->GetTypeFlags(0) & kTypeStaff) != 0;
    gPendingBar = inSystem ? owner->FirstChildOfKind(0, kTypeBar) : nullptr;
    if (timed) {
        // The first step at the staff's own left edge, as the export walk
        // starts it.
        SetLastX(x);
        SetCurrentTime(0, 0);
        gMusicState.SetMeasureStart(0);
        gMusicState.SetMarkTime(0);
    }
}

void StaffObject::WalkContext(sContextPoint &point, int32_t limitX, int32_t flags, uint8_t advance,
                              cContextMarks *marks) {
    const bool all = flags == -1;
    const uint16_t slots = GetChildSlots();
    for (; point.index < slots; ++point.index) {
        cPObjPoint *child = GetChild(point.index);
        if (!child) {
            point.before = nullptr;
            continue;
        }
        if (child->GetX() >= limitX) break;
        // A point before every member: a change in the staff forgets only
        // the points at and after it, and the next walk goes on from the
        // member before the change, not from the staff's start.  A member
        // whose own members reach the limit lays out only those left of it:
        // a further walk must lay it out again, so no point is kept after it
        // in this walk.
        const int32_t reach = ReachOfMembers(child);
        if (marks) {
            marks->Keep(point);
            if (reach >= limitX) marks = nullptr;
        }
        // At most one bar line of the brace before each member.
        if (gPendingBar && gPendingBar->GetX() < child->GetX()) {
            gPendingBar->LayoutTime(this, gPendingBar->GetX(), advance);
            gPendingBar = gPendingBar->NextSibling(gPendingBar, 0, kTypeBar, 0);
        }
        if (all || (child->GetTypeFlags(0) & uint32_t(flags))) {
            child->LayoutTime(this, limitX, advance);
            point.lastX = child->GetX();
        }
        point.before = child;
        point.reach = std::max({point.reach, child->GetX(), child->GetTimeX(), reach});
    }
    if (marks) marks->Keep(point);
}

void StaffObject::FinishContext(const sContextPoint &point, int32_t limitX, uint8_t advance) {
    if (gPendingBar && gPendingBar->GetX() >= point.lastX && gPendingBar->GetX() < limitX)
        gPendingBar->LayoutTime(this, gPendingBar->GetX(), advance);
}

void StaffObject::RunContext(int32_t limitX, int32_t flags, sCommandPrm *record) {
    cPObjPoint *const savedBar = gPendingBar;
    const uint8_t advance = record ? 1 : 0;
    StartContext(flags, record != nullptr);
    sContextPoint point;
    WalkContext(point, limitX, flags, advance, nullptr);
    FinishContext(point, limitX, advance);
    gPendingBar = savedBar;
}

void StaffObject::RunContextOnward(cContextTrailSlot &slot, int32_t limitX, sCommandPrm *record) {
    cPObjPoint *const savedBar = gPendingBar;
    const uint8_t advance = record ? 1 : 0;
    auto *marks = dynamic_cast<cContextMarks *>(slot.trail.get());
    const sContextPoint *from = marks && marks->staff == this ? marks->Resume(limitX) : nullptr;
    if (!from) {
        slot.trail = std::make_unique<cContextMarks>(this);
        marks = static_cast<cContextMarks *>(slot.trail.get());
        StartContext(-1, record != nullptr);
        sContextPoint start;
        marks->Keep(start);
        from = marks->Resume(limitX);
    }
    sContextPoint point = *from;
    WalkContext(point, limitX, -1, advance, marks);
    FinishContext(point, limitX, advance);
    gPendingBar = savedBar;
}
