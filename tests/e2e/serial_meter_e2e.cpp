// A meter on a pseudo-terminal, read through the real port layers and the real handlers.
#include "decimal_sign.h"
#include "paced_meter.h"
#include "program_fixture.h"
#include "util/launcher.h"
#include "util/numformat.h"

#include <QDir>
#include <QMetaObject>

#include <atomic>
#include <pty.h>
#include <thread>
#include <unistd.h>

using namespace quovalis;

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

class SerialMeterE2E : public ProgramTest {
  protected:
    void SetUp() override {
        char name[256] = {};
        ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
        qputenv("QUOVALIS_COM7", name);
        ProgramTest::SetUp();
        folder = home.path() + u8("/terrain/");
        QDir().mkdir(folder);
        program->rt.WorkingFolder = folder;
        program->rt.table.SetCell(15, 1, u8("::"));
        f1().CheckBox_demo->click(); // a real instrument
        platform.SetLaunch([](const QString&, const QStringList&) { return true; });
        // The settling pause after the open is skipped; the loop's own rests are real.
        platform.SetSleep([](int ms) {
            if (ms == 10) ::usleep(10000);
        });
        // Once the meter has said all, ten more passes, then Stop + save.
        program->passEnded = [this] {
            if (meterDone && ++idlePasses == 10) QMetaObject::invokeMethod(f1().Button_stop, "click", Qt::QueuedConnection);
            if (idlePasses > 100) program->rt.acquisition.StopRequested = true;
        };
    }
    void TearDown() override {
        if (meterThread.joinable()) meterThread.join();
        ProgramTest::TearDown();
        qunsetenv("QUOVALIS_COM7");
        ::close(master);
        ::close(slave);
    }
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
    std::vector<QByteArray> recordedLines(int count) {
        std::vector<QByteArray> sent;
        for (const QByteArray& l : ReadBytes(TestDataPath("e2e/data/wtw_slug_lines.txt")).split('\n'))
            if (!l.isEmpty() && static_cast<int>(sent.size()) < count) sent.push_back(l + '\n');
        return sent;
    }
    void expectRecordedLines(const std::vector<QByteArray>& sent) {
        const QStringList saved = savedLines();
        ASSERT_EQ(saved.size(), static_cast<int>(sent.size()) + 1);
        for (std::size_t i = 0; i < sent.size(); ++i) {
            const QList<QByteArray> f = sent[i].split(';');
            const QStringList got = saved[static_cast<int>(i) + 1].split(QLatin1Char('\t'));
            ASSERT_EQ(got.size(), 6) << i;
            EXPECT_EQ(got[0], QString::fromLatin1(f[3])) << i;
            EXPECT_EQ(got[4], FormatFixed(QString::fromLatin1(f[4]).toDouble(), 8, 3)) << i;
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
            EXPECT_EQ(got[4], FormatFixed(QString::fromLatin1(expected[i].first).toDouble(), 8, 3)) << i;
            EXPECT_EQ(got[5], QString::fromLatin1(expected[i].second).replace(QLatin1Char('.'), QLatin1Char(','))) << i;
        }
    }
    QStringList savedLines() {
        const QStringList files = QDir(folder).entryList(QDir::Files);
        if (files.size() != 1) return {};
        QFile f(folder + files[0]);
        f.open(QIODevice::ReadOnly);
        QStringList lines = QString::fromLatin1(f.readAll()).split(u8("\r\n"));
        lines.removeLast();
        return lines;
    }

    DecimalSignScope sign{QLatin1Char(',')};
    int master = -1, slave = -1;
    QString folder;
    std::thread meterThread;
    std::atomic<bool> meterDone{false};
    int idlePasses = 0;
    std::vector<QByteArray> printouts;
};

TEST_F(SerialMeterE2E, CharacterModePrintouts) {
    f2().RadioButton_car_par_car->click();
    std::vector<QByteArray> printouts;
    for (int i = 0; i < 8; ++i)
        printouts.push_back(QByteArray("26.09.2009 04:19:") + QByteArray::number(30 + i) + "\r\nMulti 3430\r\nCond " +
                            QByteArray::number(600 + 10 * i) + " \xE6S/cm 22.9 \xB0" "C\r\n______\r\n");
    play(printouts, 250);
    f1().Button_START->click();
    const QStringList lines = savedLines();
    ASSERT_EQ(lines.size(), 9);
    for (int i = 0; i < 8; ++i) {
        const QStringList f = lines[i + 1].split(QLatin1Char('\t'));
        ASSERT_EQ(f.size(), 6);
        EXPECT_EQ(f[0], QStringLiteral("26.09.2009 04:19:%1").arg(30 + i));
        EXPECT_EQ(f[4], QStringLiteral("%1,000").arg(600 + 10 * i, 4));
        EXPECT_EQ(f[5], u8("22,9"));
    }
    EXPECT_TRUE(lines[0].endsWith(QString::fromLatin1("[\xB5S/cm]\ttemp\xE9rature")));
}

