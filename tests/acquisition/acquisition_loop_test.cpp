#include "acquisition/acquisition_loop.h"
#include "decimal_sign.h"
#include "fake_ports.h"
#include "program_fixture.h"
#include "ui/state_views.h"
#include "util/numparse.h"

#include <QMetaObject>

#include <chrono>
#include <thread>

using namespace quovalis;

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

struct Handed {
    QString text;
    QString time;
};

class LoopTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        session().SetReadingHandler([this](ReadingContext& ctx) { handed.push_back({ctx.ReadingText, ctx.ReadingTime}); });
        // Every pass of the loop rests 10 ms once: that is where the test steps in.
        platform.SetSleep([this](int ms) {
            sleeps.push_back(ms);
            if (ms == 10) {
                ++passes;
                if (onPass) onPass(passes);
                if (passes >= stopAfter) state().acquisition.StopRequested = true;
            }
        });
    }
    void useFakePorts() {
        auto line = std::make_unique<FakeLinePort>();
        auto chars = std::make_unique<FakeCharPort>();
        linePort = line.get();
        charPort = chars.get();
        session().SetPorts(std::move(line), std::move(chars));
    }
    void demoOff() { f1().CheckBox_demo->click(); }
    void charMode() { f2().RadioButton_car_par_car->click(); }
    void openCom() { f2().Button_openCOM_read->click(); }
    void postClick(QPushButton* b) { QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection); }

    std::vector<Handed> handed;
    std::vector<int> sleeps;
    int passes = 0;
    int stopAfter = 1000;
    std::function<void(int)> onPass;
    FakeLinePort* linePort = nullptr;
    FakeCharPort* charPort = nullptr;
};

TEST_F(LoopTest, DemoRunDecodesEveryPrintout) {
    stopAfter = 4; // the line made in the pass that stops is not processed
    openCom();
    const QStringList lines = statusLines();
    EXPECT_TRUE(lines.contains(u8(" Open COM7: bauds=9600 parity=N data=8 stop=1 timeouts = 500")));
    EXPECT_EQ(lines.count(u8("_heure =<26.09.2009 04:19:39>")), 3);
    EXPECT_EQ(lines.count(u8("_grand1=<Cond      600 µS/cm 22.9 °C>")), 3);
    ASSERT_EQ(handed.size(), 3u);
    EXPECT_EQ(handed[0].text, u8("Cond      600 µS/cm 22.9 °C"));
    EXPECT_EQ(handed[0].time, u8("26.09.2009 04:19:39"));
    // Demo mode reads no port: character passes even in line mode, and no line counted.
    EXPECT_EQ(state().options.readMode, ReadMode::LineAndCsv);
    EXPECT_EQ(state().LinesRead, 0);
    EXPECT_EQ(f2().Label_nlecture->text(), u8("0"));
    EXPECT_EQ(f1().Label_multimetre->text(), u8("DEMO"));
    EXPECT_EQ(state().settings.Occurrence1, 2);
    EXPECT_EQ(state().settings.TimeMarkCount, 2);
    EXPECT_EQ(state().acquisition.DemoCounter, 4);
    EXPECT_EQ(f1().Memo1->toPlainText(), f2().Memo1->toPlainText().section(u8("RS232\n"), 1));
    EXPECT_FALSE(f1().ShowHints());
}

TEST_F(LoopTest, WindowsReactBetweenPassesAndCloseComEndsTheRun) {
    onPass = [this](int n) {
        if (n == 2) postClick(f1().Button_parametres);
        if (n == 4) postClick(f2().Button_close_COM_);
    };
    bool shownDuringRun = false;
    session().SetReadingHandler([&](ReadingContext&) { shownDuringRun = shownDuringRun || f2().isVisible(); });
    openCom();
    EXPECT_TRUE(shownDuringRun);
    EXPECT_EQ(passes, 5); // the click dispatched at pass 5 stopped the loop before its reading
    EXPECT_TRUE(state().acquisition.StopRequested);
    const QStringList lines = statusLines();
    const qsizetype close = lines.indexOf(u8(" Close"));
    ASSERT_GE(close, 0);
    EXPECT_EQ(lines.value(close + 1), QString());
}

