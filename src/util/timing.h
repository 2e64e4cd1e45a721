#pragma once

// Millisecond sleeps go through the platform, so that tests step the acquisition loop without
// waiting.
namespace quovalis {

void SleepMs(int ms);

// Milliseconds of a clock that never jumps: for read deadlines, never for what is shown.
long long MonotonicMs();

} // namespace quovalis
