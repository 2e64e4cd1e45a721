// The serial layers against a pseudo-terminal: the test plays the meter on the master side.
#include "acquisition/decoder.h"
#include "acquisition/port_config.h"
#include "acquisition/serial_ports.h"
#include "freeze.h"
#include "paced_meter.h"
#include "qt_printers.h"
#include "util/numparse.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <future>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <thread>
#include <unistd.h>

using namespace quovalis;

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }
const QString kConfig = u8("COM7: bauds=9600 parity=N data=8 stop=1");

class PseudoTerminal : public ::testing::Test {
  protected:
    void SetUp() override {
        char name[256] = {};
        ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
        slavePath = QString::fromLocal8Bit(name);
        qputenv("QUOVALIS_COM7", slavePath.toLocal8Bit());
    }
    void TearDown() override {
        qunsetenv("QUOVALIS_COM7");
        if (master >= 0) ::close(master);
        ::close(slave);
    }
    void meter(const QByteArray& bytes) { ASSERT_EQ(::write(master, bytes.constData(), bytes.size()), bytes.size()); }
    void hangUp() {
        ::close(master);
        master = -1;
        ::close(slave);
        slave = ::open("/dev/null", O_RDONLY);
    }

    // A burst as the loop gets it: a pass ends before a burst's closing silence, so a burst
    // that came at once is handed on by a later pass.
    static Burst nextBurst(CharPort& port) {
        Burst b = ReadBurst(port);
        for (int pass = 1; b.count == 0 && pass < 10; ++pass) b = ReadBurst(port);
        return b;
    }

    int master = -1;
    int slave = -1;
    QString slavePath;
};

TEST_F(PseudoTerminal, BurstsDropTheirClosingCrLf) {
    SerialCharPort port;
    ASSERT_TRUE(port.Open(kConfig));
    EXPECT_TRUE(port.IsOpen());
    const struct {
        QByteArray sent;
        int count;
        const char* text;
    } cases[] = {{QByteArray("AB\r\n"), 4, "AB"}, {QByteArray("\r\n"), 2, ""}, {QByteArray("A"), 1, ""},
                 {QByteArray("26.09.2009 04:19:39\r\nCond 618 \xE6S/cm\r\n"), 37, "26.09.2009 04:19:39\r\nCond 618 \xC3\xA6S/cm"}};
    for (const auto& c : cases) {
        meter(c.sent);
        const Burst b = nextBurst(port);
        EXPECT_EQ(b.count, c.count) << c.text;
        EXPECT_EQ(b.text, u8(c.text));
    }
    port.Close();
    EXPECT_FALSE(port.IsOpen());
}

