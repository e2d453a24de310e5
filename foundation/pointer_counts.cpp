#include "foundation/pointer_counts.h"

#include <new>
#include <utility>

namespace {

constexpr size_t kFirstSlots = 16;

}  // namespace

size_t cPointerCounts::Home(const void *p) const {
    // The low bits of a pointer to an allocated object are mostly zero; the
    // product takes every bit into the high ones.
    const uint64_t mixed = uint64_t(reinterpret_cast<uintptr_t>(p)) * 0x9E3779B97F4A7C15ull;
    return size_t(mixed >> 32) & (slots.size() - 1);
}

// The slot holding the pointer, else the empty slot where it would go;
// slots.size() when the table has none.
size_t cPointerCounts::Find(const void *p) const {
    if (slots.empty()) return 0;
    const size_t mask = slots.size() - 1;
    size_t i = Home(p);
    while (slots[i].key && slots[i].key != p) i = (i + 1) & mask;
    return i;
}

uint32_t cPointerCounts::Count(const void *p) const {
    if (!p) return nullCount;
    if (slots.empty()) return 0;
    const sSlot &slot = slots[Find(p)];
    return slot.key ? slot.count : 0;
}

bool cPointerCounts::Grow(size_t slotsWanted) {
    size_t n = kFirstSlots;
    while (n < slotsWanted) n *= 2;
    if (n <= slots.size()) return true;
    std::vector<sSlot> old;
    try {
        old.assign(n, sSlot{nullptr, 0});
    } catch (const std::bad_alloc &) {
        return false;
    }
    // The new slots in place, the old ones put into them.
    old.swap(slots);
    const size_t mask = n - 1;
    for (const sSlot &slot : old) {
        if (!slot.key) continue;
        size_t i = Home(slot.key);
        while (slots[i].key) i = (i + 1) & mask;
        slots[i] = slot;
    }
    return true;
}

uint32_t cPointerCounts::Add(const void *p) {
    if (!p) return nullCount++;
    // Kept at most three quarters full: a probe ends soon at an empty slot.
    if ((used + 1) * 4 > slots.size() * 3 && !Grow(slots.size() * 2)) throw std::bad_alloc();
    sSlot &slot = slots[Find(p)];
    if (!slot.key) {
        slot = {p, 0};
        ++used;
    }
    return slot.count++;
}

uint32_t cPointerCounts::Remove(const void *p) {
    if (!p) return nullCount > 0 ? nullCount-- : 0;
    if (slots.empty()) return 0;
    size_t i = Find(p);
    if (!slots[i].key) return 0;
    const uint32_t had = slots[i].count;
    if (had > 1) {
        --slots[i].count;
        return had;
    }
    // The slot empties, and every later slot of its probe run that could
    // stand here moves back into it: a look-up never meets a gap before the
    // pointer it seeks.
    const size_t mask = slots.size() - 1;
    size_t gap = i;
    for (size_t j = (i + 1) & mask; slots[j].key; j = (j + 1) & mask) {
        const size_t home = Home(slots[j].key);
        // Whether home lies cyclically outside (gap, j]: then the entry may move to the gap.
        const bool movable = gap <= j ? (home <= gap || home > j) : (home <= gap && home > j);
        if (movable) {
            slots[gap] = slots[j];
            gap = j;
        }
    }
    slots[gap] = {nullptr, 0};
    --used;
    return had;
}

void cPointerCounts::Clear() {
    std::vector<sSlot>().swap(slots);
    used = 0;
    nullCount = 0;
}

void cPointerCounts::Reserve(size_t pointers) {
    // Three quarters full at most once they are all in.
    if (pointers > 0 && pointers < (SIZE_MAX / 8)) Grow(pointers + pointers / 3 + 1);
}
