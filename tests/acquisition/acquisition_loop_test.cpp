/*
 * Runs the acquisition loop on a test session and checks what it reported. The fixture turns the
 * session's signals into plain strings and lists, so that a test sees what the windows would be
 * told. A test first sets the options, the port's input and, where the run must be cut short,
 * stopAfter; it then calls openCom, which returns once the run has ended, and checks the results.
 * Readings gather in handed in the order they were handed over, user errors in errors.
 */
#include "acquisition/acquisition_loop.h"
#include "loop_stepper.h"
#include "session_fixture.h"
#include "util/errors.h"
#include "util/numparse.h"

#include <chrono>
#include <thread>

using namespace quovalis;

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// The loop run by the session alone, the decoded readings caught; what it reports is kept as
// the windows would show it.
class LoopTest : public SessionTest, public LoopStepper {
  protected:
    // The loop's own pass count, not the fixture's clock passes.
    using LoopStepper::onPass;
    using LoopStepper::passes;

    // Signals are connected here, before a test starts its run, so that the run's first messages
    // are caught too.
    void SetUp() override {
        SessionTest::SetUp();
        state().options.decimalsText =
            u8("µ=0;m=3;k=1;F=3"); // as the parameters window first holds it
        Install(*session, dialogs);
        RunSession* s = session.get();
        QObject::connect(s, &RunSession::statusLine, [this](const QString& t) { log << t; });
        // A restart throws away the lines gathered so far, so statusLines() holds just those since
        // the last restart.
        QObject::connect(s, &RunSession::statusLogRestarted,
                         [this](const QString& first) { log = QStringList{first}; });
        QObject::connect(s, &RunSession::linesReadChanged,
                         [this](int n) { linesShown = QString::number(n); });
        QObject::connect(s, &RunSession::instrumentNameChanged,
                         [this](const QString& n) { nameShown = n; });
        QObject::connect(s, &RunSession::goCaptionChanged,
                         [this](const QString& c) { captionShown = c; });
        QObject::connect(s, &RunSession::runPreparing, [this] { ++prepared; });
    }
    QStringList statusLines() const { return log; }
    void useFakePorts() { UseFakePorts(*session); }
    void demoOff() { state().options.demo = false; }
    void charMode() { state().options.readMode = ReadMode::CharByChar; }
    // As the windows run it: an error ends the run and is kept to be said.
    void openCom() {
        // Only a UserError is kept; an exception of another type escapes and fails the test.
        try {
            OpenAndRun(*session);
        } catch (const UserError& e) {
            errors << e.message();
        }
    }

    FakePlatform& platform = dialogs;
    QStringList log;
    QStringList errors;
    QString linesShown;
    QString nameShown;
    QString captionShown;
    int prepared = 0;
};

TEST_F(LoopTest, DemoRunDecodesEveryPrintout) {
    stopAfter = 4; // the line made in the pass that stops is not processed
    openCom();
    const QStringList lines = statusLines();
    EXPECT_TRUE(lines.contains(u8(" Open COM7: bauds=9600 parity=N data=8 stop=1 timeouts = 500")));
    // Three and not four: DemoCounter below reaches 4, but the printout of the stopping pass is
    // not decoded.
    EXPECT_EQ(lines.count(u8("_heure =<26.09.2009 04:19:39>")), 3);
    EXPECT_EQ(lines.count(u8("_grand1=<Cond      600 µS/cm 22.9 °C>")), 3);
    ASSERT_EQ(handed.size(), 3u);
    EXPECT_EQ(handed[0].text, u8("Cond      600 µS/cm 22.9 °C"));
    EXPECT_EQ(handed[0].time, u8("26.09.2009 04:19:39"));
    // Demo mode reads no port: character passes even in line mode, and no line counted.
    EXPECT_EQ(state().options.readMode, ReadMode::LineAndCsv);
    EXPECT_EQ(state().LinesRead, 0);
    EXPECT_EQ(linesShown, u8("0"));
    EXPECT_EQ(nameShown, u8("DEMO"));
    EXPECT_EQ(state().settings.Occurrence1, 2);
    EXPECT_EQ(state().settings.TimeMarkCount, 2);
    EXPECT_EQ(state().acquisition.DemoCounter, 4);
    EXPECT_EQ(prepared, 1);
}