TEST_F(PseudoTerminal, BurstEndsAfterAPauseAndAPrintoutInTwoBurstsStillDecodes) {
    SerialCharPort port;
    ASSERT_TRUE(port.Open(kConfig));
    std::thread writer([this] {
        meter("26.09.2009 04:19:39\r\n Multi 3430\r\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        meter("Cond 618 \xE6S/cm 22.9 \xB0" "C\r\n x\r\n");
    });
    const Burst first = nextBurst(port);
    // Passes of the loop with nothing to read come between the two parts.
    int emptyPasses = 0;
    Burst second = ReadBurst(port);
    for (; second.count == 0 && emptyPasses < 40; ++emptyPasses) second = ReadBurst(port);
    writer.join();
    EXPECT_GE(emptyPasses, 1);
    EXPECT_EQ(first.count, 34);
    EXPECT_EQ(second.count, 28);

    InstrumentSettings s;
    s.Marker = u8("Cond");
    ReadingContext ctx;
    for (const Burst& b : {first, second}) {
        QString raw = b.text;
        raw.replace(QChar(13), QLatin1Char('|'));
        raw.replace(QChar(10), QLatin1Char(' '));
        raw.replace(QChar(0xE6), QChar(0xB5));
        ctx.RawText = raw;
        FindTimeField(ctx, s);
        FindValueField(ctx, s);
    }
    EXPECT_EQ(ctx.DecodedTime, u8("26.09.2009 04:19:39"));
    EXPECT_EQ(ctx.DecodedField, u8("Cond 618 µS/cm 22.9 °C"));
}

TEST_F(PseudoTerminal, LinesEndAtCarriageReturnOrTimeOut) {
    SerialLinePort port;
    ASSERT_TRUE(port.Open(kConfig));
    port.SetTimeouts(100);
    meter("12:00:01;1;2\r\nnext\r");
    EXPECT_EQ(port.ReadLine(), QByteArray("12:00:01;1;2"));
    EXPECT_EQ(port.ReadLine(), QByteArray("\nnext")); // the line feed begins the next line
    // A text without its carriage return ends after the time-out of silence, counted from its
    // last byte across the short passes of the loop.
    meter("tail");
    QElapsedTimer t;
    t.start();
    QByteArray line;
    while (line.isEmpty() && t.elapsed() < 3 * kFreezeMs) line = port.ReadLine();
    EXPECT_EQ(line, QByteArray("tail"));
    EXPECT_GE(t.elapsed(), 100);
    EXPECT_LT(t.elapsed(), kFreezeMs);
}

TEST_F(PseudoTerminal, WaitingLinesAreTakenWithoutWaitingAndAPartLineStays) {
    SerialLinePort port;
    ASSERT_TRUE(port.Open(kConfig));
    port.SetTimeouts(3 * kFreezeMs); // waiting it out would be a freeze, not a busy machine
    // A pseudo-terminal hands a write on a moment later; wait until it is there, whole.
    const auto written = [this](const QByteArray& bytes) {
        meter(bytes);
        pollfd p{slave, POLLIN, 0};
        ASSERT_EQ(poll(&p, 1, 2000), 1);
    };
    written("one\rtwo\r\rthr");
    EXPECT_EQ(port.ReadLine(), QByteArray("one"));
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(port.ReadWaitingLine(), std::optional<QByteArray>("two"));
    EXPECT_EQ(port.ReadWaitingLine(), std::optional<QByteArray>("")); // an empty line is a line
    EXPECT_EQ(port.ReadWaitingLine(), std::nullopt);                  // "thr" has no end yet
    EXPECT_LT(t.elapsed(), kFreezeMs);
    written("ee\r");
    EXPECT_EQ(port.ReadWaitingLine(), std::optional<QByteArray>("three"));
    // Bytes taken from the device but not yet served go with a purge.
    written("dropped\rkept\r");
    EXPECT_EQ(port.ReadWaitingLine(), std::optional<QByteArray>("dropped"));
    port.Purge();
    EXPECT_EQ(port.ReadWaitingLine(), std::nullopt);
}

TEST_F(PseudoTerminal, SilentMeterGivesNothingAndLetsTheLoopHaveItsTurn) {
    // However long the time-out, a read returns soon enough for the windows to answer a key.
    SerialLinePort port;
    ASSERT_TRUE(port.Open(kConfig));
    port.SetTimeouts(3 * kFreezeMs);
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(port.ReadLine().isEmpty());
    EXPECT_GE(t.elapsed(), PacedCollector::MaxPassMs - 1);
    EXPECT_LT(t.elapsed(), kFreezeMs);
}

// A ";" line of a multi-parameter meter and the printout of a meter read in bursts, the
// longest texts the meters of the tests send.
QByteArray csvLine(int i) {
    return "Multi 3630 IDS; 19410634;;15.04.2020 11:03:4" + QByteArray::number(i) + ";" + QByteArray::number(34.3 + i) +
           "E+3;\xE6S/cm;Cond;19.2;\xB0" "C;Temp;AR;;C = 0.475 1/cm   Tref25   nLF;TetraCon 925; 19411430;";
}
QByteArray printout(int i) {
    return "26.09.2009 04:19:3" + QByteArray::number(i) + "\r\n Multi 3430\r\n No.s\xE9r.  14451527\r\n \r\n \r\n"
           " TetraCon 925\r\n No.s\xE9r.  14440518\r\n Cond " + QByteArray::number(600 + i) +
           " \xE6S/cm 22.9 \xB0" "C\r\n C = 0.475 1/cm, Tref25, nLF\r\n \r\n _____________________________\r\n";
}

class PacedMeter : public PseudoTerminal {
  protected:
    // Plays `texts` at the wire speed of `baud`, the first byte `phaseMs` after the first read
    // begins, and reads as the loop does (a read, a 10 ms rest) until `expected` texts came.
    std::vector<QByteArray> run(const std::function<QByteArray()>& read, const std::vector<QByteArray>& texts,
                                int baud, int phaseMs, int pauseMs, std::size_t expected) {
        std::promise<timespec> firstRead;
        std::thread meter([&, started = firstRead.get_future()]() mutable {
            timespec at = paced::Plus(started.get(), phaseMs * 1000000LL);
            for (const QByteArray& t : texts) {
                at = paced::Send(master, t, baud, at);
                if (at.tv_sec == 0 && at.tv_nsec == 0) return;
                at = paced::Plus(at, pauseMs * 1000000LL);
            }
        });
        std::vector<QByteArray> got;
        firstRead.set_value(paced::Now());
        QElapsedTimer t;
        t.start();
        qsizetype bytes = 0;
        for (const QByteArray& x : texts) bytes += x.size();
        const qint64 limit = bytes * 10000LL / baud + phaseMs + pauseMs * static_cast<qint64>(texts.size()) + 3000;
        while (got.size() < expected && t.elapsed() < limit) {
            const QByteArray piece = read();
            if (!piece.isEmpty()) got.push_back(piece);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        meter.join();
        return got;
    }
};

TEST_F(PacedMeter, LinesArriveWholeAtAnySpeedAndPhase) {
    const QByteArray a = csvLine(1), b = csvLine(2);
    ASSERT_GE(a.size(), 124);
    for (const int baud : {1200, 2400, 9600, 19200}) {
        // An idle line read waits a whole pass: the first byte at its start, middle, very end.
        for (const int phase : {0, PacedCollector::MaxPassMs / 2, PacedCollector::MaxPassMs - 5}) {
            SCOPED_TRACE(testing::Message() << baud << " baud, first byte at " << phase << " ms");
            SerialLinePort port;
            ASSERT_TRUE(port.Open(u8("COM7: bauds=%1 parity=N data=8 stop=1").arg(baud)));
            port.SetTimeouts(500);
            port.Purge(); // as a run does: no leftover line feed from the case before
            const auto got = run([&] { return port.ReadLine(); }, {a + "\r\n" + b + "\r\n"}, baud, phase, 0, 2);
            ASSERT_EQ(got.size(), 2u);
            EXPECT_EQ(got[0], a);
            EXPECT_EQ(got[1], "\n" + b); // the line feed begins the next line
        }
    }
}

TEST_F(PacedMeter, PrintoutsArriveAsOneBurstAtAnySpeedAndPhase) {
    const QByteArray a = printout(1), b = printout(2);
    ASSERT_GE(a.size(), 180); // 1.5 s on the wire at 1200 baud
    for (const int baud : {1200, 2400, 9600, 19200}) {
        // An idle burst read waits 110 ms.
        for (const int phase : {0, SerialCharPort::ByteTimeoutMs / 2, SerialCharPort::ByteTimeoutMs - 2}) {
            SCOPED_TRACE(testing::Message() << baud << " baud, first byte at " << phase << " ms");
            SerialCharPort port;
            ASSERT_TRUE(port.Open(u8("COM7: bauds=%1 parity=N data=8 stop=1").arg(baud)));
            const auto got = run([&] { return port.ReadBurstBytes(); }, {a, b}, baud, phase, 300, 2);
            ASSERT_EQ(got.size(), 2u);
            EXPECT_EQ(got[0], a);
            EXPECT_EQ(got[1], b);
        }
    }
}

TEST_F(PseudoTerminal, SpeedsIncludingTheOnesWithoutAConstant) {
    for (const auto& [speed, expected] : {std::pair{"9600", 9600}, std::pair{"9601", 4800}, std::pair{"115200", 115200},
                                          std::pair{"14400", 14400}, std::pair{"56000", 56000}}) {
        SerialCharPort port;
        ASSERT_TRUE(port.Open(u8("COM7: bauds=") + u8(speed) + u8(" parity=N data=8 stop=1"))) << speed;
        EXPECT_EQ(port.ReadBackBaud(), expected) << speed;
    }
}

TEST_F(PseudoTerminal, OnlyOneUserAtATime) {
    SerialCharPort first, second;
    ASSERT_TRUE(first.Open(kConfig));
    EXPECT_FALSE(second.Open(kConfig));
    first.Close();
    EXPECT_TRUE(second.Open(kConfig));
}

TEST_F(PseudoTerminal, LostLinkIsReportedOnceAndDoesNotSpin) {
    SerialCharPort port;
    ASSERT_TRUE(port.Open(kConfig));
    hangUp();
    QElapsedTimer t;
    t.start();
    int bursts = 0;
    while (t.elapsed() < 500) {
        EXPECT_EQ(ReadBurst(port).count, 0);
        ++bursts;
    }
    EXPECT_LE(bursts, 500 / PacedCollector::MaxPassMs + 1); // each read still waits out its pass
    const auto fault = port.TakeFault();
    ASSERT_TRUE(fault.has_value());
    EXPECT_TRUE(fault->startsWith(slavePath + u8(" : lecture : "))) << fault->toStdString();
    EXPECT_FALSE(port.TakeFault().has_value());
}

// A meter that never pauses, or a line that never ends: every read still gives the loop its
// turn, the text is handed on in pieces of at most PacedCollector::MaxBytes, nothing is lost,
// and the flood is reported once.
TEST_F(PseudoTerminal, FloodedBurstsAndLinesEndInBoundedTime) {
    for (const bool lineMode : {false, true}) {
        SCOPED_TRACE(lineMode ? "line mode" : "character mode");
        SerialLinePort lines;
        SerialCharPort chars;
        if (lineMode) {
            ASSERT_TRUE(lines.Open(kConfig));
            lines.SetTimeouts(500);
        } else {
            ASSERT_TRUE(chars.Open(kConfig));
        }
        constexpr qsizetype total = 100000;
        std::thread flood([&] {
            const QByteArray block(4000, 'B');
            for (qsizetype sent = 0; sent < total; sent += block.size())
                if (::write(master, block.constData(), std::min(block.size(), total - sent)) < 0) return;
            if (lineMode) (void)::write(master, "\r", 1);
        });
        qsizetype received = 0;
        int pieces = 0, floodNotes = 0, emptyReads = 0;
        QElapsedTimer whole;
        whole.start();
        while (received < total && emptyReads < 20 && whole.elapsed() < 20000) {
            QElapsedTimer t;
            t.start();
            const QByteArray piece = lineMode ? lines.ReadLine() : chars.ReadBurstBytes();
            EXPECT_LT(t.elapsed(), kFreezeMs); // the loop gets its turn
            EXPECT_LE(piece.size(), PacedCollector::MaxBytes);
            EXPECT_EQ(piece.count('B'), piece.size());
            received += piece.size();
            pieces += piece.isEmpty() ? 0 : 1;
            emptyReads += piece.isEmpty() ? 1 : 0;
            while (const auto note = lineMode ? lines.TakeFault() : chars.TakeFault()) {
                ++floodNotes;
                EXPECT_TRUE(note->startsWith(u8("flot continu sur la liaison : 4096 caractères reçus"))) << note->toStdString();
            }
        }
        flood.join();
        EXPECT_EQ(received, total);
        EXPECT_GE(pieces, static_cast<int>(total / PacedCollector::MaxBytes));
        EXPECT_EQ(floodNotes, 1);
    }
}

TEST_F(PseudoTerminal, UnpluggedDeviceIsReopenedWhenItComesBack) {
    QTemporaryDir links;
    const QString link = links.filePath(u8("meter"));
    ASSERT_TRUE(QFile::link(slavePath, link));
    qputenv("QUOVALIS_COM7", link.toLocal8Bit());
    SerialCharPort port;
    ASSERT_TRUE(port.Open(kConfig));
    hangUp();
    EXPECT_EQ(ReadBurst(port).count, 0);
    const auto lost = port.TakeFault();
    ASSERT_TRUE(lost.has_value());
    EXPECT_TRUE(lost->contains(u8("liaison perdue"))) << lost->toStdString();

    // The adapter comes back (a new pseudo-terminal behind the same name).
    char name[256] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(QString::fromLocal8Bit(name), link));
    QElapsedTimer t;
    t.start();
    std::optional<QString> back;
    while (!back && t.elapsed() < 3000) {
        ReadBurst(port);
        back = port.TakeFault();
    }
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, link + u8(" : liaison rétablie"));
    EXPECT_GE(t.elapsed(), 500); // no reopening storm: one try a second
    meter("AB\r\n");
    EXPECT_EQ(nextBurst(port).text, u8("AB"));
}

