#pragma once

// A meter that sends at the speed of its wire: one byte at a time, 10 bit times apart (8N1),
// on the master side of a pseudo-terminal, which by itself would deliver everything at once.

#include <QByteArray>

#include <cerrno>
#include <ctime>
#include <unistd.h>

namespace paced {

inline timespec Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t;
}

inline timespec Plus(timespec t, long long ns) {
    const long long total = t.tv_nsec + ns;
    t.tv_sec += static_cast<time_t>(total / 1000000000LL);
    t.tv_nsec = static_cast<long>(total % 1000000000LL);
    return t;
}

inline void SleepUntil(const timespec& t) {
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

inline long long ByteNs(int baud) { return 10LL * 1000000000LL / baud; }

// Writes bytes from `start` on, each at its own moment on the wire (no drift over a long
// text). Returns the moment after the last byte, or a zero time when the write failed.
inline timespec Send(int fd, const QByteArray& bytes, int baud, timespec start) {
    timespec next = start;
    for (const char c : bytes) {
        SleepUntil(next);
        if (::write(fd, &c, 1) != 1) return {};
        next = Plus(next, ByteNs(baud));
    }
    return next;
}

} // namespace paced
