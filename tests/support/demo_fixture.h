#pragma once

// The whole program for a demo test: a working folder of its own, a clock the test moves, and
// the text editor caught (the files it was asked to open are kept).
#include "decimal_sign.h"
#include "program_fixture.h"

#include <QDir>

class DemoProgramTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        folder = home.path() + QStringLiteral("/terrain/");
        QDir().mkdir(folder);
        useFolder(folder);
        platform.SetClock([this] { return now; });
        platform.SetLaunch([this](const QString&, const QStringList& args) {
            opened << args;
            return true;
        });
    }

    DecimalSignScope sign{QLatin1Char(',')};
    QDateTime now{QDate(2026, 12, 15), QTime(10, 0, 0)};
    QString folder;
    QList<QStringList> opened;
};
