// A demo test in fast mode past the store's limit: memory, time per reading, the limit
// message and the saved file.
#include "decimal_sign.h"
#include "program_fixture.h"
#include "util/launcher.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMetaObject>

#include <fstream>
#include <unistd.h>

using namespace quovalis;

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

class LongRunE2E : public ProgramTest {};

TEST_F(LongRunE2E, DemoPastTheStoreLimit) {
    DecimalSignScope sign{QLatin1Char(',')};
    const QString folder = home.path() + u8("/terrain/");
    QDir().mkdir(folder);
    useFolder(folder);
    QDateTime now(QDate(2026, 12, 15), QTime(8, 0, 0));
    platform.SetClock([&] { return now; });
    int editorOpens = 0;
    platform.SetLaunch([&](const QString&, const QStringList&) { return ++editorOpens, true; });

    constexpr int kExtra = 200;
    constexpr int kWindow = 300;
    int passes = 0;
    long rssAt2000 = 0, rssAt5000 = 0, rssAtLimit = 0;
    QElapsedTimer clockAtStart, clockAtEnd;
    qint64 startMs = 0, endMs = 0;
    int limitMessages = 0;
    QString lastMess;
    platform.SetSleep([&](int ms) {
        if (ms != 10) return;
        ++passes;
        now = now.addSecs(1);
        if (passes == 5) QMetaObject::invokeMethod(f1().Button_go, "click", Qt::QueuedConnection);
        if (passes == 1000) clockAtStart.start();
        if (passes == 1000 + kWindow) startMs = clockAtStart.elapsed();
        if (passes == 2000) rssAt2000 = residentKiB();
        if (passes == 5000) rssAt5000 = residentKiB();
        if (passes == SampleLimit) rssAtLimit = residentKiB();
        if (passes == SampleLimit + kExtra - kWindow) clockAtEnd.start();
        if (passes == SampleLimit + kExtra) endMs = clockAtEnd.elapsed();
        if (f1().Label_mess->text() != lastMess) {
            lastMess = f1().Label_mess->text();
            limitMessages += lastMess.startsWith(u8("la limite des 31800 est atteinte..."));
        }
        if (passes == SampleLimit + kExtra) QMetaObject::invokeMethod(f1().Button_stop, "click", Qt::QueuedConnection);
        if (passes > SampleLimit + kExtra + 10) state().acquisition.StopRequested = true;
    });
    f1().Button_START->click();

    EXPECT_EQ(state().store.SampleCount, SampleLimit);
    EXPECT_EQ(limitMessages, 1);
    EXPECT_EQ(editorOpens, 2); // the save at the limit and the stop's save, nothing per reading
    const int readings = static_cast<int>(state().MeasurementLines.size()) - 1;
    EXPECT_GT(readings, SampleLimit);

    // Every reading is in the stop's file, the ones past the limit included.
    QStringList files = QDir(folder).entryList(QDir::Files, QDir::Time);
    ASSERT_EQ(files.size(), 2);
    const QString last = files[0].contains(QStringLiteral(" %1_enreg").arg(readings)) ? files[0] : files[1];
    EXPECT_TRUE(last.contains(QStringLiteral(" %1_enreg").arg(readings)));
    const QByteArray bytes = ReadBytes(folder + last);
    EXPECT_EQ(bytes.count("\r\n"), readings + 1);

    // Memory: what the lines and their two memos hold, and nothing per redraw.
    const double perReadingEarly = static_cast<double>(rssAt5000 - rssAt2000) / 3000.0;
    const double perReadingLate = static_cast<double>(rssAtLimit - rssAt5000) / (SampleLimit - 5000);
    RecordProperty("rss_kib_at_2000", static_cast<int>(rssAt2000));
    RecordProperty("rss_kib_at_limit", static_cast<int>(rssAtLimit));
    std::printf("resident KiB: %ld at 2000, %ld at 5000, %ld at %d; %.2f KiB/reading early, %.2f late\n", rssAt2000,
                rssAt5000, rssAtLimit, SampleLimit, perReadingEarly, perReadingLate);
    EXPECT_LT(perReadingLate, 8.0);

    // Time per reading at the start and past the limit: a figure, not a pass mark.
    std::printf("time for %d readings: %lld ms at 1000, %lld ms past the limit\n", kWindow,
                static_cast<long long>(startMs), static_cast<long long>(endMs));
    platform.SetLaunch({});
}

} // namespace