// Character passes (the demo) and line passes alike count down from the start of the run.
TEST_F(LoopTest, CountdownThenTracingTextInBothPassKinds) {
    for (const bool linePasses : {false, true}) {
        SCOPED_TRACE(linePasses ? "line passes" : "character passes");
        if (linePasses) {
            useFakePorts();
            demoOff();
        }
        const QDateTime t0(QDate(2026, 12, 15), QTime(10, 0, 0));
        QDateTime now = t0;
        // The clock reads the local `now` by reference, so it is taken away again at the end of
        // the round, before that variable is gone.
        platform.SetClock([&] { return now; });
        // Both rounds use the same session; start time, caption and pass count are reset so that
        // nothing of the first round shows in the second.
        state().acquisition.StartTime = TimeOfDay();
        session->SetGoCaption(u8("?"));
        QStringList captions;
        passes = 0;
        onPass = [&](int n) {
            // The caption seen at pass n was set while the clock stood at t0 + 500 × (n - 1) ms,
            // so the first pass has none to collect. The list thus begins at 0.5 s: 0.5 and 1.0 s
            // both give "dans 5 s", 4.5 and 5.0 s "dans 1 s", and 5.5 s is the first past the
            // countdown.
            if (n > 1) captions << captionShown;
            now = t0.addMSecs(500LL * n);
        };
        stopAfter = 14;
        openCom();
        EXPECT_EQ(captions.mid(0, 12),
                  (QStringList{u8("dans 5 s"), u8("dans 5 s"), u8("dans 4 s"), u8("dans 4 s"),
                               u8("dans 3 s"), u8("dans 3 s"), u8("dans 2 s"), u8("dans 2 s"),
                               u8("dans 1 s"), u8("dans 1 s"), u8("traçage => t0"),
                               u8("traçage => t0")}));
        platform.SetClock({});
    }
}

TEST_F(LoopTest, CsvInCharacterModeEndsTheRunAndLeavesThePortOpen) {
    useFakePorts();
    demoOff();
    charMode();
    charPort->bursts = {QByteArray("12:00:01;1;2\r\n")};
    // Far more passes than needed: the run has to end by itself in the first one, and
    // StopRequested still false shows that no stop was asked for.
    stopAfter = 50;
    openCom();
    EXPECT_EQ(passes, 1);
    EXPECT_FALSE(state().acquisition.StopRequested);
    EXPECT_TRUE(charPort->open);
    EXPECT_EQ(charPort->closes, 0);
    EXPECT_TRUE(statusLines().contains(
        u8("CSV détecté, changer l'option vers <par chaîne de caractères et CSV>")));
    EXPECT_EQ(dialogs.messages, QStringList{u8("CSV détecté, changer l'option vers <par chaîne de "
                                               "caractères et CSV> ET RTS activé!")});
}

TEST_F(LoopTest, CharacterModeJoinsTimeAndValueFromTwoBursts) {
    useFakePorts();
    demoOff();
    charMode();
    state().options.rts = true;
    state().table.SetCell(15, 1, u8("::")); // the example instrument looks for hh:mm
    // The time comes in the first burst and the value in the second, and they must make one
    // reading. Bytes E6 and B0 have to come out as µ and °. The literal is broken after \xB0
    // because a hexadecimal escape takes in every hex digit that follows, and C is one.
    charPort->bursts = {QByteArray("26.09.2009 04:19:39\r\n Multi 3430\r\n"),
                        QByteArray("Cond 618 \xE6S/cm 22.9 \xB0"
                                   "C\r\n x\r\n"),
                        QByteArray("\r\n")};
    stopAfter = 6;
    openCom();
    EXPECT_EQ(charPort->opened, u8("COM7: bauds=9600 parity=N data=8 stop=1"));
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].text, u8("Cond 618 µS/cm 22.9 °C"));
    EXPECT_EQ(handed[0].time, u8("26.09.2009 04:19:39"));
    EXPECT_EQ(state().LinesRead, 3); // the bare CR LF counts as a burst too
    EXPECT_EQ(linesShown, u8("3"));
    const QStringList lines = statusLines();
    EXPECT_TRUE(lines.contains(u8(" _Open COM7: bauds=9600 parity=N data=8 stop=1")));
    // The whole first burst, line ends included: 19 + 2 for the time line, 11 + 2 for the next.
    EXPECT_TRUE(lines.contains(u8("34 caractères ")));
    EXPECT_TRUE(lines.contains(u8("Cond 618 µS/cm 22.9 °C|  x")));
    EXPECT_EQ(charPort->dtr, 0);
    EXPECT_EQ(charPort->rts, 1);
}

