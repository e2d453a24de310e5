// How often each of many pointers is held, in one flat table: a list of
// thousands of members (a long staff, a score of many systems) counts them
// without an allocation per member, so that reading and freeing such a list
// costs a few large blocks instead of a small one per member.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class cPointerCounts {
public:
    // How often the pointer is held; 0 when it is not.
    uint32_t Count(const void *p) const;
    // One more; answers the count it had before.
    uint32_t Add(const void *p);
    // One fewer; answers the count it had before (0: it was not held, and
    // nothing changed).  The last one taken leaves no trace of it.
    uint32_t Remove(const void *p);
    // Pointers held at least once.
    size_t Size() const { return used + (nullCount > 0 ? 1 : 0); }
    void Clear();
    // Room for that many pointers without growing; a hint, which the table
    // may decline when memory is short.
    void Reserve(size_t pointers);

private:
    struct sSlot {
        const void *key;
        uint32_t count;
    };
    // Open addressing with linear probing, at most three quarters full: a
    // look-up reads one or two neighbouring slots.  An empty slot has a
    // null key; the null pointer itself is counted apart.
    size_t Home(const void *p) const;
    size_t Find(const void *p) const;
    bool Grow(size_t slotsWanted);
    std::vector<sSlot> slots;
    size_t used = 0;
    uint32_t nullCount = 0;
};
