// What an engraver looks at on a spaced page, measured line by line: how
// far each line's music reaches toward its right edge, how far apart its
// columns stand, the room between the signs a staff starts with and its
// first notes, and whether a line stands across a printed page's end.
// Measured from the symbols as they stand, apart from what the pass
// itself works out, so that a test of the pass can hold it to them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "document/page_breaks.h"
#include "notation/symbol_classes.h"
#include "staves/score_object.h"
#include "staves/staff.h"

namespace test {

struct sLineQuality {
    int32_t right = 0;      // the line's right edge (its staffs')
    int32_t reach = 0;      // the right edge of its rightmost member
    double step = 0;        // the mean distance between its columns of notes
    int64_t headRoom = 0;   // the least room between signs and first notes
    bool notes = false;     // whether a staff of it holds a note or rest
    int32_t headWidth = 8;  // a note head's width on it
    int32_t top = 0, bottom = 0;
    std::string Text() const {
        std::ostringstream s;
        s << "reach " << reach << " of " << right << ", step " << step << ", head room " << headRoom << ", y "
          << top << ".." << bottom;
        return s.str();
    }
};

// The staffs of a line: a system's, or the staff itself.
inline std::vector<cStaffBase *> StaffsOfLineShown(cPObjPoint *line) {
    std::vector<cStaffBase *> staffs;
    if (auto *brace = dynamic_cast<cMObjBrace *>(line)) {
        for (uint16_t k = 0; k < brace->GetChildSlots(); ++k)
            if (auto *s = dynamic_cast<cStaffBase *>(brace->GetChild(k))) staffs.push_back(s);
    } else if (auto *s = dynamic_cast<cStaffBase *>(line)) {
        staffs.push_back(s);
    }
    return staffs;
}

// Whether the member takes time and is heard or counted: a note, rest or
// chord.
inline bool IsColumnMember(cPObjPoint *c) {
    return c && (c->GetTypeFlags(0) & (kTypeNote | kTypeRest | kTypeChord));
}

// The least room on the staff between the right edge of the signs before
// its first note (clef, key, time signature, bar line, the header's) and
// the left edge of the notes of its first column, their accidentals and
// dots included; false without notes.
inline bool RoomBeforeFirstNotes(cStaffBase &staff, int64_t &room) {
    constexpr uint32_t kSigns =
        kTypeClef | kTypeKey | kTypeTime | kTypeBar;
    int64_t signs = staff.GetContentLeft();
    cPObjPoint *first = nullptr;
    int64_t left = 0;
    for (uint16_t i = 0; i < staff.GetChildSlots(); ++i) {
        cPObjPoint *c = staff.GetChild(i);
        if (!c) continue;
        if (!first) {
            if (c->GetTypeFlags(0) & kSigns) signs = std::max<int64_t>(signs, c->GetBounds()->Right());
            if (IsColumnMember(c)) {
                first = c;
                left = c->GetTotalBounds()->Left();
            }
            continue;
        }
        auto *music = dynamic_cast<cMusicBase *>(first);
        const int32_t tolerance = music ? music->GetSpacingToleranceX() : 10;
        if (c->GetX() >= first->GetX() + tolerance) break;
        if (IsColumnMember(c)) left = std::min<int64_t>(left, c->GetTotalBounds()->Left());
    }
    if (first) room = left - signs;
    return first != nullptr;
}

inline sLineQuality MeasureLine(cPObjPoint *line) {
    sLineQuality q;
    const std::vector<cStaffBase *> staffs = StaffsOfLineShown(line);
    if (staffs.empty()) return q;
    q.right = staffs.front()->GetRight();
    q.headWidth = staffs.front()->GetHeadWidth();
    q.reach = std::numeric_limits<int32_t>::min();
    q.headRoom = std::numeric_limits<int64_t>::max();
    std::vector<int32_t> xs;
    auto take = [&](cPObjOwnBase &owner) {
        for (uint16_t k = 0; k < owner.GetChildSlots(); ++k) {
            cPObjPoint *c = owner.GetChild(k);
            if (!c || dynamic_cast<cStaffBase *>(c) || (c->GetTypeFlags(0) & kTypeBlockMark)) continue;
            q.reach = std::max(q.reach, c->GetBounds()->Right());
            if (IsColumnMember(c)) xs.push_back(c->GetX());
        }
    };
    if (auto *own = dynamic_cast<cPObjOwnBase *>(line)) take(*own);
    for (cStaffBase *s : staffs) {
        if (static_cast<cPObjPoint *>(s) != line) take(*s);
        int64_t room = 0;
        if (RoomBeforeFirstNotes(*s, room)) {
            q.notes = true;
            q.headRoom = std::min(q.headRoom, room);
        }
    }
    // Notes within a tolerance of a column's first (a second's heads, a
    // chord's notes typed a little apart) stand in that column.
    std::sort(xs.begin(), xs.end());
    const int32_t tolerance = q.headWidth * 5 / 4;
    std::vector<int32_t> columns;
    for (int32_t at : xs)
        if (columns.empty() || at >= columns.back() + tolerance) columns.push_back(at);
    if (columns.size() > 1) q.step = double(columns.back() - columns.front()) / double(columns.size() - 1);
    const cRectangl total = *line->GetTotalBounds();
    q.top = total.Top();
    q.bottom = total.Bottom();
    return q;
}

// The lines of the score from top to bottom, and the y of its page breaks.
struct sPageQuality {
    std::vector<sLineQuality> lines;
    std::vector<int32_t> breaks;
    // The lines (from 0) that stand across a page break.
    std::vector<size_t> AcrossBreaks() const {
        std::vector<size_t> across;
        for (size_t i = 0; i < lines.size(); ++i)
            for (int32_t b : breaks)
                if (lines[i].top < b && lines[i].bottom > b) {
                    across.push_back(i);
                    break;
                }
        return across;
    }
};

inline sPageQuality MeasurePage(ScoreObject &score) {
    sPageQuality page;
    for (uint16_t i = 0; i < score.GetChildSlots(); ++i) {
        cPObjPoint *c = score.GetChild(i);
        if (!c) continue;
        if (c->GetTypeId() == cPObjBreak::kClassId) page.breaks.push_back(c->GetY());
        if (!StaffsOfLineShown(c).empty()) page.lines.push_back(MeasureLine(c));
    }
    return page;
}

}  // namespace test
