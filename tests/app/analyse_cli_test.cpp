// The program itself run with --analyse: no display needed, the sheet on standard output.
#include "app/analyse_command.h"
#include "fixture_path.h"
#include "processing/calibration.h"
#include "util/cp1252.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// The code stays -1 unless the program ends normally, so a hang or a crash can't be taken for one
// of the exit codes 0, 1 and 2 tested here.
struct ProgramRun {
    int code = -1;
    QString out, err;
};

// Runs the built program as a child process with both of its output streams captured. What is in
// `before` goes ahead of the command word and `args` after it. The display variables are removed
// so that the run has no display even on a desktop, and the home folder is the test's own, so no
// settings of the user's reach the result.
ProgramRun runProgram(const QStringList& args, const QString& home, const QStringList& before = {},
                      const QString& command = u8("--analyse")) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(u8("DISPLAY"));
    env.remove(u8("WAYLAND_DISPLAY"));
    env.remove(u8("QT_QPA_PLATFORM"));
    env.insert(u8("QUOVALIS_HOME"), home);
    p.setProcessEnvironment(env);
    p.start(u8(QUOVALIS_PROGRAM), before + QStringList{command} + args);
    ProgramRun r;
    // Also false when the program could not start. After 60 s without an end, the QProcess
    // destructor kills the child, and the caller sees -1 with empty texts.
    if (!p.waitForFinished(60000)) return r;
    // exitCode() means nothing after a crash, hence the test of exitStatus() first.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
#ifdef _WIN32
    // Standard output is in text mode on Windows: its lines end in CR LF there.
    r.out.replace(u8("\r\n"), u8("\n"));
    r.err.replace(u8("\r\n"), u8("\n"));
#endif
    return r;
}

// The system's errors in the window's language, not the system's English.
TEST(AnalyseCli, SystemErrorsInFrench) {
    QTemporaryDir home;
    const QString missing = home.filePath(u8("absent.csv"));
    const ProgramRun r = runProgram({missing, u8("--mass"), u8("100")}, home.path());
    EXPECT_EQ(r.code, 1);
#ifdef _WIN32
    const QString why = u8("fichier introuvable");
#else
    // The C library's reason for a missing file in French, where the Windows branch expects a
    // wording of its own.
    const QString why = u8("Aucun fichier ou dossier");
#endif
    EXPECT_TRUE(r.err.contains(missing + u8(" : ") + why)) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(u8("No such file"))) << r.err.toStdString();
}

TEST(AnalyseCli, SheetsWithoutADisplayAndTheExitCode) {
    QTemporaryDir home;
    const QString slug = TestDataPath("io/data/wtw_download_slug.csv");
    const ProgramRun ok = runProgram({slug, u8("--mass"), u8("100")}, home.path());
    ASSERT_EQ(ok.code, 0) << ok.err.toStdString();
    // The same sheet as the command's own function gives.
    qputenv("QUOVALIS_HOME", home.path().toUtf8());
    QString out, err;
    QTextStream o(&out), e(&err);
    // Called in the test's own process, with the home variable set to the folder the child had;
    // otherwise the two sheets could differ by their settings alone.
    EXPECT_EQ(quovalis::RunAnalyseCommand({slug, u8("--mass"), u8("100")}, o, e), 0);
    qunsetenv("QUOVALIS_HOME");
    EXPECT_EQ(ok.out, out);
    EXPECT_TRUE(ok.out.contains(u8("\nQ [L/s]\t"))) << ok.out.toStdString();

    const ProgramRun bad = runProgram({home.filePath(u8("absent.csv")), slug}, home.path());
    EXPECT_EQ(bad.code, 1);
    EXPECT_TRUE(bad.err.startsWith(home.filePath(u8("absent.csv")) + u8(" : ")))
        << bad.err.toStdString();
    // The missing file comes first, yet the readable one after it still gets its sheet: a failure
    // sets the exit code to 1 without ending the run.
    EXPECT_EQ(bad.out.count(u8("fichier\t")), 1);
    // 2 stands for a command line that can't be used, here one without a file; 1 is for a file
    // that failed.
    EXPECT_EQ(runProgram({}, home.path()).code, 2);

    // Options before --analyse are taken as those after it, or refused: never dropped.
    const ProgramRun before = runProgram({slug}, home.path(), {u8("--mass"), u8("100")});
    EXPECT_EQ(before.code, 0) << before.err.toStdString();
    // Equal to the sheet of the first run, so the mass given ahead of the command was really used,
    // not merely accepted.
    EXPECT_EQ(before.out, ok.out);
    const ProgramRun unknown = runProgram({slug}, home.path(), {u8("--colour"), u8("x")});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_TRUE(unknown.err.contains(u8("option inconnue --colour"))) << unknown.err.toStdString();
}

