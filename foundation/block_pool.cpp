#include "foundation/block_pool.h"

#include <new>

#include "foundation/memory_pages.h"

cBlockPool::~cBlockPool() {
    for (char *chunk : chunks) ::operator delete(chunk, std::nothrow);
}

void cBlockPool::Lock() noexcept {
    while (busy.test_and_set(std::memory_order_acquire)) {
    }
}

void *cBlockPool::Carve(std::size_t c) noexcept {
    const std::size_t bytes = (c + 1) * kGranule;
    if (std::size_t(carveEnd - carveAt) < bytes) {
        // What is left of the chunk serves the smaller sizes first.
        while (carveAt && std::size_t(carveEnd - carveAt) >= kGranule) {
            const std::size_t rest = std::size_t(carveEnd - carveAt) / kGranule - 1;
            auto *block = reinterpret_cast<sFree *>(carveAt);
            block->next = freeLists[rest];
            freeLists[rest] = block;
            carveAt += (rest + 1) * kGranule;
        }
        // The heap may align less than new promises (8 bytes on 32-bit
        // Windows): the chunk has room to start its blocks on a granule.
        char *chunk = static_cast<char *>(::operator new(kChunkBytes + kGranule, std::nothrow));
        if (!chunk) return nullptr;
        try {
            chunks.push_back(chunk);
        } catch (...) {
            ::operator delete(chunk, std::nothrow);
            return nullptr;
        }
        // The chunk's blocks are written one by one as symbols are made:
        // its pages are asked for together first.
        PrefaultPages(chunk, kChunkBytes + kGranule);
        const std::uintptr_t misaligned = reinterpret_cast<std::uintptr_t>(chunk) % kGranule;
        carveAt = chunk + (misaligned ? kGranule - misaligned : 0);
        carveEnd = carveAt + kChunkBytes;
    }
    void *block = carveAt;
    carveAt += bytes;
    return block;
}

void *cBlockPool::Allocate(std::size_t size) noexcept {
    if (size > kLargest) {
        void *p = ::operator new(size, std::nothrow);
        if (p) {
            Lock();
            ++live;
            Unlock();
        }
        return p;
    }
    const std::size_t c = ClassOf(size);
    Lock();
    void *block = freeLists[c];
    if (block)
        freeLists[c] = freeLists[c]->next;
    else
        block = Carve(c);
    if (block) ++live;
    Unlock();
    return block;
}

void cBlockPool::Free(void *p, std::size_t size) noexcept {
    if (!p) return;
    if (size > kLargest) {
        ::operator delete(p, std::nothrow);
        Lock();
        --live;
        Unlock();
        return;
    }
    auto *block = static_cast<sFree *>(p);
    const std::size_t c = ClassOf(size);
    Lock();
    block->next = freeLists[c];
    freeLists[c] = block;
    --live;
    Unlock();
}
