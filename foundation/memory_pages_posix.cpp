#include "foundation/memory_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

// Linux 5.14 and later populate a range for writing in one call; elsewhere
// (and on an older kernel, which refuses the advice) the pages come as they
// are written.
void PrefaultPages(void *p, std::size_t bytes) noexcept {
#ifdef MADV_POPULATE_WRITE
    if (!p || bytes == 0) return;
    const long page = sysconf(_SC_PAGESIZE);
    if (page <= 0) return;
    // The advice takes whole pages: those that hold the range lie in the
    // same mapping as the range itself.
    const std::uintptr_t mask = ~(std::uintptr_t(page) - 1);
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(p) & mask;
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(p) + bytes + std::uintptr_t(page) - 1) & mask;
    madvise(reinterpret_cast<void *>(start), end - start, MADV_POPULATE_WRITE);
#else
    (void)p;
    (void)bytes;
#endif
}
