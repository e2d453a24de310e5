#include "foundation/block_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

struct sTaken {
    unsigned char *p;
    std::size_t size;
    unsigned char fill;
};

// Every block of a mix of sizes is aligned to the granule, holds its own bytes after all
// the others were written (no two overlap), and is counted live.
TEST(BlockPool, BlocksOfEverySizeAreAlignedAndApart) {
    const std::size_t sizes[] = {1,  7,  8,  9,  16, 17, 24, 48, 56, 64, 100, 168, 256, 304,
                                 511, cBlockPool::kLargest, cBlockPool::kLargest + 1, 4096};
    cBlockPool pool;
    std::vector<sTaken> taken;
    unsigned char fill = 1;
    // Enough of each size to need more than one chunk.
    for (int round = 0; round < 300; ++round) {
        for (std::size_t size : sizes) {
            auto *p = static_cast<unsigned char *>(pool.Allocate(size));
            ASSERT_NE(p, nullptr) << size;
            // Larger blocks are the heap's own, aligned as it aligns them.
            if (size <= cBlockPool::kLargest) {
                EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % cBlockPool::kGranule, 0u) << size;
            }
            std::memset(p, fill, size);
            taken.push_back({p, size, fill});
            fill = fill == 255 ? 1 : fill + 1;
        }
    }
    EXPECT_EQ(pool.LiveBlocks(), taken.size());
    EXPECT_GT(pool.ChunkCount(), 1u);
    for (const sTaken &t : taken)
        for (std::size_t i = 0; i < t.size; ++i) ASSERT_EQ(t.p[i], t.fill) << "block of " << t.size << " at byte " << i;
    for (const sTaken &t : taken) pool.Free(t.p, t.size);
    EXPECT_EQ(pool.LiveBlocks(), 0u);
}

// Memory freed serves the next blocks of its size: making and freeing the
// same objects over and over takes no more chunks than the first time.
TEST(BlockPool, FreedBlocksAreTakenAgain) {
    const std::size_t sizes[] = {8, 40, 56, 168, 260, cBlockPool::kLargest};
    for (std::size_t size : sizes) {
        cBlockPool pool;
        std::vector<void *> blocks;
        for (int i = 0; i < 5000; ++i) blocks.push_back(pool.Allocate(size));
        const std::size_t chunks = pool.ChunkCount();
        for (int again = 0; again < 3; ++again) {
            for (void *p : blocks) pool.Free(p, size);
            blocks.clear();
            for (int i = 0; i < 5000; ++i) blocks.push_back(pool.Allocate(size));
            EXPECT_EQ(pool.ChunkCount(), chunks) << size;
        }
        EXPECT_EQ(pool.LiveBlocks(), 5000u) << size;
        for (void *p : blocks) pool.Free(p, size);
        EXPECT_EQ(pool.LiveBlocks(), 0u) << size;
    }
}

// The end of a chunk too short for a block is not lost: a smaller block
// takes it before another chunk is asked for.
TEST(BlockPool, TheRestOfAChunkServesSmallerBlocks) {
    cBlockPool pool;
    // 496 bytes (31 steps of 16, 62 of 8) leave 64 bytes of a 64 KB chunk.
    const std::size_t big = 496;
    static_assert(cBlockPool::kChunkBytes % 496 == 64);
    std::vector<void *> large;
    while (pool.ChunkCount() < 2) large.push_back(pool.Allocate(big));
    ASSERT_EQ(large.size(), cBlockPool::kChunkBytes / big + 1);
    auto *first = static_cast<char *>(large.front());
    auto *p = static_cast<char *>(pool.Allocate(64));
    EXPECT_GE(p, first);
    EXPECT_LT(p, first + cBlockPool::kChunkBytes);
    pool.Free(p, 64);
    EXPECT_EQ(pool.ChunkCount(), 2u);
    for (void *p : large) pool.Free(p, big);
}

TEST(BlockPool, FreeingNullDoesNothing) {
    cBlockPool pool;
    void *p = pool.Allocate(32);
    pool.Free(nullptr, 32);
    EXPECT_EQ(pool.LiveBlocks(), 1u);
    pool.Free(p, 32);
    EXPECT_EQ(pool.LiveBlocks(), 0u);
}

}  // namespace
