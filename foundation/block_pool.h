// Memory for many small objects of a few sizes, taken from large chunks.
// A score is a tree of tens of thousands of symbols of a dozen sizes, made
// one by one as a file is read: one call to the system heap for each costs
// far more than the symbol's own reading where that heap is slow (under
// Wine it took a third of a large score's reading).  The pool takes memory
// from the heap a chunk at a time and keeps a free list per size, so a
// symbol's allocation is a few instructions, and memory freed by one score
// serves the next.  Chunks go back to the heap only when the pool ends.
//
// Blocks come in steps of kGranule bytes up to kLargest bytes; larger
// requests go to the heap as they are.  A block is freed with the size it
// was taken with (a class's sized operator delete gives it).  Safe for use
// from more than one thread: a short lock guards each call.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class cBlockPool {
public:
    // What operator new itself promises.  Not alignof(std::max_align_t): the
    // 32-bit Windows headers define that type two ways, and which one a
    // file sees depends on what it included first, so two files would lay
    // the pool out differently.
    static constexpr std::size_t kGranule = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
    static constexpr std::size_t kLargest = 512;
    static constexpr std::size_t kChunkBytes = 64 * 1024;

    cBlockPool() = default;
    cBlockPool(const cBlockPool &) = delete;
    cBlockPool &operator=(const cBlockPool &) = delete;
    ~cBlockPool();

    // `size` bytes, on a kGranule boundary up to kLargest bytes (larger
    // ones as the heap aligns them); null when memory is out.
    void *Allocate(std::size_t size) noexcept;
    // `p` (null is allowed) from Allocate(size) of this pool.
    void Free(void *p, std::size_t size) noexcept;

    // Blocks handed out and not yet freed (large ones included).
    std::size_t LiveBlocks() const { return live; }
    // Chunks taken from the heap.
    std::size_t ChunkCount() const { return chunks.size(); }

private:
    struct sFree {
        sFree *next;
    };
    static constexpr std::size_t kClasses = kLargest / kGranule;

    static std::size_t ClassOf(std::size_t size) { return size ? (size - 1) / kGranule : 0; }
    // A block of class `c` from the current chunk, a fresh chunk first when
    // it has no room; null when the heap has none.
    void *Carve(std::size_t c) noexcept;
    void Lock() noexcept;
    void Unlock() noexcept { busy.clear(std::memory_order_release); }

    sFree *freeLists[kClasses] = {};
    std::vector<char *> chunks;
    char *carveAt = nullptr;
    char *carveEnd = nullptr;
    std::size_t live = 0;
    // Clear from the start (C++20).
    std::atomic_flag busy;
};
