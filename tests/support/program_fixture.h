#pragma once

#include "app/program.h"
#include "dialog_recorder.h"
#include "fixture_path.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "util/cp1252.h"
#include "util/datetime.h"
#include "util/timing.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <QDir>

#include <memory>

// A whole program in an empty configuration folder holding the example instrument file.
class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        qputenv("QUOVALIS_HOME", home.path().toUtf8());
        ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Documents")));
        dialogs.SetUserFolder(documents());
        if (withInstrumentFile) {
            ASSERT_TRUE(QFile::copy(TestDataPath("config/data/example.ini"), home.filePath(QStringLiteral("Quovalis.ini"))));
            writeDesignParameters();
        }
        program = std::make_unique<quovalis::Program>(&dialogs);
    }
    QString documents() const { return home.path() + QStringLiteral("/Documents"); }
    // The working folder, as the window shows it too: the first activation's folder panel and
    // Start's validation of it find the same folder.
    void useFolder(const QString& path) {
        state().WorkingFolder = path;
        f1().Edit_repertoire->setText(path);
    }
    void TearDown() override {
        program.reset();
        qunsetenv("QUOVALIS_HOME");
    }

    // The parameter file a first start writes from the windows' design values, with the
    // test's folder as working folder.
    void writeDesignParameters() {
        const QStringList lines{home.path() + QStringLiteral("/"), "true", "0", "0,255,0", "255,255,255", "true", "0",
                                "false", "5", "500", "1", "Forage1", "false", "false", "false", "false", "xdg-open", "0",
                                "true", QString::fromUtf8("µ=0;m=3;k=1;F=3"), QString::fromUtf8("traçage => t0"), "1.02"};
        QFile prm(home.filePath(QStringLiteral("Quovalis.prm")));
        ASSERT_TRUE(prm.open(QIODevice::WriteOnly));
        for (const QString& line : lines) prm.write(quovalis::cp1252::encode(line) + "\r\n");
        for (int i = static_cast<int>(lines.size()); i < 30; ++i) prm.write("\r\n");
    }

    quovalis::RunSession& session() { return program->Session(); }
    quovalis::Runtime& state() { return program->Session().StagedState(); }
    quovalis::MainWindows& windows() { return program->Windows(); }
    quovalis::TForm1& f1() { return program->Form1(); }
    quovalis::TForm2& f2() { return program->Form2(); }
    QStringList statusLines() { return f2().Memo1->toPlainText().split(QLatin1Char('\n')); }

    bool withInstrumentFile = true;
    QTemporaryDir home;
    DialogRecorder dialogs;
    FakePlatform& platform = dialogs;
    std::unique_ptr<quovalis::Program> program;
};
