// How the staffs of a system stand one under another, measured from what
// each draws: its lines across its width, its header (clef, key and part
// name, left of its music), every member and what stands loose in the
// system after it.  A test of the staves box holds the pass to it: no staff
// over what the staff above draws, and a system whose staffs, closed up as
// far as what they draw allows, would fit a page stands on one page.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "notation/symbol_classes.h"
#include "staves/staff.h"

namespace test {

// A system's visible staffs in order, each with the boxes it draws.
struct sDrawnStaff {
    cStaffBase *staff = nullptr;
    std::vector<cRectangl> boxes;
};

inline std::vector<sDrawnStaff> DrawnStaffs(cMObjBrace &system) {
    std::vector<sDrawnStaff> staffs;
    for (uint16_t i = 0; i < system.GetChildSlots(); ++i) {
        cPObjPoint *c = system.GetChild(i);
        if (!c || !c->IsVisible()) continue;
        auto *staff = dynamic_cast<cStaffBase *>(c);
        if (!staff) {
            // Loose in the system: it belongs with the staff before it.
            if (!(c->GetTypeFlags(0) & kTypeBar) && !staffs.empty()) staffs.back().boxes.push_back(*c->GetBounds());
            continue;
        }
        sDrawnStaff drawn{staff, {}};
        const cRectangl own = staff->OwnBox();
        const int32_t top = staff->GetTopLineY(), bottom = staff->GetBottomLineY();
        drawn.boxes.emplace_back(staff->GetContentLeft(), top, std::max(1, staff->GetRight() - staff->GetContentLeft() + 1),
                                 std::max(1, bottom - top + 1));
        const int32_t contentLeft = std::max(own.Left(), staff->GetContentLeft());
        drawn.boxes.emplace_back(own.Left(), own.Top(), std::max(1, contentLeft - own.Left()), own.Height());
        drawn.boxes.push_back(staff->PartNameRect());
        for (uint16_t k = 0; k < staff->GetChildSlots(); ++k)
            if (cPObjPoint *m = staff->GetChild(k); m && m->IsVisible()) drawn.boxes.push_back(*m->GetBounds());
        staffs.push_back(std::move(drawn));
    }
    for (sDrawnStaff &s : staffs)
        s.boxes.erase(std::remove_if(s.boxes.begin(), s.boxes.end(), [](const cRectangl &b) { return b.IsEmpty(); }),
                      s.boxes.end());
    return staffs;
}

inline bool SideBySide(const cRectangl &a, const cRectangl &b) { return a.Left() <= b.Right() && b.Left() <= a.Right(); }

// Where a staff of the system stands over what a staff above it draws:
// empty for nowhere.  The first box found over another is told for each
// staff.
inline std::string StaffsOverOthers(cMObjBrace &system) {
    const std::vector<sDrawnStaff> staffs = DrawnStaffs(system);
    auto overlap = [](const cRectangl &a, const cRectangl &b) {
        return SideBySide(a, b) && a.Top() <= b.Bottom() && b.Top() <= a.Bottom();
    };
    std::string out;
    for (size_t k = 1; k < staffs.size(); ++k) {
        std::string found;
        for (size_t above = 0; above < k && found.empty(); ++above)
            for (const cRectangl &b : staffs[k].boxes) {
                const auto &upper = staffs[above].boxes;
                const auto a = std::find_if(upper.begin(), upper.end(), [&](const cRectangl &u) { return overlap(u, b); });
                if (a == upper.end()) continue;
                found = "staff " + std::to_string(k) + " at y " + std::to_string(b.Top()) + ".." +
                        std::to_string(b.Bottom()) + " over staff " + std::to_string(above) + " at y " +
                        std::to_string(a->Top()) + ".." + std::to_string(a->Bottom()) + "; ";
                break;
            }
        out += found;
    }
    return out;
}

// How tall the system would stand with every staff as close below those
// above as what it draws allows (one unit clear of it, unit by unit
// across), the first staff where it stands: the least height the staves
// box can give it.
inline int64_t ClosedUpHeight(cMObjBrace &system) {
    const std::vector<sDrawnStaff> staffs = DrawnStaffs(system);
    int64_t left = std::numeric_limits<int64_t>::max(), right = std::numeric_limits<int64_t>::min();
    for (const sDrawnStaff &s : staffs)
        for (const cRectangl &b : s.boxes) {
            left = std::min<int64_t>(left, b.Left());
            right = std::max<int64_t>(right, b.Right());
        }
    if (staffs.empty() || left > right) return 0;
    constexpr int64_t kNone = std::numeric_limits<int64_t>::min();
    // What the staffs placed so far reach down to at each unit across.
    std::vector<int64_t> reach(size_t(right - left + 1), kNone);
    int64_t top = std::numeric_limits<int64_t>::max(), bottom = kNone;
    for (const sDrawnStaff &s : staffs) {
        int64_t dy = kNone;
        for (const cRectangl &b : s.boxes)
            for (int64_t px = b.Left(); px <= b.Right(); ++px)
                if (const int64_t above = reach[size_t(px - left)]; above != kNone) dy = std::max(dy, above + 1 - b.Top());
        if (&s == &staffs.front() || dy == kNone) dy = 0;
        for (const cRectangl &b : s.boxes) {
            top = std::min<int64_t>(top, b.Top() + dy);
            bottom = std::max<int64_t>(bottom, b.Bottom() + dy);
            for (int64_t px = b.Left(); px <= b.Right(); ++px)
                reach[size_t(px - left)] = std::max(reach[size_t(px - left)], b.Bottom() + dy);
        }
    }
    return bottom - top + 1;
}

}  // namespace test
