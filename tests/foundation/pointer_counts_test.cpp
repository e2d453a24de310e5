// The flat table of pointer counts: every answer as a map of counts gives
// it, through growth, removals in the middle of probe runs, the null
// pointer and clearing.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "foundation/pointer_counts.h"

namespace {

// Pointers to distinct places, spaced as allocated objects are.
const void *At(std::vector<uint64_t> &arena, size_t i) { return &arena[i * 4]; }

void ExpectSame(const cPointerCounts &table, const std::map<const void *, uint32_t> &model,
                std::vector<uint64_t> &arena, size_t places) {
    size_t held = 0;
    for (size_t i = 0; i < places; ++i) {
        const auto it = model.find(At(arena, i));
        const uint32_t want = it == model.end() ? 0 : it->second;
        if (want) ++held;
        ASSERT_EQ(table.Count(At(arena, i)), want) << i;
    }
    const auto null = model.find(nullptr);
    EXPECT_EQ(table.Count(nullptr), null == model.end() ? 0u : null->second);
    EXPECT_EQ(table.Size(), held + (null != model.end() && null->second ? 1 : 0));
}

TEST(PointerCounts, AnswersAsAMapOfCountsThroughEveryChange) {
    // Places few and many: a table that stays small, and one that grows
    // many times and empties again.
    for (const size_t places : {size_t(3), size_t(40), size_t(5000)}) {
        SCOPED_TRACE(places);
        std::vector<uint64_t> arena(places * 4 + 4);
        std::mt19937 random{uint32_t(places)};
        cPointerCounts table;
        std::map<const void *, uint32_t> model;
        for (int step = 0; step < 20000; ++step) {
            const size_t i = random() % (places + 1);
            const void *p = i == places ? nullptr : At(arena, i);
            uint32_t &want = model[p];
            // Adding leans ahead early, removing late: the table grows, then empties.
            const bool add = random() % 100 < (step < 10000 ? 70u : 25u);
            if (add) {
                EXPECT_EQ(table.Add(p), want);
                ++want;
            } else {
                EXPECT_EQ(table.Remove(p), want);
                if (want) --want;
            }
            if (!want) model.erase(p);
            if (step % 2500 == 0) ExpectSame(table, model, arena, places);
        }
        ExpectSame(table, model, arena, places);
        table.Clear();
        EXPECT_EQ(table.Size(), 0u);
        EXPECT_EQ(table.Count(nullptr), 0u);
        for (size_t i = 0; i < places; ++i) ASSERT_EQ(table.Count(At(arena, i)), 0u) << i;
    }
}

// Removing a pointer whose neighbours in the table came later and sit past
// it in the same run: each is still found, wherever the removed one stood.
TEST(PointerCounts, EveryPointerStaysFoundWhicheverOneGoes) {
    constexpr size_t kPlaces = 200;
    std::vector<uint64_t> arena(kPlaces * 4 + 4);
    for (size_t gone = 0; gone < kPlaces; gone += 7) {
        SCOPED_TRACE(gone);
        cPointerCounts table;
        table.Reserve(kPlaces);
        for (size_t i = 0; i < kPlaces; ++i) EXPECT_EQ(table.Add(At(arena, i)), 0u);
        EXPECT_EQ(table.Remove(At(arena, gone)), 1u);
        EXPECT_EQ(table.Remove(At(arena, gone)), 0u) << "a pointer no longer held is left alone";
        for (size_t i = 0; i < kPlaces; ++i) ASSERT_EQ(table.Count(At(arena, i)), i == gone ? 0u : 1u) << i;
        EXPECT_EQ(table.Size(), kPlaces - 1);
    }
}

TEST(PointerCounts, AnEmptyTableAnswersNoneAndRemovesNothing) {
    cPointerCounts table;
    int here = 0;
    EXPECT_EQ(table.Count(&here), 0u);
    EXPECT_EQ(table.Remove(&here), 0u);
    EXPECT_EQ(table.Remove(nullptr), 0u);
    EXPECT_EQ(table.Size(), 0u);
    table.Reserve(0);
    EXPECT_EQ(table.Add(&here), 0u);
    EXPECT_EQ(table.Add(&here), 1u);
    EXPECT_EQ(table.Count(&here), 2u);
    EXPECT_EQ(table.Size(), 1u);
}

}  // namespace