TEST_F(LoopTest, LineModeHandsOverCsvFieldsAndPlainLines) {
    useFakePorts();
    demoOff();
    state().options.timeoutText = u8("250");
    // The CSV line makes two readings, first the time, then the values with the third one in front
    // (3 1 2 4 5). The plain line makes the third reading. The line holding just a tab makes none
    // and is not counted, hence LinesRead 2 below.
    linePort->input = QByteArray("a;b;12:00:01;1;2;3;4;5;x\r\nCond 618 \xE6S\r\n\t\r\n");
    stopAfter = 5;
    openCom();
    EXPECT_EQ(linePort->opened, u8("COM7: bauds=9600 parity=N data=8 stop=1"));
    EXPECT_EQ(linePort->queues, 2535);
    EXPECT_EQ(linePort->purges, 1);
    EXPECT_EQ(linePort->timeout, 250);
    ASSERT_EQ(handed.size(), 3u);
    EXPECT_EQ(handed[0].text, u8("12:00:01"));
    EXPECT_EQ(handed[1].text, u8("3 1 2 4 5"));
    EXPECT_EQ(handed[2].text, u8("Cond 618 µS"));
    EXPECT_EQ(state().LinesRead, 2);
    const QStringList lines = statusLines();
    EXPECT_TRUE(lines.contains(u8(" Open COM7: bauds=9600 parity=N data=8 stop=1 timeouts = 250")));
    EXPECT_TRUE(lines.contains(u8(" CSV heure=<12:00:01>")));
    EXPECT_TRUE(lines.contains(u8(" CSV val =<3 1 2 4 5>")));
}

