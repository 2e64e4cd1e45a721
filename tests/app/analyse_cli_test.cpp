// The program itself run with --analyse: no display needed, the sheet on standard output.
#include "app/analyse_command.h"
#include "fixture_path.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

struct ProgramRun {
    int code = -1;
    QString out, err;
};

ProgramRun runProgram(const QStringList& args, const QString& home, const QStringList& before = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(u8("DISPLAY"));
    env.remove(u8("WAYLAND_DISPLAY"));
    env.remove(u8("QT_QPA_PLATFORM"));
    env.insert(u8("QUOVALIS_HOME"), home);
    p.setProcessEnvironment(env);
    p.start(u8(QUOVALIS_PROGRAM), before + QStringList{u8("--analyse")} + args);
    ProgramRun r;
    if (!p.waitForFinished(60000)) return r;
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

TEST(AnalyseCli, SheetsWithoutADisplayAndTheExitCode) {
    QTemporaryDir home;
    const QString slug = TestDataPath("output/data/wtw_download_slug.csv");
    const ProgramRun ok = runProgram({slug, u8("--mass"), u8("100")}, home.path());
    ASSERT_EQ(ok.code, 0) << ok.err.toStdString();
    // The same sheet as the command's own function gives.
    qputenv("QUOVALIS_HOME", home.path().toUtf8());
    QString out, err;
    QTextStream o(&out), e(&err);
    EXPECT_EQ(quovalis::RunAnalyseCommand({slug, u8("--mass"), u8("100")}, o, e), 0);
    qunsetenv("QUOVALIS_HOME");
    EXPECT_EQ(ok.out, out);
    EXPECT_TRUE(ok.out.contains(u8("\nQ [L/s]\t"))) << ok.out.toStdString();

    const ProgramRun bad = runProgram({home.filePath(u8("absent.csv")), slug}, home.path());
    EXPECT_EQ(bad.code, 1);
    EXPECT_TRUE(bad.err.startsWith(home.filePath(u8("absent.csv")) + u8(" : ")))
        << bad.err.toStdString();
    EXPECT_EQ(bad.out.count(u8("fichier\t")), 1);
    EXPECT_EQ(runProgram({}, home.path()).code, 2);

    // Options before --analyse are taken as those after it, or refused: never dropped.
    const ProgramRun before = runProgram({slug}, home.path(), {u8("--mass"), u8("100")});
    EXPECT_EQ(before.code, 0) << before.err.toStdString();
    EXPECT_EQ(before.out, ok.out);
    const ProgramRun unknown = runProgram({slug}, home.path(), {u8("--colour"), u8("x")});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_TRUE(unknown.err.contains(u8("option inconnue --colour"))) << unknown.err.toStdString();
}

} // namespace
