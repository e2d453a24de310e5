#include "foundation/memory_pages.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>

namespace {

// Asking for a range's pages leaves what the range and its neighbours hold
// as it was, wherever the range starts and however long it is; a null or
// empty range asks for nothing.
TEST(MemoryPages, PrefaultingKeepsWhatTheMemoryHolds) {
    const std::size_t total = 256 * 1024;
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[total]);
    for (std::size_t i = 0; i < total; ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 3);
    struct sRange {
        std::size_t from, count;
    };
    const sRange ranges[] = {{0, total}, {1, 100}, {4095, 2}, {4096, 4096}, {12345, 65536 + 16}, {total - 1, 1}, {5, 0}};
    for (const sRange &r : ranges) {
        PrefaultPages(bytes.get() + r.from, r.count);
        for (std::size_t i = 0; i < total; ++i)
            ASSERT_EQ(bytes[i], static_cast<unsigned char>(i * 7 + 3)) << r.from << "+" << r.count << " at " << i;
    }
    PrefaultPages(nullptr, 4096);
    // What was asked for takes writes as any memory does.
    PrefaultPages(bytes.get() + 100, 8192);
    for (std::size_t i = 100; i < 8292; ++i) bytes[i] = 0;
    for (std::size_t i = 100; i < 8292; ++i) ASSERT_EQ(bytes[i], 0) << i;
}

}  // namespace
