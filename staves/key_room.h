// Room for key signatures that a transposition widens.
#pragma once

#include <cstdint>
#include <vector>

class cStaffBase;

// Taken before a line of music (a staff of its own or a system) is
// transposed, it knows where each key signature of the line ended, where
// the music after each staff's start began and how far it reached over the
// header; `Make` then moves the music after every key signature that grew
// right by as much as it grew, or as far as a note's new look (an
// accidental, a ledger line) reaches over the key, so that no note stands
// under a key (over the header no further than it did).  The music keeps
// its order and its columns: it plays as before.  A staff inside a system
// takes nothing: the system moves the music of all its staffs together.
class cKeyRoom {
public:
    explicit cKeyRoom(cStaffBase &staff);
    void Make();

private:
    struct sKeyEnd {
        cStaffBase *staff;
        int32_t x, right;
    };
    cStaffBase *line = nullptr;
    std::vector<cStaffBase *> staffs;
    std::vector<int32_t> contentLefts, reaches;
    std::vector<sKeyEnd> keys;
};