TEST(PortConfig, SettingsAndFallbacks) {
    const PortSettings p = ParsePortConfig(kConfig);
    EXPECT_EQ(p.baud(), 9600);
    EXPECT_EQ(p.dataBits, 8);
    EXPECT_EQ(p.parity, Parity::None);
    EXPECT_EQ(p.stopBits, StopBits::One);
    const PortSettings q = ParsePortConfig(u8("COM3: bauds=2400 parity=E data=7 stop=2"));
    EXPECT_EQ(q.baud(), 2400);
    EXPECT_EQ(q.dataBits, 7);
    EXPECT_EQ(q.parity, Parity::Even);
    EXPECT_EQ(q.stopBits, StopBits::Two);
    const PortSettings r = ParsePortConfig(u8("COM3: bauds=fast parity=X data=9 stop=3"));
    EXPECT_EQ(r.baud(), 4800);
    EXPECT_EQ(r.dataBits, 8);
    EXPECT_EQ(r.parity, Parity::None);
    EXPECT_EQ(r.stopBits, StopBits::One);
    EXPECT_EQ(ParsePortConfig(u8("COM3: bauds=1 parity=M data=5 stop=1.5")).stopBits, StopBits::OneAndHalf);
}

TEST(PortConfig, PortNumbersAndMissingNumbers) {
    EXPECT_EQ(PortNumberOf(kConfig), 7);
    EXPECT_EQ(PortNumberOf(u8("COM12: bauds=9600")), 12);
    for (const char* bad : {": bauds=9600 parity=N data=8 stop=1", "COMx: bauds=9600"}) {
        EXPECT_THROW(PortNumberOf(u8(bad)), NumberConversionError) << bad;
        SerialCharPort c;
        EXPECT_THROW(c.Open(u8(bad)), NumberConversionError);
        SerialLinePort l;
        EXPECT_THROW(l.Open(u8(bad)), NumberConversionError);
    }
    try {
        PortNumberOf(u8(": bauds=9600"));
    } catch (const NumberConversionError& e) {
        EXPECT_EQ(e.message(), u8("'' n'est pas une valeur entière correcte"));
    }
}

