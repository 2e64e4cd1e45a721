#include "util/timing.h"

#include "util/platform.h"

#include <ctime>

namespace quovalis {

void SleepMs(int ms) { CurrentPlatform().Sleep(ms); }

long long MonotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

} // namespace quovalis
