#include "foundation/memory_pages.h"

#include "foundation/win32_win.h"

// Locking a range makes its pages present in one call; they are unlocked at
// once, as the program needs them no more than any other memory.  A lock
// the working set has no room for fails and leaves the pages as they were.
void PrefaultPages(void *p, std::size_t bytes) noexcept {
    if (!p || bytes == 0) return;
    if (VirtualLock(p, bytes)) VirtualUnlock(p, bytes);
}
