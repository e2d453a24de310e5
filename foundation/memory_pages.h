// Fresh memory made present in one step.  The first write to each page of
// memory new to the program stops it while the system supplies the page;
// where that costs much more than the write (Wine in a virtual machine: a
// large score's reading waited longer for its symbols' pages than it took
// to read them), asking for a whole range at once costs about half.  The
// system halves live in memory_pages_win.cpp and memory_pages_posix.cpp.
#pragma once

#include <cstddef>

// Has the system supply now the pages that hold `bytes` bytes from `p`,
// memory the caller owns and is about to write.  Best effort: where the
// system will not, each page comes at its first write as ever.
void PrefaultPages(void *p, std::size_t bytes) noexcept;