TEST(PortConfig, DeviceNames) {
    QTemporaryDir home;
    qputenv("QUOVALIS_HOME", home.path().toLocal8Bit());
    qunsetenv("QUOVALIS_COM4");
    {
        QFile ports(home.filePath(u8("Quovalis.ports")));
        ASSERT_TRUE(ports.open(QIODevice::WriteOnly));
        ports.write("# adapters\nCOM4 = /dev/serial/by-id/usb-FTDI\ncom5=/dev/ttyUSB7\n");
    }
    EXPECT_EQ(DeviceForPort(4), u8("/dev/serial/by-id/usb-FTDI"));
    EXPECT_EQ(DeviceForPort(5), u8("/dev/ttyUSB7"));
    qputenv("QUOVALIS_COM4", "/dev/pts/9");
    EXPECT_EQ(DeviceForPort(4), u8("/dev/pts/9")); // the environment wins
    qunsetenv("QUOVALIS_COM4");
    const QString third = DeviceForPort(30);
    EXPECT_TRUE(third == u8("/dev/ttyUSB29") || third == u8("/dev/ttyACM29") || third == u8("/dev/ttyS29"));
    // A FIFO in the file's place is passed over, not waited on.
    ASSERT_TRUE(QFile::remove(home.filePath(u8("Quovalis.ports"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(home.filePath(u8("Quovalis.ports"))).constData(), 0600), 0);
    EXPECT_EQ(DeviceForPort(30), third);
    qunsetenv("QUOVALIS_HOME");
}

TEST(PortConfig, MissingDeviceFailsToOpenWithAReason) {
    qputenv("QUOVALIS_COM7", "/nonexistent/tty");
    SerialCharPort c;
    EXPECT_FALSE(c.Open(kConfig));
    EXPECT_FALSE(c.IsOpen());
    SerialLinePort l;
    EXPECT_FALSE(l.Open(kConfig));
    EXPECT_EQ(l.ReadByte(), -1);
    qunsetenv("QUOVALIS_COM7");
    EXPECT_EQ(FaultFromErrno("ouverture", ENOENT).message, u8("ouverture : port absent"));
}

} // namespace