// Without a display the sheet is filed with its picture, headed by the site, and the season's
// table is written beside it.
TEST(AnalyseCli, ThePictureAndTheTableWithoutADisplay) {
    QTemporaryDir home, sheets;
    const QString slug = TestDataPath("io/data/wtw_download_slug.csv");
    const ProgramRun run =
        runProgram({slug, u8("--mass"), u8("100"), u8("--station"), u8("Val Roseg"),
                    u8("--operator"), u8("H. M."), u8("--sheet"), sheets.path()},
                   home.path());
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(
        run.out.contains(u8("appareil\tMulti 3620 IDS\nstation\tVal Roseg\nopérateur\tH. M.\n")))
        << run.out.toStdString();
    // The name is the measurement file's base name with _bilan added. A picture that is missing or
    // unreadable loads as a null image of size 0 x 0, so the size check covers that too.
    const QImage picture(sheets.filePath(u8("wtw_download_slug_bilan.png")));
    EXPECT_EQ(picture.size(), QSize(900, 560));
    QFile table(sheets.filePath(u8("jaugeages.csv")));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    // Splitting at the line feed leaves an empty last piece after the final line end, hence three
    // pieces for two lines of text.
    const QList<QByteArray> lines = table.readAll().split('\n');
    ASSERT_EQ(lines.size(), 3); // header, the gauging, and the end of the last line
    EXPECT_TRUE(lines[1].contains(";Val Roseg;H. M.;")) << lines[1].toStdString();
    EXPECT_TRUE(
        run.err.contains(u8("tableau des jaugeages : ") + sheets.filePath(u8("jaugeages.csv"))));
}

