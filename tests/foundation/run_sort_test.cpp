#include "foundation/run_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// A row as a walk lists it: a time, then what tells rows of one time apart.
struct sRow {
    uint32_t time;
    int32_t key;
    friend bool operator<(const sRow &a, const sRow &b) { return a.time != b.time ? a.time < b.time : a.key < b.key; }
    friend bool operator==(const sRow &a, const sRow &b) { return a.time == b.time && a.key == b.key; }
};

// Systems of `staffs` staffs, each staff listing `perStaff` rows in time
// from the system's start, as the export walk gives them.
std::vector<sRow> Systems(int systems, int staffs, int perStaff) {
    std::vector<sRow> rows;
    for (int s = 0; s < systems; ++s)
        for (int k = 0; k < staffs; ++k)
            for (int n = 0; n < perStaff; ++n) rows.push_back({uint32_t(s * 1000 + n * 10 + k % 3), k});
    return rows;
}

// Every order a list can come in sorts as std::sort sorts it: runs that go
// back a little or a long way, rows that are equal, and orders that stop
// the merging part way.
TEST(SortRuns, SortsEveryOrderAsASortDoes) {
    std::mt19937 random(7);
    struct sCase {
        std::string name;
        std::vector<sRow> rows;
    };
    std::vector<sCase> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"one", {{5, 1}}});
    cases.push_back({"sorted", Systems(1, 1, 50)});
    std::vector<sRow> reversed = Systems(1, 1, 50);
    std::reverse(reversed.begin(), reversed.end());
    cases.push_back({"reversed", reversed});
    cases.push_back({"all equal", std::vector<sRow>(40, sRow{3, 3})});
    cases.push_back({"piano systems", Systems(30, 2, 16)});
    cases.push_back({"three-staff systems", Systems(20, 3, 8)});
    cases.push_back({"twelve-staff systems", Systems(10, 12, 4)});
    cases.push_back({"one staff back to the start each time", Systems(1, 60, 20)});
    std::vector<sRow> shuffled = Systems(20, 2, 10);
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    cases.push_back({"shuffled", shuffled});
    std::vector<sRow> repeated;
    for (int i = 0; i < 200; ++i) repeated.push_back({uint32_t(random() % 7), int32_t(random() % 3)});
    cases.push_back({"few values repeated", repeated});
    std::vector<sRow> lateRow = Systems(40, 2, 8);
    lateRow.push_back({0, -1});
    cases.push_back({"a last row that goes back to the start", lateRow});
    for (const sCase &c : cases) {
        std::vector<sRow> expected = c.rows, got = c.rows;
        std::sort(expected.begin(), expected.end());
        SortRuns(got.begin(), got.end());
        EXPECT_TRUE(got == expected) << c.name;
    }
}

}  // namespace
