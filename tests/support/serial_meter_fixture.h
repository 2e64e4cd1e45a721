#pragma once

// A meter on a pseudo-terminal (the test plays it on the master side) in front of the whole
// program, read through the real port layers: the meter says all, ten passes later Stop + save.
#include "decimal_sign.h"
#include "freeze.h"
#include "program_fixture.h"
#include "util/numformat.h"

#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>
#include <QTime>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#ifdef _WIN32
#include "wine_meter.h"
#else
#include "paced_meter.h"
#include <pty.h>
#include <unistd.h>
#endif

// On Windows the meter is tests/windows/pty_meter, on the Linux side of Wine, behind COM7.
class SerialMeterE2E : public ProgramTest {
  protected:
    void SetUp() override {
#ifdef _WIN32
        if (wine_meter::Folder().isEmpty())
            GTEST_SKIP() << "no meter behind COM7: scripts/windows/test.sh runs these under Wine";
#else
        char name[256] = {};
        ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
        qputenv("QUOVALIS_COM7", name);
#endif
        ProgramTest::SetUp();
        folder = home.path() + QString::fromUtf8("/terrain/");
        QDir().mkdir(folder);
        useFolder(folder);
        state().table.SetCell(15, 1, QString::fromUtf8("::"));
        f1().CheckBox_demo->click(); // a real instrument
        platform.SetLaunch([](const QString&, const QStringList&) { return true; });
        // The settling pause after the open is skipped; the loop's own rests are real.
        platform.SetSleep([](int ms) {
            if (ms == 10) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        });
        // Once the meter has said all, ten more passes, then Stop + save. A silent port lets
        // a pass rest until an event comes: one is posted to end each rest.
        QObject::connect(&session(), &quovalis::RunSession::passEnded, [this] {
            if (onPass) onPass();
            if (meterDone) QCoreApplication::postEvent(&session(), new QEvent(QEvent::User));
            if (meterDone && ++idlePasses == 10) QMetaObject::invokeMethod(f1().Button_stop, "click", Qt::QueuedConnection);
            if (idlePasses > 100) state().acquisition.StopRequested = true;
        });
    }
    void TearDown() override {
        if (meterThread.joinable()) meterThread.join();
        ProgramTest::TearDown();
#ifndef _WIN32
        qunsetenv("QUOVALIS_COM7");
        ::close(master);
        ::close(slave);
#endif
    }
#ifdef _WIN32
    void play(std::vector<QByteArray> messages, int pauseMs) { handOver(messages, 0, pauseMs); }
    void playPaced(std::vector<QByteArray> texts, int baud, int pauseMs) { handOver(texts, baud, pauseMs); }
    void handOver(const std::vector<QByteArray>& texts, int baud, int pauseMs) {
        ASSERT_TRUE(wine_meter::Play(texts, baud, pauseMs, 300)); // the program opens the port first
        meterThread = std::thread([this] {
            wine_meter::WaitDone(600000);
            meterDone = true;
        });
    }
#else
    void play(std::vector<QByteArray> messages, int pauseMs) {
        meterThread = std::thread([this, messages = std::move(messages), pauseMs] {
            ::usleep(300000); // the program opens the port first
            for (const QByteArray& m : messages) {
                if (::write(master, m.constData(), m.size()) != m.size()) break;
                ::usleep(pauseMs * 1000);
            }
            meterDone = true;
        });
    }
    // The meter at the speed of its wire: each text paced byte by byte, pauseMs between texts.
    void playPaced(std::vector<QByteArray> texts, int baud, int pauseMs) {
        meterThread = std::thread([this, texts = std::move(texts), baud, pauseMs] {
            timespec at = paced::Plus(paced::Now(), 300 * 1000000LL); // the program opens the port first
            for (const QByteArray& t : texts) {
                at = paced::Send(master, t, baud, at);
                if (at.tv_sec == 0 && at.tv_nsec == 0) break;
                at = paced::Plus(at, pauseMs * 1000000LL);
            }
            meterDone = true;
        });
    }
#endif
    std::vector<QByteArray> recordedLines(int count) {
        std::vector<QByteArray> sent;
        for (const QByteArray& l : ReadBytes(TestDataPath("e2e/data/wtw_slug_lines.txt")).split('\n'))
            if (!l.isEmpty() && static_cast<int>(sent.size()) < count) sent.push_back(l + '\n');
        return sent;
    }
    // `count` lines of a meter's long download or run: the recorded ";" lines over and over,
    // line i with its own time (i seconds after midnight) and value, so that each is checked.
    std::vector<QByteArray> numberedLines(int count) {
        std::vector<QByteArray> recorded;
        for (const QByteArray& l :
             ReadBytes(TestDataPath("e2e/data/wtw_slug_lines.txt")).split('\n'))
            if (!l.isEmpty()) recorded.push_back(l.trimmed() + "\r\n");
        std::vector<QByteArray> lines;
        for (int i = 0; i < count && !recorded.empty(); ++i) {
            QList<QByteArray> f =
                recorded[static_cast<std::size_t>(i) % recorded.size()].split(';');
            f[3] =
                "10.05.2093 " +
                QTime(0, 0, 0).addSecs(i % 86400).toString(QStringLiteral("HH:mm:ss")).toLatin1();
            f[4] = QByteArray::number(10.0 + (i % 997) / 10.0, 'f', 1);
            lines.push_back(f.join(';'));
        }
        return lines;
    }
    void expectRecordedLines(const std::vector<QByteArray>& sent) {
        const QStringList saved = savedLines();
        ASSERT_EQ(saved.size(), static_cast<int>(sent.size()) + 1);
        for (std::size_t i = 0; i < sent.size(); ++i) {
            const QList<QByteArray> f = sent[i].split(';');
            const QStringList got = saved[static_cast<int>(i) + 1].split(QLatin1Char('\t'));
            ASSERT_EQ(got.size(), 6) << i;
            EXPECT_EQ(got[0], QString::fromLatin1(f[3])) << i;
            EXPECT_EQ(got[4], quovalis::FormatFixed(QString::fromLatin1(f[4]).toDouble(), 8, 3)) << i;
            EXPECT_EQ(got[5], QString::fromLatin1(f[7]).replace(QLatin1Char('.'), QLatin1Char(','))) << i;
        }
    }
    // Recorded readings as the long printout of a meter read in character mode (about 190
    // characters: 1.6 s on the wire at 1200 baud).
    std::vector<std::pair<QByteArray, QByteArray>> recordedReadings(int count) {
        std::vector<std::pair<QByteArray, QByteArray>> readings;
        for (const QByteArray& r : ReadBytes(TestDataPath("e2e/data/hobo_slug_readings.txt")).split('\n')) {
            if (r.isEmpty() || static_cast<int>(readings.size()) == count) continue;
            const QList<QByteArray> f = r.split(';');
            printouts.push_back(f[0] + "\r\n HOBO U24-001\r\n No.s\xE9r.  10351452\r\n \r\n \r\n"
                                " TetraCon 925\r\n No.s\xE9r.  14440518\r\n Cond " + f[1] + " \xE6S/cm " + f[2] +
                                " \xB0" "C\r\n C = 0.475 1/cm, Tref25, nLF\r\n \r\n _____________________________\r\n");
            readings.push_back({f[1], f[2]});
        }
        return readings;
    }
    void expectReadings(const std::vector<std::pair<QByteArray, QByteArray>>& expected) {
        const QStringList saved = savedLines();
        ASSERT_EQ(saved.size(), static_cast<int>(expected.size()) + 1);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const QStringList got = saved[static_cast<int>(i) + 1].split(QLatin1Char('\t'));
            ASSERT_EQ(got.size(), 6) << i;
            EXPECT_EQ(got[4], quovalis::FormatFixed(QString::fromLatin1(expected[i].first).toDouble(), 8, 3)) << i;
            EXPECT_EQ(got[5], QString::fromLatin1(expected[i].second).replace(QLatin1Char('.'), QLatin1Char(','))) << i;
        }
    }
    QStringList savedLines() {
        const QStringList files = QDir(folder).entryList(QDir::Files);
        if (files.size() != 1) return {};
        QFile f(folder + files[0]);
        f.open(QIODevice::ReadOnly);
        QStringList lines = QString::fromLatin1(f.readAll()).split(QString::fromUtf8("\r\n"));
        lines.removeLast();
        return lines;
    }

    DecimalSignScope sign{QLatin1Char(',')};
    int master = -1, slave = -1;
    QString folder;
    std::thread meterThread;
    std::atomic<bool> meterDone{false};
    int idlePasses = 0;
    std::function<void()> onPass; // at the end of every pass, before the fixture's own steps
    std::vector<QByteArray> printouts;
};
