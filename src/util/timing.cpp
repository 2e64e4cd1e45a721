/*
 * Sleeps through the platform in force, while MonotonicMs reads the steady clock directly,
 * whatever platform is installed.
 */
#include "util/timing.h"

#include "util/platform.h"

#include <chrono>

namespace quovalis {

void SleepMs(int ms) { CurrentPlatform().Sleep(ms); }

long long MonotonicMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace quovalis
