// A meter's memory download at 115 200 baud: ";" lines of 135 characters back to back, about
// 85 a second, 30 000 of them through the real port layer and the real windows. The program
// must keep every line, answer every key and never freeze; how fast it does so (processor per
// line, the keys' latencies, the backlog) is printed as figures, not judged.
#include "serial_meter_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <pthread.h>
#include <time.h>
#include <vector>

using namespace quovalis;

namespace {

constexpr int kBaud = 115200;
// QUOVALIS_DOWNLOAD_LINES shortens the download for a quick look; the figures need 30 000.
const int kPacedLines = qEnvironmentVariableIntValue("QUOVALIS_DOWNLOAD_LINES") > 0
                            ? qEnvironmentVariableIntValue("QUOVALIS_DOWNLOAD_LINES")
                            : 30000;
constexpr int kFloodLines = 1000;
constexpr int kIdleMs = 3000;

// Processor time of one thread, from any thread.
double cpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

long long nowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Stands for a key press: posted from another thread, it waits like one for the program's
// thread to look at its events again.
const QEvent::Type kProbe = static_cast<QEvent::Type>(QEvent::User + 17);
struct ProbeEvent : QEvent {
    explicit ProbeEvent(long long at) : QEvent(kProbe), postedUs(at) {}
    long long postedUs;
};
class LatencyProbe : public QObject {
  public:
    bool event(QEvent* e) override {
        if (e->type() != kProbe) return QObject::event(e);
        const long long waited = nowUs() - static_cast<ProbeEvent*>(e)->postedUs;
        worstUs = std::max(worstUs, waited);
        over100ms += waited > 100000 ? 1 : 0;
        over500ms += waited > 500000 ? 1 : 0;
        waits.push_back(waited);
        ++answered;
        return true;
    }
    long long percentileUs(double p) {
        if (waits.empty()) return 0;
        std::sort(waits.begin(), waits.end());
        return waits[std::min(waits.size() - 1, static_cast<std::size_t>(p * static_cast<double>(waits.size())))];
    }
    long long worstUs = 0;
    int over100ms = 0;
    int over500ms = 0;
    int answered = 0;
    std::vector<long long> waits;
};

class ThroughputE2E : public SerialMeterE2E {};

TEST_F(ThroughputE2E, DownloadAt115200BaudKeepsUpWithEveryLineSaved) {
    // The main window on screen, as in the field: every pass paints what changed.
    f1().show();
    state().table.SetCell(4, 1, QString::number(kBaud));
    const std::vector<QByteArray> lines = numberedLines(kPacedLines + kFloodLines);
    ASSERT_GE(lines[0].size(), 135);

    clockid_t mainClock{};
    ASSERT_EQ(pthread_getcpuclockid(pthread_self(), &mainClock), 0);
    std::atomic<int> taken{0};
    onPass = [&] { taken = state().LinesRead; };

    LatencyProbe probe;
    std::atomic<bool> probing{true};
    int posted = 0;
    std::thread prober([&] {
        while (probing) {
            ++posted;
            QCoreApplication::postEvent(&probe, new ProbeEvent(nowUs()));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });

    struct Figures {
        double idleCpuMs = 0;
        double pacedSeconds = 0, nominalSeconds = 0;
        double pacedCpuMs = 0, lateCpuMs = 0;
        int worstBacklog = 0;
        double floodSeconds = 0, floodCpuMs = 0;
    } fig;
    meterThread = std::thread([&] {
        // The port open and nothing sent.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        double cpu0 = cpuMs(mainClock);
        std::this_thread::sleep_for(std::chrono::milliseconds(kIdleMs));
        fig.idleCpuMs = cpuMs(mainClock) - cpu0;

        // The download at the speed of the wire.
        cpu0 = cpuMs(mainClock);
        double lateCpu0 = 0;
        QElapsedTimer sending;
        sending.start();
        timespec at = paced::Now();
        qsizetype bytes = 0;
        for (int i = 0; i < kPacedLines; ++i) {
            const QByteArray& l = lines[static_cast<std::size_t>(i)];
            at = paced::Send(master, l, kBaud, at);
            if (at.tv_sec == 0 && at.tv_nsec == 0) break;
            bytes += l.size();
            if (i % 500 == 0) fig.worstBacklog = std::max(fig.worstBacklog, i - taken.load());
            if (i == kPacedLines - 2000) lateCpu0 = cpuMs(mainClock);
        }
        fig.pacedSeconds = static_cast<double>(sending.elapsed()) / 1000.0;
        fig.nominalSeconds = static_cast<double>(bytes) * 10.0 / kBaud;
        while (taken < kPacedLines && sending.elapsed() < fig.pacedSeconds * 1000 + 10000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        fig.pacedCpuMs = cpuMs(mainClock) - cpu0;
        fig.lateCpuMs = cpuMs(mainClock) - lateCpu0;

        // Then as fast as the pseudo-terminal takes them: what the program can do at a full store.
        cpu0 = cpuMs(mainClock);
        QElapsedTimer flood;
        flood.start();
        for (int i = kPacedLines; i < kPacedLines + kFloodLines; ++i) {
            const QByteArray& l = lines[static_cast<std::size_t>(i)];
            if (::write(master, l.constData(), l.size()) != l.size()) break;
        }
        while (taken < kPacedLines + kFloodLines && flood.elapsed() < 60000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        fig.floodSeconds = static_cast<double>(flood.elapsed()) / 1000.0;
        fig.floodCpuMs = cpuMs(mainClock) - cpu0;
        probing = false;
        meterDone = true;
    });
    f1().Button_START->click();
    prober.join();
    QCoreApplication::sendPostedEvents(&probe, kProbe); // the last keys, posted as the run ended

    const int sent = kPacedLines + kFloodLines;
    std::printf("idle: %.1f ms of processor in %d ms (%.2f %%)\n", fig.idleCpuMs, kIdleMs,
                100.0 * fig.idleCpuMs / kIdleMs);
    std::printf("download: %d lines in %.1f s (the wire needs %.1f s), %.0f lines/s; worst backlog "
                "%d lines\n",
                kPacedLines, fig.pacedSeconds, fig.nominalSeconds, kPacedLines / fig.pacedSeconds,
                fig.worstBacklog);
    std::printf("processor per line: %.3f ms over the download, %.3f ms over its last 2000 lines\n",
                fig.pacedCpuMs / kPacedLines, fig.lateCpuMs / 2000);
    std::printf(
        "flood at %d stored: %d lines in %.2f s, %.0f lines/s, %.3f ms of processor per line\n",
        kPacedLines, kFloodLines, fig.floodSeconds, kFloodLines / fig.floodSeconds,
        fig.floodCpuMs / kFloodLines);
    const long long p99Us = probe.percentileUs(0.99);
    std::printf("key answered: %d probes, 99th percentile %.1f ms, worst %.1f ms, %d over 100 ms\n",
                probe.answered, static_cast<double>(p99Us) / 1000.0, static_cast<double>(probe.worstUs) / 1000.0,
                probe.over100ms);

    // Every line in the saved file, in order, with its time, value and temperature.
    std::vector<QByteArray> expected(lines.begin(), lines.begin() + sent);
    expectRecordedLines(expected);

    // What a user calls a fault, on a busy laptop too: a key never answered, a window frozen
    // for seconds; a program so far behind that a serial driver's 64 KiB queue would have
    // overflowed, or the meter held back at the end (on a real line, bytes lost).
    EXPECT_EQ(probe.answered, posted);
    EXPECT_LT(probe.worstUs, kFreezeMs * 1000LL);
    EXPECT_LT(static_cast<qsizetype>(fig.worstBacklog) * lines[0].size(), 65536);
    EXPECT_LT(fig.pacedSeconds, fig.nominalSeconds + kFreezeMs / 1000.0);
}

} // namespace
