// A meter at its usual pace, one reading a second at 9600 baud, with 29 000 readings already
// stored and the main window shown; then the meter falls silent with the test still running.
// What a field laptop's battery pays: processor per reading, and processor while nothing comes.
#include "serial_meter_fixture.h"

#include <QCoreApplication>

#include <cstdio>
#include <pthread.h>
#include <sys/resource.h>
#include <time.h>

using namespace quovalis;

namespace {

int envOr(const char* name, int fallback) {
    const int v = qEnvironmentVariableIntValue(name);
    return v > 0 ? v : fallback;
}

// QUOVALIS_PACE_STORED, QUOVALIS_PACE_READINGS and QUOVALIS_QUIET_SECONDS change the run; the
// figures of the performance notes use 29 000, 60 and 60.
const int kStored = envOr("QUOVALIS_PACE_STORED", 29000);
const int kPaced = envOr("QUOVALIS_PACE_READINGS", 20);
const int kQuietSeconds = envOr("QUOVALIS_QUIET_SECONDS", 10);
constexpr int kBaud = 9600;

double ms(const timespec& t) {
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

// The program's processor time and wakeups: the whole process but the meter's own thread.
struct Usage {
    double cpuMs = 0;
    long wakeups = 0;
};
Usage programUsage() {
    timespec process{}, self{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &process);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &self);
    rusage all{}, mine{};
    getrusage(RUSAGE_SELF, &all);
    getrusage(RUSAGE_THREAD, &mine);
    // Waits given up, each ended by a wakeup; not the preemptions by the meter's thread.
    return {ms(process) - ms(self), all.ru_nvcsw - mine.ru_nvcsw};
}
Usage operator-(const Usage& a, const Usage& b) {
    return {a.cpuMs - b.cpuMs, a.wakeups - b.wakeups};
}

class MeterPaceE2E : public SerialMeterE2E {};

TEST_F(MeterPaceE2E, OneReadingASecondThenASilentMeter) {
    f1().show();
    state().table.SetCell(4, 1, QString::number(kBaud));
    const int total = kStored + kPaced;
    const std::vector<QByteArray> lines = numberedLines(total);
    ASSERT_EQ(static_cast<int>(lines.size()), total);

    std::atomic<int> taken{0};
    onPass = [&] { taken = state().LinesRead; };
    Usage paced, quiet;
    std::atomic<bool> allTaken{false};
    meterThread = std::thread([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // The history, as fast as the pseudo-terminal takes it.
        for (int i = 0; i < kStored; ++i)
            if (::write(master, lines[static_cast<std::size_t>(i)].constData(),
                        lines[static_cast<std::size_t>(i)].size()) < 0)
                break;
        for (int waited = 0; taken < kStored && waited < 120000; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::seconds(2)); // the journal and the windows settle

        // One reading a second, each at the speed of the wire.
        const Usage before = programUsage();
        timespec at = paced::Now();
        for (int i = kStored; i < total; ++i) {
            if (paced::Send(master, lines[static_cast<std::size_t>(i)], kBaud, at).tv_sec == 0)
                break;
            at = paced::Plus(at, 1000000000LL);
            paced::SleepUntil(at);
        }
        paced = programUsage() - before;
        // A reading still not taken seconds after it came is a window that froze.
        for (int waited = 0; taken < total && waited < kFreezeMs; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        allTaken = taken == total;

        // Silent, the test still running.
        const Usage silent = programUsage();
        std::this_thread::sleep_for(std::chrono::seconds(kQuietSeconds));
        quiet = programUsage() - silent;
        meterDone = true;
        QCoreApplication::postEvent(&session(), new QEvent(QEvent::User)); // ends the rest
    });
    f1().Button_START->click();

    std::printf("one reading a second at %d stored: %.2f ms of processor a reading, %.1f wakeups a "
                "reading\n",
                kStored, paced.cpuMs / kPaced, static_cast<double>(paced.wakeups) / kPaced);
    std::printf(
        "silent meter: %.1f ms of processor in %d s (%.3f %% of a core), %.1f wakeups a second\n",
        quiet.cpuMs, kQuietSeconds, quiet.cpuMs / (10.0 * kQuietSeconds),
        static_cast<double>(quiet.wakeups) / kQuietSeconds);

    EXPECT_TRUE(allTaken) << "the last reading not taken " << kFreezeMs << " ms after it came";
    std::vector<QByteArray> expected(lines.begin(), lines.end());
    expectRecordedLines(expected);
}

} // namespace
