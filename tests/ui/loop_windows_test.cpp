#include "acquisition/acquisition_loop.h"
#include "decimal_sign.h"
#include "loop_stepper.h"
#include "program_fixture.h"
#include "ui/state_views.h"
#include "util/numparse.h"

#include <QMetaObject>

#include <chrono>
#include <thread>

using namespace quovalis;

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// The loop as the windows see it: they react between passes, and their own buttons drive it.
class LoopWindowsTest : public ProgramTest, public LoopStepper {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Install(session(), platform);
    }
    void useFakePorts() { UseFakePorts(session()); }
    void demoOff() { f1().CheckBox_demo->click(); }
    void charMode() { f2().RadioButton_car_par_car->click(); }
    void openCom() { f2().Button_openCOM_read->click(); }
    void postClick(QPushButton* b) { QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection); }
};

TEST_F(LoopWindowsTest, WindowsReactBetweenPassesAndCloseComEndsTheRun) {
    onPass = [this](int n) {
        if (n == 2) postClick(f1().Button_parametres);
        if (n == 4) postClick(f2().Button_close_COM_);
    };
    bool shownDuringRun = false;
    session().SetReadingHandler(
        [&](ReadingContext&) { shownDuringRun = shownDuringRun || f2().isVisible(); });
    openCom();
    EXPECT_TRUE(shownDuringRun);
    EXPECT_EQ(passes, 5); // the click dispatched at pass 5 stopped the loop before its reading
    EXPECT_TRUE(state().acquisition.StopRequested);
    const QStringList lines = statusLines();
    const qsizetype close = lines.indexOf(u8(" Close"));
    ASSERT_GE(close, 0);
    EXPECT_EQ(lines.value(close + 1), QString());
}

TEST_F(LoopWindowsTest, SlowDemoWaitsInShortSlicesAndAStopDropsTheLine) {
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
    for (std::size_t i = 1; i < 97; ++i)
        waited += sleeps[i];
    EXPECT_EQ(waited, 960);
    EXPECT_EQ(sleeps.size(), 1u + 96u + 1u + 50u);
}

TEST_F(LoopWindowsTest, CloseComWhileIdleStillLogsAndALaterRunClearsTheFlag) {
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

// The graph of a line pass is drawn when the pass lets go of it; a setting that the drawing
// cannot read ("0.5" as the time interval) must end the run with its message, whether the
// reading itself went through or failed first, and never take the program down.
TEST_F(LoopWindowsTest, AFailingRedrawAtTheEndOfALinePassEndsTheRunWithItsMessage) {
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
            if (readingFails)
                throw NumberConversionError(u8("'x' n'est pas une valeur réelle correcte"));
        });
        stopAfter = 20;
        openCom();
        EXPECT_EQ(passes, 1);
        EXPECT_EQ(handed.size(), readingFails ? 1u : 2u);
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0], readingFails
                                           ? u8("'x' n'est pas une valeur réelle correcte")
                                           : u8("'0,5' n'est pas une valeur entière correcte"));
    }
}

TEST_F(LoopWindowsTest, ReadModeButtonsShowTheTimeoutOnlyInLineMode) {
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
