#include "foundation/clock.h"

#include <ctime>
#include <time.h>

namespace {
tClockFunction gClock = nullptr;
}

// The C library of 32-bit Windows keeps a 32-bit time_t, which ends in
// 2038: its 64-bit clock is asked there instead.
int64_t NowSeconds() {
    if (gClock) return gClock();
#if defined(_WIN32)
    return int64_t(_time64(nullptr));
#else
    return int64_t(std::time(nullptr));
#endif
}

tClockFunction SetClockForTest(tClockFunction clock) {
    tClockFunction old = gClock;
    gClock = clock;
    return old;
}