TEST_F(LoopTest, LinesAlreadyWaitingAreTakenInTheSamePassInOrder) {
    useFakePorts();
    demoOff();
    for (int i = 1; i <= 6; ++i)
        linePort->input += "Cond " + QByteArray::number(600 + i) + " \xE6S\r\n";
    std::vector<std::size_t> handedAtPassEnd;
    // Notes the running total at each pass end, which tells in which pass a line was taken.
    QObject::connect(&*session, &RunSession::passEnded,
                     [&] { handedAtPassEnd.push_back(handed.size()); });
    stopAfter = 3;
    openCom();
    ASSERT_EQ(handed.size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(handed[static_cast<std::size_t>(i)].text,
                  QStringLiteral("Cond %1 \u00B5S").arg(601 + i));
    ASSERT_FALSE(handedAtPassEnd.empty());
    EXPECT_EQ(handedAtPassEnd[0], 6u); // all in the first pass
    EXPECT_EQ(state().LinesRead, 6);
    EXPECT_EQ(linesShown, u8("6"));
}

TEST_F(LoopTest, APassTakingWaitingLinesStillLeavesTheWindowsTheirTurn) {
    // Readings that take 30 ms each: a pass stops taking lines once it has spent its share.
    useFakePorts();
    demoOff();
    for (int i = 1; i <= 6; ++i)
        linePort->input += "Cond " + QByteArray::number(600 + i) + "\r\n";
    // This handler fills handed itself and then sleeps at least 30 ms, which gives each reading a
    // known least cost.
    session->SetReadingHandler([this](ReadingContext& ctx) {
        handed.push_back({ctx.ReadingText, ctx.ReadingTime});
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    });
    std::vector<std::size_t> handedAtPassEnd;
    QObject::connect(&*session, &RunSession::passEnded,
                     [&] { handedAtPassEnd.push_back(handed.size()); });
    stopAfter = 6;
    openCom();
    ASSERT_EQ(handed.size(), 6u);
    EXPECT_EQ(handed.back().text, u8("Cond 606"));
    std::size_t before = 0;
    for (const std::size_t atEnd : handedAtPassEnd) {
        // The line that crosses the limit is still finished, hence the + 1. If the limit were 100
        // ms, lines could start at 0, 30, 60 and 90 ms, which is 100 / 30 + 1 = 4. Slower sleeps
        // only lower the count, so a busy machine does not break this check.
        EXPECT_LE(atEnd - before, static_cast<std::size_t>(MaxLinesPassMs / 30 + 1));
        before = atEnd;
    }
    EXPECT_GE(handedAtPassEnd.size(), 3u);
}

TEST_F(LoopTest, RealPortThatCannotOpenIsReportedWithoutARun) {
    // No fake ports here: the variable sends COM7 to a path that does not exist, so the real
    // opening fails. It belongs to the whole process and is removed at the end, or later tests
    // would inherit it.
    qputenv("QUOVALIS_COM7", "/nonexistent/tty");
    demoOff();
    charMode();
    openCom();
    EXPECT_EQ(passes, 0);
    EXPECT_TRUE(
        statusLines().contains(u8(" _Open COM7: bauds=9600 parity=N data=8 stop=1  erreur")));
    qunsetenv("QUOVALIS_COM7");
}

TEST_F(LoopTest, ListPortsInDemoModeTouchesNoPort) {
    useFakePorts();
    ListPorts(*session);
    const QStringList lines = statusLines();
    const qsizetype start = lines.indexOf(u8("--------------------------"));
    ASSERT_GE(start, 1);
    EXPECT_TRUE(lines[start - 1].isEmpty());
    // With the dashes at index start, the ten ports fill start + 1 to start + 10, and nothing may
    // follow them.
    ASSERT_EQ(lines.size(), start + 11);
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(
            lines[start + n],
            QStringLiteral("TEST Open COM%1: bauds=9600 parity=N data=8 stop=1 non disponible")
                .arg(n));
    EXPECT_TRUE(charPort->opened.isEmpty());
    EXPECT_TRUE(linePort->opened.isEmpty());
}

TEST_F(LoopTest, ListPortsTriesTheLayerOfTheReadMode) {
    useFakePorts();
    demoOff();
    ListPorts(*session);
    // COM10 is the last of the ten ports tried, and its text is what the fake still holds after
    // the list.
    EXPECT_EQ(linePort->opened, u8("COM10: bauds=9600 parity=N data=8 stop=1"));
    EXPECT_TRUE(
        statusLines().contains(u8("TEST Open COM3: bauds=9600 parity=N data=8 stop=1 disponible")));
    charMode();
    ListPorts(*session);
    EXPECT_EQ(charPort->opened, u8("COM10: bauds=9600 parity=N data=8 stop=1"));
}

TEST_F(LoopTest, PortWithoutNumberRaisesTheIntegerError) {
    demoOff();
    charMode();
    // The port number is read from this cell; emptied, it stops the run before its first pass, and
    // the error reaches errors through openCom.
    state().table.SetCell(3, 1, QString());
    openCom();
    EXPECT_EQ(passes, 0);
    EXPECT_EQ(errors, QStringList{u8("'' n'est pas une valeur entière correcte")});
}

TEST_F(LoopTest, FormatErrorInAPassEndsTheRunWithItsMessage) {
    DecimalSignScope sign{QLatin1Char(',')};
    state().processing.InitialPrefix = u8("µ");
    // The text after "µ=" goes into the number format as it stands, so "1,5" gives '%8.1,5f'. The
    // error comes up when the first reading is formatted, not when the run starts.
    state().options.decimalsText = u8("µ=1,5");
    stopAfter = 50;
    openCom();
    EXPECT_EQ(passes, 1);
    EXPECT_FALSE(state().acquisition.StopRequested);
    EXPECT_EQ(errors,
              QStringList{u8("Format '%8.1,5f' incorrect ou incompatible avec l'argument")});
}

} // namespace
