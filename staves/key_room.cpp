// Room for key signatures that a transposition widens.
#include "staves/key_room.h"

#include <algorithm>
#include <limits>
#include <map>

#include "document/block_mark.h"
#include "staves/staff.h"
#include "staves/staff_reflow_shared.h"

namespace {

constexpr uint32_t kSigns = kTypeClef | kTypeKey | kTypeTime | kTypeBar;

// What sounds or stands in the music: not the signs of a staff.
bool IsMusicMember(cPObjPoint &c) { return !(c.GetTypeFlags(0) & kSigns); }

// The right edge of the staff's key signature standing at x; x itself when
// none stands there any more (the transposed key repeated the one in force).
int32_t KeyRightAt(cStaffBase &staff, int32_t x) {
    for (uint16_t i = 0; i < staff.GetChildSlots(); ++i)
        if (cPObjPoint *c = staff.GetChild(i); c && (c->GetTypeFlags(0) & kTypeKey) && c->GetX() == x)
            return c->GetRight();
    return x;
}

// How far the staff's music after x reaches left over `right`, the right
// edge of the key standing at x: a note's new look (an accidental, a ledger
// line at its new pitch) may reach further left than the old one did.
int32_t ReachOverKey(cStaffBase &staff, int32_t x, int32_t right) {
    int32_t left = std::numeric_limits<int32_t>::max();
    for (uint16_t i = 0; i < staff.GetChildSlots(); ++i)
        if (cPObjPoint *c = staff.GetChild(i); c && c->GetX() > x && IsMusicMember(*c))
            left = std::min(left, c->GetBounds()->Left());
    return int32_t(std::clamp<int64_t>(int64_t(right) + 1 - left, 0, std::numeric_limits<int32_t>::max()));
}

// How far the music of the staffs of a line reaches over their headers as
// drawn, each staff's apart.
std::vector<int32_t> ReachesOverHeaders(const std::vector<cStaffBase *> &staffs) {
    std::vector<int32_t> reaches;
    for (cStaffBase *s : staffs)
        reaches.push_back(s->ReachOverHeaders(cStaffBase::eHeaderEnd::kDrawn, 0, IsMusicMember));
    return reaches;
}

// Moves what the block covers right by dx; the block goes.
void MoveAndDrop(cPObjBlockMark *block, int32_t dx) {
    block->MoveBlock(dx, 0, kEditMove);
    delete block->Detach(1);
}

// Moves what stands on the line from x on right by dx.
void MoveRightFrom(cStaffBase &line, int32_t x, int32_t dx) {
    const int32_t right = line.GetTotalBounds()->Right() + 1;
    if (right >= x) MoveAndDrop(line.NewBlockOverRange(x, right), dx);
}

}  // namespace

cKeyRoom::cKeyRoom(cStaffBase &staff) {
    cPObjOwnBase *holder = staff.FindOwner(0, 0);
    if (holder && holder->GetTypeId() == kBraceClassId) return;
    line = &staff;
    staffs = staff_reflow::StaffsOfLine(staff);
    reaches = ReachesOverHeaders(staffs);
    for (cStaffBase *s : staffs) {
        contentLefts.push_back(s->GetContentLeft());
        for (uint16_t i = 0; i < s->GetChildSlots(); ++i)
            if (cPObjPoint *c = s->GetChild(i); c && (c->GetTypeFlags(0) & kTypeKey))
                keys.push_back({s, c->GetX(), c->GetRight()});
    }
}

void cKeyRoom::Make() {
    if (!line) return;
    // How far the music after each place moves: the most any key there
    // grew, or the most the music after it now reaches over it.
    std::map<int32_t, int32_t> grown;
    for (const sKeyEnd &key : keys) {
        const int32_t right = KeyRightAt(*key.staff, key.x);
        if (right == key.x) continue;
        const int32_t by = std::max(right - key.right, ReachOverKey(*key.staff, key.x, right));
        if (by > 0) grown[key.x] = std::max(grown[key.x], by);
    }
    // From the right: a move leaves the places left of it where they were.
    for (auto at = grown.rbegin(); at != grown.rend(); ++at) MoveRightFrom(*line, at->first + 1, at->second);
    // The line's start: as far as any staff's header grew, or its music
    // now reaches further over its header than it did.
    const std::vector<int32_t> now = ReachesOverHeaders(staffs);
    int32_t start = 0;
    for (size_t i = 0; i < staffs.size(); ++i)
        start = std::max({start, staffs[i]->GetContentLeft() - contentLefts[i], now[i] - reaches[i]});
    if (start > 0) line->MoveAllRight(start);
}
