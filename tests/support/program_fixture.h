#pragma once

#include "app/program.h"
#include "dialog_recorder.h"
#include "fixture_path.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "util/datetime.h"
#include "util/timing.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

// A whole program in an empty configuration folder holding the example instrument file.
class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        qputenv("QUOVALIS_HOME", home.path().toUtf8());
        if (withInstrumentFile) {
            ASSERT_TRUE(QFile::copy(TestDataPath("config/data/example.ini"), home.filePath(QStringLiteral("Quovalis.ini"))));
        }
        program = std::make_unique<quovalis::Program>();
    }
    void TearDown() override {
        quovalis::SetSleepHook({});
        quovalis::SetClock({});
        program.reset();
        qunsetenv("QUOVALIS_HOME");
    }

    quovalis::TForm1& f1() { return program->Form1(); }
    quovalis::TForm2& f2() { return program->Form2(); }
    QStringList statusLines() { return f2().Memo1->toPlainText().split(QLatin1Char('\n')); }

    bool withInstrumentFile = true;
    QTemporaryDir home;
    DialogRecorder dialogs;
    std::unique_ptr<quovalis::Program> program;
};
