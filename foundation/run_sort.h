// Sorting a list that comes in sorted runs, each of which goes back only a
// little way into what came before it: the notes a walk lists staff by
// staff, a system at a time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>

// Sorts [first, last) by operator<, as std::sort does.  Each run that goes
// back before the end of what is sorted already is merged with the tail it
// goes back into, found from the end outwards: a list whose runs overlap
// only their neighbours is sorted in time linear in its length.  Once the
// merges have moved as many elements as a sort would, the whole range is
// sorted instead, so that no order costs more than about two sorts.
template <class tIter>
void SortRuns(tIter first, tIter last) {
    const auto length = std::distance(first, last);
    auto budget = length;
    for (auto n = length; n > 1; n /= 2) budget += length;
    tIter sorted = first;
    while (sorted != last) {
        // The run: from `sorted` while no element is less than the one before.
        tIter end = std::next(sorted);
        while (end != last && !(*end < *std::prev(end))) ++end;
        if (sorted != first && *sorted < *std::prev(sorted)) {
            // Where the run's first element goes among those sorted: found
            // by steps doubling back from the end, then halving.
            auto step = std::distance(first, sorted);
            decltype(step) back = 1;
            while (back < step && *sorted < *std::prev(sorted, back)) back *= 2;
            tIter from = std::upper_bound(std::prev(sorted, std::min(back, step)), std::prev(sorted, back / 2),
                                          *sorted);
            budget -= std::distance(from, end);
            if (budget < 0) {
                std::sort(first, last);
                return;
            }
            std::inplace_merge(from, sorted, end);
        }
        sorted = end;
    }
}
