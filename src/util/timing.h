#pragma once

#include <functional>

// Millisecond sleeps go through a hook so that tests step the acquisition loop without
// waiting.
namespace quovalis {

using SleepHook = std::function<void(int ms)>;
void SetSleepHook(SleepHook hook); // an empty hook restores the real sleep
void SleepMs(int ms);

// Milliseconds of a clock that never jumps: for read deadlines, never for what is shown.
long long MonotonicMs();

} // namespace quovalis