TEST_F(LoopTest, SlowDemoWaitsInShortSlicesAndAStopDropsTheLine) {
    f2().CheckBox_demo_rapide->click();
    ASSERT_FALSE(f2().CheckBox_demo_rapide->isChecked());
    int slices = 0;
    bool clickHandledInWait = false;
    platform.SetSleep([&](int ms) {
        sleeps.push_back(ms);
        if (sleeps.size() == 1) return; // the first pass's rest
        ++slices;
        if (slices == 30) postClick(f1().Button_parametres);
        if (slices == 32) clickHandledInWait = f2().isVisible();
        if (slices == 96 + 1 + 50) state().acquisition.StopRequested = true; // mid second wait
    });
    openCom();
    EXPECT_TRUE(clickHandledInWait);
    ASSERT_EQ(handed.size(), 1u); // the second line was made but not processed
    EXPECT_EQ(state().acquisition.DemoCounter, 2);
    int waited = 0;
    for (std::size_t i = 1; i < 97; ++i) waited += sleeps[i];
    EXPECT_EQ(waited, 960);
    EXPECT_EQ(sleeps.size(), 1u + 96u + 1u + 50u);
}

TEST_F(LoopTest, CloseComWhileIdleStillLogsAndALaterRunClearsTheFlag) {
    f2().Button_close_COM_->click();
    EXPECT_TRUE(state().acquisition.StopRequested);
    const QStringList lines = statusLines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[lines.size() - 2], u8(" Close"));
    EXPECT_EQ(lines.last(), QString());
    stopAfter = 2;
    openCom();
    EXPECT_EQ(handed.size(), 1u);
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
        platform.SetClock([&] { return now; });
        state().acquisition.StartTime = TimeOfDay();
        ShowGoCaption(f1(), state().status, u8("?"));
        QStringList captions;
        passes = 0;
        onPass = [&](int n) {
            if (n > 1) captions << f1().Button_go->text();
            now = t0.addMSecs(500LL * n);
        };
        stopAfter = 14;
        openCom();
        EXPECT_EQ(captions.mid(0, 12),
                  (QStringList{u8("dans 5 s"), u8("dans 5 s"), u8("dans 4 s"), u8("dans 4 s"), u8("dans 3 s"),
                               u8("dans 3 s"), u8("dans 2 s"), u8("dans 2 s"), u8("dans 1 s"), u8("dans 1 s"),
                               u8("traçage => t0"), u8("traçage => t0")}));
        platform.SetClock({});
    }
}

TEST_F(LoopTest, CsvInCharacterModeEndsTheRunAndLeavesThePortOpen) {
    useFakePorts();
    demoOff();
    charMode();
    charPort->bursts = {QByteArray("12:00:01;1;2\r\n")};
    stopAfter = 50;
    openCom();
    EXPECT_EQ(passes, 1);
    EXPECT_FALSE(state().acquisition.StopRequested);
    EXPECT_TRUE(charPort->open);
    EXPECT_EQ(charPort->closes, 0);
    EXPECT_TRUE(statusLines().contains(u8("CSV détecté, changer l'option vers <par chaîne de caractères et CSV>")));
    EXPECT_EQ(dialogs.messages,
              QStringList{u8("CSV détecté, changer l'option vers <par chaîne de caractères et CSV> ET RTS activé!")});
}

