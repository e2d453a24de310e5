// Room for key signatures that a transposition widens.
#include "staves/key_room.h"

#include <algorithm>
#include <map>

#include "document/block_mark.h"
#include "staves/staff.h"

namespace {

bool IsStaffMember(cPObjPoint *c) { return c && c->GetTypeId() == kStaffClassId; }

// The staffs a line is made of: a system's, or the staff itself.
std::vector<cStaffBase *> StaffsOf(cStaffBase &line) {
    std::vector<cStaffBase *> staffs;
    if (line.GetTypeId() == kStaffClassId) {
        staffs.push_back(&line);
        return staffs;
    }
    for (uint16_t i = 0; i < line.GetChildSlots(); ++i)
        if (cPObjPoint *c = line.GetChild(i); IsStaffMember(c))
            if (auto *staff = dynamic_cast<cStaffBase *>(c)) staffs.push_back(staff);
    return staffs;
}

// The right edge of the staff's key signature standing at x; x itself when
// none stands there any more (the transposed key repeated the one in force).
int32_t KeyRightAt(cStaffBase &staff, int32_t x) {
    for (uint16_t i = 0; i < staff.GetChildSlots(); ++i)
        if (cPObjPoint *c = staff.GetChild(i); c && (c->GetTypeFlags(0) & kTypeKey) && c->GetX() == x)
            return c->GetRight();
    return x;
}

// Moves what the block covers right by dx; the block goes.
void MoveAndDrop(cPObjBlockMark *block, int32_t dx) {
    block->MoveBlock(dx, 0, 2);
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
    staffs = StaffsOf(staff);
    for (cStaffBase *s : staffs) {
        contentLefts.push_back(s->GetContentLeft());
        for (uint16_t i = 0; i < s->GetChildSlots(); ++i)
            if (cPObjPoint *c = s->GetChild(i); c && (c->GetTypeFlags(0) & kTypeKey))
                keys.push_back({s, c->GetX(), c->GetRight()});
    }
}

void cKeyRoom::Make() {
    if (!line) return;
    // How far the music after each place moves: the most any key there grew.
    std::map<int32_t, int32_t> grown;
    for (const sKeyEnd &key : keys) {
        const int32_t by = KeyRightAt(*key.staff, key.x) - key.right;
        if (by > 0) grown[key.x] = std::max(grown[key.x], by);
    }
    // From the right: a move leaves the places left of it where they were.
    for (auto at = grown.rbegin(); at != grown.rend(); ++at) MoveRightFrom(*line, at->first + 1, at->second);
    int32_t start = 0;
    for (size_t i = 0; i < staffs.size(); ++i) start = std::max(start, staffs[i]->GetContentLeft() - contentLefts[i]);
    if (start > 0 && line->FindLastOfKind(0, 0)) MoveAndDrop(line->NewBlockOverStaff(), start);
}
