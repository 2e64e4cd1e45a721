#pragma once

// The run without a window: a configuration folder holding the example instruments, a working
// folder, a clock that moves a second at each pass of the loop, and the test acting between
// passes.
#include "decimal_sign.h"
#include "dialog_recorder.h"
#include "fixture_path.h"
#include "session/run_session.h"
#include "util/cp1252.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A file's lines, as the measurement files and the sheets write them.
inline QStringList FileLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = quovalis::cp1252::decode(f.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

class SessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        qputenv("QUOVALIS_HOME", home.path().toUtf8());
        ASSERT_TRUE(QFile::copy(TestDataPath("config/data/example.ini"),
                                home.filePath(QStringLiteral("Quovalis.ini"))));
        folder = home.path() + QString::fromUtf8("/terrain/");
        QDir().mkdir(folder);
        session = std::make_unique<quovalis::RunSession>();
        session->LoadInstrumentsAtStart();
        state().WorkingFolder = folder;
        dialogs.SetClock([this] { return now; });
        dialogs.SetSleep([this](int ms) {
            if (ms != 10) return;
            ++passes;
            now = now.addSecs(1);
            if (onPass) onPass(passes);
            if (passes >= 2000) state().acquisition.StopRequested = true;
        });
    }
    void TearDown() override {
        session.reset();
        qunsetenv("QUOVALIS_HOME");
    }
    quovalis::Runtime& state() { return session->StagedState(); }
    quovalis::AxisLimitTexts limits() const {
        return {QString::fromUtf8("1000"), QString::fromUtf8("0"), QString::fromUtf8("50"),
                QString::fromUtf8("0")};
    }
    // A demo test: the mark at pass `mark`, Stop at pass `stop`, then the save.
    QString demoTest(int mark, int stop) {
        onPass = [this, mark, stop](int p) {
            if (p == mark) session->MarkTracing();
            if (p == stop) session->StopRun();
        };
        EXPECT_TRUE(session->StartBaseline(limits()));
        onPass = nullptr;
        return session->SaveMeasurements();
    }

    DialogRecorder dialogs;
    DecimalSignScope sign{QLatin1Char(',')};
    QTemporaryDir home;
    QString folder;
    QDateTime now{QDate(2026, 12, 15), QTime(10, 0, 0)};
    std::unique_ptr<quovalis::RunSession> session;
    int passes = 0;
    std::function<void(int)> onPass;
};
