#include "util/timing.h"

#include <cerrno>
#include <ctime>

namespace quovalis {
namespace {

SleepHook& hook() {
    static SleepHook h;
    return h;
}

} // namespace

void SetSleepHook(SleepHook h) { hook() = std::move(h); }

void SleepMs(int ms) {
    if (hook()) {
        hook()(ms);
        return;
    }
    if (ms <= 0) return;
    timespec left{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&left, &left) == -1 && errno == EINTR) {
    }
}

long long MonotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

} // namespace quovalis