TEST_F(LoopTest, CharacterModeJoinsTimeAndValueFromTwoBursts) {
    useFakePorts();
    demoOff();
    charMode();
    f2().CheckBox_RTS->setChecked(true);
    state().table.SetCell(15, 1, u8("::")); // the example instrument looks for hh:mm
    charPort->bursts = {QByteArray("26.09.2009 04:19:39\r\n Multi 3430\r\n"),
                        QByteArray("Cond 618 \xE6S/cm 22.9 \xB0" "C\r\n x\r\n"), QByteArray("\r\n")};
    stopAfter = 6;
    openCom();
    EXPECT_EQ(charPort->opened, u8("COM7: bauds=9600 parity=N data=8 stop=1"));
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].text, u8("Cond 618 µS/cm 22.9 °C"));
    EXPECT_EQ(handed[0].time, u8("26.09.2009 04:19:39"));
    EXPECT_EQ(state().LinesRead, 3); // the bare CR LF counts as a burst too
    EXPECT_EQ(f2().Label_nlecture->text(), u8("3"));
    const QStringList lines = statusLines();
    EXPECT_TRUE(lines.contains(u8(" _Open COM7: bauds=9600 parity=N data=8 stop=1")));
    EXPECT_TRUE(lines.contains(u8("34 caractères ")));
    EXPECT_TRUE(lines.contains(u8("Cond 618 µS/cm 22.9 °C|  x")));
    EXPECT_EQ(charPort->dtr, 0);
    EXPECT_EQ(charPort->rts, 1);
}

TEST_F(LoopTest, LineModeHandsOverCsvFieldsAndPlainLines) {
    useFakePorts();
    demoOff();
    f2().Edit_timeouts->setText(u8("250"));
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
    for (int i = 1; i <= 6; ++i) linePort->input += "Cond " + QByteArray::number(600 + i) + " \xE6S\r\n";
    std::vector<std::size_t> handedAtPassEnd;
    QObject::connect(&session(), &RunSession::passEnded, [&] { handedAtPassEnd.push_back(handed.size()); });
    stopAfter = 3;
    openCom();
    ASSERT_EQ(handed.size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(handed[static_cast<std::size_t>(i)].text, QStringLiteral("Cond %1 \u00B5S").arg(601 + i));
    ASSERT_FALSE(handedAtPassEnd.empty());
    EXPECT_EQ(handedAtPassEnd[0], 6u); // all in the first pass
    EXPECT_EQ(state().LinesRead, 6);
    EXPECT_EQ(f2().Label_nlecture->text(), u8("6"));
}

// The graph of a line pass is drawn when the pass lets go of it; a setting that the drawing
// cannot read ("0.5" as the time interval) must end the run with its message, whether the
// reading itself went through or failed first, and never take the program down.
TEST_F(LoopTest, AFailingRedrawAtTheEndOfALinePassEndsTheRunWithItsMessage) {
    DecimalSignScope sign{QLatin1Char(',')};
    demoOff();
    for (const bool readingFails : {false, true}) {
        SCOPED_TRACE(readingFails ? "the reading fails too" : "the reading goes through");
        dialogs.messages.clear();
        handed.clear();
        passes = 0;
        useFakePorts();
        state().table.SetCell(5, 1, u8("0.5"));
        linePort->input = QByteArray("Cond 618 \xE6S\r\nCond 619 \xE6S\r\n");
        session().SetReadingHandler([&](ReadingContext& ctx) {
            handed.push_back({ctx.ReadingText, ctx.ReadingTime});
            session().RedrawAfterReading();
            if (readingFails) throw NumberConversionError(u8("'x' n'est pas une valeur réelle correcte"));
        });
        stopAfter = 20;
        openCom();
        EXPECT_EQ(passes, 1);
        EXPECT_EQ(handed.size(), readingFails ? 1u : 2u);
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0], readingFails ? u8("'x' n'est pas une valeur réelle correcte")
                                                    : u8("'0,5' n'est pas une valeur entière correcte"));
    }
}

