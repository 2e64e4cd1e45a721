#include "app/analyse_command.h"
#include "app/calibrate_command.h"
#include "app/program.h"
#include "config/config_lock.h"
#include "config/config_paths.h"
#include "ui/outside_tools.h"
#include "ui/form1.h"
#include "ui/desktop_platform.h"
#include "util/dialogs.h"
#include "util/file_names.h"
#include "util/numparse.h"
#include "util/platform.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

#ifndef QUOVALIS_VERSION
#define QUOVALIS_VERSION "3.9"
#endif

namespace {

constexpr const char* kUsage =
    "Usage: Quovalis [--help] [--version] [Qt options]\n"
    "       Quovalis --analyse FILE... [options]\n"
    "       Quovalis --calibrate FILE [options]\n"
    "Data logger and live plotter for field tracer tests: reads a conductivity meter over a\n"
    "serial port (or a built-in demo source), plots the readings, measures the baseline,\n"
    "integrates the breakthrough curve and saves tab-separated measurement files.\n"
    "\n"
    "Environment:\n"
    "  QUOVALIS_HOME    folder of Quovalis.ini, Quovalis.prm, Quovalis.ports and the journal\n"
    "                   of the test in progress (Quovalis.journal)\n"
    "  QUOVALIS_COM<n>  serial device used as COM<n>, for example QUOVALIS_COM7=/dev/ttyUSB0\n"
    "\n"
    "Options:\n"
    "  --paths          print where the settings, the example and the guide are found\n";

// A program of the Windows subsystem has no console of its own: the command-line uses print
// into the console they were typed in, unless their output already goes to a file or a pipe.
void printToStartingConsole() {
#ifdef _WIN32
    const auto unset = [](DWORD which) {
        const HANDLE h = GetStdHandle(which);
        return h == nullptr || h == INVALID_HANDLE_VALUE || GetFileType(h) == FILE_TYPE_UNKNOWN;
    };
    const bool out = unset(STD_OUTPUT_HANDLE), err = unset(STD_ERROR_HANDLE);
    if ((out || err) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (out && !std::freopen("CONOUT$", "w", stdout)) return;
        if (err) std::freopen("CONOUT$", "w", stderr);
    }
#endif
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--", 2) == 0 || std::strcmp(argv[i], "-h") == 0) {
            printToStartingConsole();
            break;
        }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            std::fputs(quovalis::AnalyseUsage, stdout);
            std::fputs(quovalis::CalibrateUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Quovalis %s\n", QUOVALIS_VERSION);
            return 0;
        }
    }
    for (int i = 1; i < argc; ++i) {
        const bool calibrate = std::strcmp(argv[i], "--calibrate") == 0;
        if (std::strcmp(argv[i], "--analyse") == 0 || calibrate) {
#ifndef _WIN32
            // The sheets' pictures are drawn with fonts, which need the GUI side of Qt, never a
            // display.
            if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
            // Standard error carries the command's own messages, one per file: the toolkit's
            // notes about its environment (a runtime folder, fonts) have no place there.
            qInstallMessageHandler(
                [](QtMsgType type, const QMessageLogContext&, const QString& text) {
                    if (type == QtCriticalMsg || type == QtFatalMsg)
                        std::fprintf(stderr, "%s\n", qPrintable(text));
                });
            QGuiApplication core(argc, argv);
            // The system's errors in the window's words ("Autorisation refusée").
            quovalis::LoadToolkitTranslations(core);
            QStringList args;
            // Options before --analyse count as those after it (refused when unknown, never
            // dropped); a file name is taken byte for byte: it may not be valid UTF-8.
#ifdef _WIN32
            // Windows hands the command line in UTF-16: the code page's argv would lose names.
            const QStringList wide = QCoreApplication::arguments();
            for (qsizetype k = 1; k < wide.size(); ++k)
                if (k != i) args << wide[k];
#else
            for (int k = 1; k < argc; ++k)
                if (k != i) args << quovalis::NameFromBytes(QByteArray(argv[k]));
#endif
            QTextStream out(stdout);
            QTextStream err(stderr);
            if (calibrate) return quovalis::RunCalibrateCommand(args, out, err);
            return quovalis::RunAnalyseCommand(args, out, err);
        }
        if (std::strcmp(argv[i], "--paths") == 0) {
            QCoreApplication core(argc, argv);
            std::printf("configuration: %s\ninstruments:   %s\nparameters:    %s\nexample:       %s\nguide:         %s\n",
                        qPrintable(quovalis::ConfigFolder()), qPrintable(quovalis::InstrumentFilePath()),
                        qPrintable(quovalis::ParameterFilePath()), qPrintable(quovalis::ExampleInstrumentFilePath()),
                        qPrintable(quovalis::HelpFilePath()));
            return 0;
        }
    }
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Quovalis"));
    app.setApplicationVersion(QStringLiteral(QUOVALIS_VERSION));
    quovalis::LoadToolkitTranslations(app);
    quovalis::SetPcDecimalSign(quovalis::SystemDecimalSign());
    const quovalis::ConfigFolderLock lock = quovalis::LockConfigFolder();
    if (!lock.refusal.isEmpty()) {
        quovalis::DesktopPlatform platform;
        const quovalis::PlatformScope scope(platform);
        quovalis::ShowMessage(lock.refusal);
        return 1;
    }
    quovalis::Program program;
    if (!lock.warning.isEmpty()) quovalis::ShowMessage(lock.warning);
    program.Form1().show();
    program.Session().OfferJournalRecovery();
    const int code = app.exec();
    program.Shutdown();
    return code;
}
