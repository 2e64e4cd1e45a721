// A meter on a pseudo-terminal, read through the real port layers and the real handlers.
#include "serial_meter_fixture.h"
#include "util/launcher.h"

#include <QElapsedTimer>
#include <QTest>

using namespace quovalis;

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

TEST_F(SerialMeterE2E, CharacterModePrintouts) {
    f2().RadioButton_car_par_car->click();
    std::vector<QByteArray> printouts;
    for (int i = 0; i < 8; ++i)
        printouts.push_back(QByteArray("26.09.2009 04:19:") + QByteArray::number(30 + i) + "\r\nMulti 3430\r\nCond " +
                            QByteArray::number(600 + 10 * i) + " \xE6S/cm 22.9 \xB0" "C\r\n______\r\n");
    // A meter printing once a second at the speed of its wire; the fifth printout follows the
    // fourth without a pause, as a loop held back for a moment finds them: one burst.
    std::vector<QByteArray> texts;
    for (int i = 0; i < 8; ++i) {
        if (i == 4) texts.back() += printouts[4];
        else texts.push_back(printouts[static_cast<std::size_t>(i)]);
    }
    playPaced(texts, 9600, 1000);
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
    state().table.SetCell(14, 1, u8("2"));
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
    state().table.SetCell(4, 1, QString::number(c.baud));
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

// The example instrument reads the time as "hh:mm" ("rep hms" one ":"); a meter printing
// "hh:mm:ss" sends its lines and none is read. Within seconds the message panel says which
// marker failed, with a line the meter sent; Escape gives the link check its panel back. The same
// meter with "rep hms" "::" is read, and nothing is said.
class TimeMarkOfTheExample : public SerialMeterE2E, public ::testing::WithParamInterface<bool> {};

TEST_P(TimeMarkOfTheExample, ALinkCheckThatReadsNothingSaysWhy) {
    const bool exampleFile = GetParam();
    f1().show();
    if (exampleFile) state().table.SetCell(15, 1, u8(":"));
    f2().Edit_timeouts->setText(u8("100"));
    std::vector<QByteArray> lines;
    for (int i = 0; i < 9; ++i)
        lines.push_back(QByteArray("Multi 3630 IDS; 19410634;;15.04.2020 11:03:4") + QByteArray::number(i) + ";" +
                        QByteArray::number(712 + i) + ";\xE6S/cm;Cond;19.2;\xB0" "C;Temp;AR;;\r\n");
    playPaced(lines, 9600, 700); // one line every 0.7 s: 6 s of talk
    QElapsedTimer clock;
    qint64 toldAt = -1;
    QString told;
    int toldWidth = 0;
    onPass = [&] {
        if (!clock.isValid()) clock.start();
        if (toldAt < 0 && f1().Panel_question->isVisible()) {
            toldAt = clock.elapsed();
            told = f1().Label_mess->text();
            toldWidth = f1().Panel_question->width();
            QTest::keyRelease(f1().Edit_Prefixe, Qt::Key_Escape);
        }
        if (meterDone) state().acquisition.StopRequested = true;
    };
    f1().Button_test_com->click();
    meterThread.join();

    if (!exampleFile) {
        EXPECT_EQ(toldAt, -1) << told.toStdString();
        EXPECT_EQ(state().store.SampleCount, 9);
        return;
    }
    EXPECT_EQ(state().store.SampleCount, 0);
    ASSERT_GE(toldAt, 0) << "never told";
    EXPECT_TRUE(told.startsWith(u8("Aucune mesure lue : l'heure attend 1 fois « : »\n"
                       "(« rep hms »), la ligne reçue en a 2 :\n<15.04.2020 11:03:4")))
        << told.toStdString();
    EXPECT_TRUE(told.endsWith(u8(">")));
    EXPECT_EQ(toldWidth, 641); // the panel's own width: its close box on screen at 1366
    EXPECT_FALSE(f1().Panel_question->isVisible()); // as the link check had it
    EXPECT_EQ(state().status.question, PanelQuestion::None);
}

INSTANTIATE_TEST_SUITE_P(RepHms, TimeMarkOfTheExample, ::testing::Bool(),
                         [](const auto& info) {
                             return std::string(info.param ? "ExampleFile" : "SecondsMarked");
                         });

#ifndef _WIN32 // the meter unplugged is a pseudo-terminal closed in this process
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
    EXPECT_EQ(state().store.SampleCount, 0);
}

// A meter fallen silent: the loop rests on the port until bytes or an event come, so that the
// program hardly wakes; yet a key and a line are taken at once, not at the end of a rest.
// (Windows keeps its short passes: the rest needs a port the event loop can watch.)
TEST_F(SerialMeterE2E, ASilentMeterLetsTheLoopRestYetKeysAndLinesEndTheRest) {
    f2().Edit_timeouts->setText(u8("500"));
    // The tracing button's countdown wakes the loop for its first seconds: over at once here.
    std::atomic<bool> started{false};
    platform.SetClock([&] { return QDateTime::currentDateTime().addSecs(started ? 60 : 0); });
    std::atomic<int> passes{0}, linesRead{0};
    onPass = [&] {
        started = true;
        ++passes;
        linesRead = state().LinesRead;
    };
    struct Key : QObject {
        std::atomic<bool> handled{false};
        bool event(QEvent* e) override {
            if (e->type() != QEvent::User) return QObject::event(e);
            handled = true;
            return true;
        }
    } key;
    const auto waitFor = [](const std::function<bool()>& done) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 3000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return t.elapsed();
    };
    int quietPasses = 0;
    qint64 keyMs = 0, lineMs = 0;
    meterThread = std::thread([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        const int before = passes;
        std::this_thread::sleep_for(std::chrono::seconds(2));
        quietPasses = passes - before;
        QCoreApplication::postEvent(&key, new QEvent(QEvent::User));
        keyMs = waitFor([&] { return key.handled.load(); });
        const QByteArray line =
            "Multi 3630 IDS; 19410634;;15.04.2020 11:03:40;34.3E+3;\xE6S/cm;Cond;19.2;\xB0"
            "C;Temp;AR;;C = 0.475 1/cm   Tref25   nLF;TetraCon 925; 19411430;\r\n";
        if (::write(master, line.constData(), line.size()) != line.size()) return;
        lineMs = waitFor([&] { return linesRead.load() == 1; });
        meterDone = true;
    });
    f1().Button_START->click();
    // 2 s of silence rest four times 500 ms (short passes would make some thirty); the key and
    // the line end the rest they come in.
    EXPECT_GE(quietPasses, 1);
    EXPECT_LE(quietPasses, 8);
    // How fast is the benchmark's figure; here, answered without a freeze.
    std::printf("after a rest: key answered in %lld ms, line taken in %lld ms\n",
                static_cast<long long>(keyMs), static_cast<long long>(lineMs));
    EXPECT_TRUE(key.handled);
    EXPECT_LT(keyMs, kFreezeMs);
    EXPECT_LT(lineMs, kFreezeMs);
    ASSERT_EQ(savedLines().size(), 2);
    EXPECT_TRUE(savedLines()[1].startsWith(u8("15.04.2020 11:03:40\t")));
}

#endif

} // namespace