TEST_F(LoopTest, APassTakingWaitingLinesStillLeavesTheWindowsTheirTurn) {
    // Readings that take 30 ms each: a pass stops taking lines once it has spent its share.
    useFakePorts();
    demoOff();
    for (int i = 1; i <= 6; ++i) linePort->input += "Cond " + QByteArray::number(600 + i) + "\r\n";
    session().SetReadingHandler([this](ReadingContext& ctx) {
        handed.push_back({ctx.ReadingText, ctx.ReadingTime});
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    });
    std::vector<std::size_t> handedAtPassEnd;
    QObject::connect(&session(), &RunSession::passEnded, [&] { handedAtPassEnd.push_back(handed.size()); });
    stopAfter = 6;
    openCom();
    ASSERT_EQ(handed.size(), 6u);
    EXPECT_EQ(handed.back().text, u8("Cond 606"));
    std::size_t before = 0;
    for (const std::size_t atEnd : handedAtPassEnd) {
        EXPECT_LE(atEnd - before, static_cast<std::size_t>(MaxLinesPassMs / 30 + 1));
        before = atEnd;
    }
    EXPECT_GE(handedAtPassEnd.size(), 3u);
}

TEST_F(LoopTest, RealPortThatCannotOpenIsReportedWithoutARun) {
    qputenv("QUOVALIS_COM7", "/nonexistent/tty");
    demoOff();
    charMode();
    openCom();
    EXPECT_EQ(passes, 0);
    EXPECT_TRUE(statusLines().contains(u8(" _Open COM7: bauds=9600 parity=N data=8 stop=1  erreur")));
    qunsetenv("QUOVALIS_COM7");
}

TEST_F(LoopTest, ListPortsInDemoModeTouchesNoPort) {
    useFakePorts();
    f2().Button1->click();
    const QStringList lines = statusLines();
    const qsizetype start = lines.indexOf(u8("--------------------------"));
    ASSERT_GE(start, 1);
    EXPECT_TRUE(lines[start - 1].isEmpty());
    ASSERT_EQ(lines.size(), start + 11);
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(lines[start + n], QStringLiteral("TEST Open COM%1: bauds=9600 parity=N data=8 stop=1 non disponible").arg(n));
    EXPECT_TRUE(charPort->opened.isEmpty());
    EXPECT_TRUE(linePort->opened.isEmpty());
}

TEST_F(LoopTest, ListPortsTriesTheLayerOfTheReadMode) {
    useFakePorts();
    demoOff();
    f2().Button1->click();
    EXPECT_EQ(linePort->opened, u8("COM10: bauds=9600 parity=N data=8 stop=1"));
    EXPECT_TRUE(statusLines().contains(u8("TEST Open COM3: bauds=9600 parity=N data=8 stop=1 disponible")));
    charMode();
    f2().Button1->click();
    EXPECT_EQ(charPort->opened, u8("COM10: bauds=9600 parity=N data=8 stop=1"));
}

TEST_F(LoopTest, PortWithoutNumberRaisesTheIntegerError) {
    demoOff();
    charMode();
    state().table.SetCell(3, 1, QString());
    openCom();
    EXPECT_EQ(passes, 0);
    EXPECT_EQ(dialogs.messages, QStringList{u8("'' n'est pas une valeur entière correcte")});
}

TEST_F(LoopTest, FormatErrorInAPassEndsTheRunWithItsMessage) {
    DecimalSignScope sign{QLatin1Char(',')};
    state().processing.InitialPrefix = u8("µ");
    f2().Edit_nb_decimale_1->setText(u8("µ=1,5"));
    stopAfter = 50;
    openCom();
    EXPECT_EQ(passes, 1);
    EXPECT_FALSE(state().acquisition.StopRequested);
    EXPECT_EQ(dialogs.messages, QStringList{u8("Format '%8.1,5f' incorrect ou incompatible avec l'argument")});
}

TEST_F(LoopTest, ReadModeButtonsShowTheTimeoutOnlyInLineMode) {
    EXPECT_FALSE(f2().Edit_timeouts->isHidden());
    charMode();
    EXPECT_EQ(state().options.readMode, ReadMode::CharByChar);
    EXPECT_TRUE(f2().Edit_timeouts->isHidden());
    EXPECT_TRUE(f2().Label3->isHidden());
    f2().RadioButton_par_chaine_CSV->click();
    EXPECT_EQ(state().options.readMode, ReadMode::LineAndCsv);
    EXPECT_FALSE(f2().Edit_timeouts->isHidden());
}

} // namespace