// Fits a made-up bucket series in the test and through the program, and expects the same figures
// from both. The same fit is then fed back as the window's own file, and last come the inputs that
// must be refused.
TEST(AnalyseCli, CalibrateFromATableOrTheWindowsOwnFile) {
    QTemporaryDir home;
    // The file is closed when the lambda returns, so its bytes are on disk before the program is
    // started on it. EXPECT is used because ASSERT can't return from a lambda that gives a value.
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(home.filePath(u8(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    // 10 L of stream water, 20 g/L of solution, CF 0.5 with a bad fourth reading.
    quovalis::CalibrationSeries s{10, 20, {}};
    QByteArray csv = "ajout_mL;EC_uS_cm\r\n";
    for (int k = 0; k <= 6; ++k) {
        // Dividing the added concentration by the CF gives the rise over 85 µS/cm. For k = 1, 5 mL
        // of 20 g/L bring 100 mg into about 10 L, so some 10 mg/L and a rise near 20 µS/cm. The
        // readings scatter by 0.2 to either side, except k = 4, which lies 6 too high and must be
        // the one reported.
        const double ec = 85 + quovalis::AddedConcentration(s, 5.0 * k) / 0.5 +
                          (k == 4 ? 6 : (k % 2 ? 0.2 : -0.2));
        // The series keeps the full value while the table gets two decimals. The fits are compared
        // as printed, so this rounding must stay too small to show in the digits below.
        s.steps.push_back({5.0 * k, ec});
        // The decimal comma is why the columns are separated by semicolons: the first line is
        // 0;84,80.
        csv += QString(u8("%1;%2\r\n"))
                   .arg(5 * k)
                   .arg(ec, 0, 'f', 2)
                   .replace(u8("."), u8(","))
                   .toLatin1();
    }
    const QString table = write("seau.csv", csv);
    const ProgramRun ok = runProgram({table, u8("--bucket"), u8("10"), u8("--solution"), u8("20")},
                                     home.path(), {}, u8("--calibrate"));
    ASSERT_EQ(ok.code, 0) << ok.err.toStdString();
    const quovalis::CalibrationFit fit = quovalis::FitCalibration(s);
    const QStringList lines = ok.out.split(u8("\n"), Qt::SkipEmptyParts);
    // Three results and one outlier: a second reading reported off the line would make five.
    ASSERT_EQ(lines.size(), 4) << ok.out.toStdString();
    EXPECT_EQ(lines[0], u8("CF\t") + QString::number(fit.cf, 'f', 4));
    EXPECT_EQ(lines[1],
              u8("incertitude CF [%]\t") + QString::number(fit.cfUncertaintyPercent, 'f', 2));
    EXPECT_EQ(lines[2], u8("r2\t") + QString::number(fit.r2, 'f', 5));
    // Step 0 is the water before any addition, so the index in the series is also the number of
    // the addition: index 4 is 4 x 5 = 20 mL.
    EXPECT_EQ(lines[3], u8("hors de la droite\tajout 4 : 20 mL, ") +
                            QString::number(s.steps[4].conductivity, 'g', 6) + u8(" µS/cm"));

    // The window's own file carries its bucket and solution.
    const QString own = write("2026-12-16_12h00_etalonnage.txt",
                              quovalis::cp1252::encode(quovalis::CalibrationFileLines(
                                                           s, fit, 46372.5, QLatin1Char(','), {})
                                                           .join(u8("\r\n"))));
    // Neither --bucket nor --solution is given, so the run succeeds only if both are read from the
    // file. Just the CF line is compared.
    const ProgramRun again = runProgram({own}, home.path(), {}, u8("--calibrate"));
    ASSERT_EQ(again.code, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.startsWith(lines[0] + u8("\n"))) << again.out.toStdString();

    struct Case {
        QStringList args;
        int code;
        const char* message;
    };
    // The second addition lowers the reading from 105 to 101, and the message must name that
    // addition.
    const QString falling = write("baisse.csv", "0;85\n5;105\n10;101\n");
    const QString text = write("texte.csv", "0;85\n5;cent\n10;126\n");
    // The same table without its bucket and solution ends in 1, as do the two faulty tables, while
    // a bucket of 0 or no file at all is a fault of the command line and ends in 2.
    for (const Case& c :
         {Case{{table}, 1, "(--bucket) et concentration de la solution (--solution) requis"},
          Case{{falling, u8("--bucket"), u8("10"), u8("--solution"), u8("20")},
               1,
               "ajout 2 : la conductivit"},
          Case{{text, u8("--bucket"), u8("10"), u8("--solution"), u8("20")},
               1,
               "ligne 2 <5;cent> : nombre illisible"},
          Case{{table, u8("--bucket"), u8("0")}, 2, "--bucket <0> : un nombre positif attendu"},
          Case{{}, 2, "aucun fichier"}}) {
        const ProgramRun r = runProgram(c.args, home.path(), {}, u8("--calibrate"));
        EXPECT_EQ(r.code, c.code) << c.message;
        EXPECT_TRUE(r.err.contains(u8(c.message))) << r.err.toStdString();
        // Refusals go to standard error alone, so output redirected to a file holds no partial
        // result.
        EXPECT_TRUE(r.out.isEmpty());
    }
}

} // namespace
