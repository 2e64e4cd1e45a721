// A demo test that runs until it is killed: the journal test kills it with SIGKILL. It prints,
// after every pass, the measurement lines stored since the last pass ("L <line>") and how many
// lines of the journal are on the disk ("F <lines>"), and when ("T <monotonic ms>").
#include "app/program.h"
#include "config/config_lock.h"
#include "fake_platform.h"
#include "ui/form1.h"
#include "util/numparse.h"
#include "util/timing.h"

#include <QApplication>
#include <QMetaObject>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    const quovalis::ConfigFolderLock lock = quovalis::LockConfigFolder();
    if (!lock.lock) return 3;
    quovalis::SetPcDecimalSign(QLatin1Char(','));
    FakePlatform platform;
    QDateTime now(QDate(2026, 12, 15), QTime(10, 0, 0));
    platform.SetClock([&] { return now; });
    platform.SetLaunch([](const QString&, const QStringList&) { return true; });
    quovalis::Program program(&platform);
    program.Session().SetWorkingFolder(QString::fromLocal8Bit(argv[1]));
    qsizetype printed = 0;
    int passes = 0;
    platform.SetSleep([&](int ms) {
        if (ms != 10) return;
        ::usleep(2000);
        now = now.addSecs(1);
        if (++passes == 20)
            QMetaObject::invokeMethod(program.Form1().Button_go, "click", Qt::QueuedConnection);
    });
    QObject::connect(&program.Session(), &quovalis::RunSession::passEnded, [&] {
        const QStringList& lines = program.Session().State().MeasurementLines;
        for (; printed < lines.size(); ++printed)
            std::printf("L %s\n", lines[printed].toUtf8().constData());
        std::printf("F %d\nT %lld\n", program.Session().RunJournal().LinesOnDisk(), quovalis::MonotonicMs());
        std::fflush(stdout);
    });
    program.Form1().Button_START->click();
    return 0;
}