TEST_F(SerialMeterE2E, LineModeCsvLines) {
    f2().Edit_timeouts->setText(u8("100"));
    program->rt.table.SetCell(14, 1, u8("2"));
    std::vector<QByteArray> lines;
    for (int i = 0; i < 6; ++i)
        lines.push_back(QByteArray("Multi 3630 IDS; 19410634;;15.04.2020 11:03:4") + QByteArray::number(i) + ";" +
                        QByteArray::number(34.3 + i) + "E+3;\xE6S/cm;Cond;19.2;\xB0" "C;Temp;AR;;C = 0.475 1/cm   Tref25   nLF;TetraCon 925; 19411430;\r\n");
    play(lines, 150);
    f1().Button_START->click();
    const QStringList saved = savedLines();
    ASSERT_EQ(saved.size(), 7);
    for (int i = 0; i < 6; ++i) {
        const QStringList f = saved[i + 1].split(QLatin1Char('\t'));
        ASSERT_EQ(f.size(), 6);
        EXPECT_EQ(f[0], QStringLiteral("15.04.2020 11:03:4%1").arg(i));
        EXPECT_EQ(f[4], QStringLiteral("%1,000").arg(34300 + 1000 * i));
        EXPECT_EQ(f[5], u8("19,2"));
    }
}

// A recorded salt slug, line by line, checked reading by reading in the saved file.
TEST_F(SerialMeterE2E, RecordedSlugInLineMode) {
    f2().Edit_timeouts->setText(u8("100"));
    const auto sent = recordedLines(1000);
    ASSERT_EQ(sent.size(), 60u);
    play(sent, 30);
    f1().Button_START->click();
    expectRecordedLines(sent);
}

// Recorded readings printed as a meter prints them: some printouts arrive in two bursts,
// some put their value line before their time line.
TEST_F(SerialMeterE2E, RecordedSlugAsPrintouts) {
    f2().RadioButton_car_par_car->click();
    const QList<QByteArray> readings = ReadBytes(TestDataPath("e2e/data/hobo_slug_readings.txt")).split('\n');
    std::vector<QByteArray> bursts;
    std::vector<std::pair<QByteArray, QByteArray>> expected;
    int k = 0;
    for (const QByteArray& r : readings) {
        if (r.isEmpty()) continue;
        const QList<QByteArray> f = r.split(';');
        const QByteArray time = f[0] + "\r\n";
        const QByteArray value = "Cond " + f[1] + " \xE6S/cm " + f[2] + " \xB0" "C\r\n";
        if (k % 5 == 1) {
            bursts.push_back(time + "HOBO U24\r\n");           // the printout in two parts,
            bursts.push_back(value + "______\r\n");            // more than 110 ms apart
        } else if (k % 5 == 3) {
            bursts.push_back(value + time + "______\r\n");     // value line first
        } else {
            bursts.push_back(time + "HOBO U24\r\n" + value + "______\r\n");
        }
        expected.push_back({f[1], f[2]});
        ++k;
    }
    play(bursts, 200);
    f1().Button_START->click();
    expectReadings(expected);
    const QStringList saved = savedLines();
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_TRUE(saved[0].contains(QString::fromLatin1("[\xB5S/cm]")));
}

// The recorded slugs at the speed of the wire (line mode with the default time-out of 500 ms,
// and the long printouts in character mode): no line or printout is cut, however its first
// byte falls in a read wait. At 1200 baud a ";" line takes 1.1 s and a printout 1.6 s, so fewer
// readings are played.
struct PacedCase {
    bool printouts;
    int baud;
    int readings;
};

void PrintTo(const PacedCase& c, std::ostream* os) {
    *os << (c.printouts ? "printouts" : "lines") << " at " << c.baud << " baud";
}

class PacedSlugE2E : public SerialMeterE2E, public ::testing::WithParamInterface<PacedCase> {};

TEST_P(PacedSlugE2E, EveryReadingArrivesWhole) {
    const PacedCase c = GetParam();
    if (c.printouts) f2().RadioButton_car_par_car->click();
    program->rt.table.SetCell(4, 1, QString::number(c.baud));
    if (c.printouts) {
        const auto expected = recordedReadings(c.readings);
        playPaced(printouts, c.baud, 300);
        f1().Button_START->click();
        expectReadings(expected);
    } else {
        const auto sent = recordedLines(c.readings);
        playPaced(sent, c.baud, 0);
        f1().Button_START->click();
        expectRecordedLines(sent);
    }
}

INSTANTIATE_TEST_SUITE_P(LinesAndPrintouts, PacedSlugE2E,
                         ::testing::Values(PacedCase{false, 1200, 12}, PacedCase{false, 9600, 60},
                                           PacedCase{true, 1200, 10}, PacedCase{true, 9600, 30}),
                         [](const ::testing::TestParamInfo<PacedCase>& info) {
                             return std::string(info.param.printouts ? "Printouts" : "Lines") + "At" +
                                    std::to_string(info.param.baud);
                         });

TEST_F(SerialMeterE2E, UnpluggedMeterIsReportedAndTheProgramStaysCalm) {
    f2().RadioButton_car_par_car->click();
    meterThread = std::thread([this] {
        ::usleep(300000);
        ::close(master);
        ::close(slave);
        master = ::dup(STDIN_FILENO);
        slave = ::dup(STDIN_FILENO);
        meterDone = true;
    });
    const auto cpuBefore = std::clock();
    f1().Button_START->click();
    const double cpuSeconds = static_cast<double>(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    EXPECT_LT(cpuSeconds, 3.0);
    bool reported = false;
    for (const QString& line : statusLines()) reported = reported || line.contains(u8("liaison perdue"));
    EXPECT_TRUE(reported);
    EXPECT_EQ(program->rt.store.SampleCount, 0);
}

} // namespace
