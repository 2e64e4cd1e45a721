// Draws both windows offscreen into PNG files, for the guide: quovalis_shots OUTPUT_FOLDER
// The main window shows a short demo test, its tracer curve already past its peak.
#include "acquisition/demo_source.h"
#include "app/program.h"
#include "session/run_session.h"
#include "ui/calibration_window.h"
#include "ui/folder_panel.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "ui/gauging_record_window.h"
#include "util/datetime.h"
#include "util/dialogs.h"
#include "util/numparse.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include <cstdio>

using namespace quovalis;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quovalis_shots OUTPUT_FOLDER\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetPcDecimalSign(QLatin1Char(','));
    // A quiet platform whose clock stands still between readings.
    struct ShotPlatform : Platform {
        QDateTime now{QDate(2024, 6, 1), QTime(14, 0, 0)};
        void ShowMessage(const QString&) override {}
        QDateTime CurrentDateTime() override { return now; }
    } platform;
    QDateTime& now = platform.now;
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());

    Program program(&platform);
    TForm1& f1 = program.Form1();
    f1.ScreenOverride = QRect(0, 0, 1920, 1080); // the pictures show the window at its design size
    f1.show();
    f1.resize(TForm1::DesignWidth, TForm1::DesignHeight);
    app.processEvents(); // the first activation opens the folder panel: close it for the picture
    if (FolderPanelOpen(program.Windows())) SpeedButton_annuler_repertoireClick(program.Windows());
    f1.Edit_repertoire->setText(QStringLiteral("/home/terrain/mesures/"));
    f1.Panel2->hide();

    // A demo test: 60 baseline readings, then the tracer passing.
    ReadingContext ctx;
    RunSession& session = program.Session();
    Runtime& rt = session.StagedState();
    rt.table.SetCell(15, 1, QStringLiteral("::"));
    session.ApplyActiveInstrument();
    session.SetInstrumentName(QStringLiteral("DEMO"));
    for (int i = 1; i <= 260; ++i) {
        now = now.addSecs(1);
        if (i == 61) {
            rt.store.TracingStartIndex = rt.store.SampleCount;
            rt.acquisition.DemoCounter = 0;
            rt.acquisition.TracingStartTime = Now();
        }
        const QString line = MakeDemoLine(rt.acquisition, rt.store.TracingStartIndex,
                                          rt.options.decimalsText, rt.processing.InitialPrefix);
        ctx.ReadingTime = QStringLiteral("26.09.2009 04:19:39");
        ctx.ReadingText = line.section(QLatin1Char('|'), 7, 7).trimmed();
        session.HandOver(ctx);
    }
    program.Form2().show();
    app.processEvents();
    const bool ok =
        f1.grab().save(out.filePath(QStringLiteral("form1.png"))) &&
        program.Form2().grab().save(out.filePath(QStringLiteral("form2.png"))) &&
        program.Form2().GroupBox_sel->grab().save(out.filePath(QStringLiteral("form2_sel.png"))) &&
        program.Form2().OpenCalibration()->grab().save(
            out.filePath(QStringLiteral("calibration.png"))) &&
        program.Form2().OpenGaugingRecord()->grab().save(out.filePath(QStringLiteral("fiche.png")));
    return ok ? 0 : 1;
}
