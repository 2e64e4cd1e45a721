#include "decimal_sign.h"
#include "ui/measurement_saver.h"
#include "ui/reading_presenter.h"
#include "program_fixture.h"
#include "ui/line_models.h"
#include "util/launcher.h"
#include "util/numformat.h"

using namespace quovalis;

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

// The example instrument, looking for hh:mm:ss time lines, fed line by line.
class ProcessingTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        state().table.SetCell(15, 1, u8("::"));
        state().options.demo = false; // a real meter: the table names it
        session().ApplyActiveInstrument();
        platform.SetClock([this] { return now; });
        platform.SetLaunch([this](const QString&, const QStringList&) { return ++launches, true; });
    }
    void feed(const QString& text) {
        ctx.ReadingText = text;
        session().HandOver(ctx);
    }
    // One reading as a meter prints it in line mode: its time line, then its value line.
    void reading(const char* value, const char* unit = "µS/cm", double secondsLater = 1) {
        now = now.addMSecs(static_cast<qint64>(secondsLater * 1000));
        feed(u8("26.09.2009 04:19:39"));
        feed(u8("Cond ") + u8(value) + u8(" ") + u8(unit) + u8(" 22.9 °C"));
    }
    int n() { return state().store.SampleCount; }

    DecimalSignScope sign{QLatin1Char(',')};
    QDateTime now{QDate(2026, 12, 15), QTime(10, 0, 0)};
    ReadingContext ctx;
    int launches = 0;
};

TEST_F(ProcessingTest, FirstReadingWritesHeaderLineLabelsAndRecord) {
    reading("618");
    ASSERT_EQ(n(), 1);
    const SampleRecord& r = state().store.Record(1);
    EXPECT_DOUBLE_EQ(r.Value1, 618);
    EXPECT_DOUBLE_EQ(r.Value2, 22.9);
    EXPECT_EQ(state().store.Time(1).Text(), u8("10:00:01"));
    ASSERT_EQ(state().MeasurementLines.size(), 2);
    EXPECT_EQ(state().MeasurementLines[0],
              u8("Forage1-heure-WTW3430\tn\theure\theure-traçage\tconductivité[µS/cm]\ttempérature"));
    EXPECT_EQ(state().MeasurementLines[1], u8("26.09.2009 04:19:39\t1\t10:00:01\t\t 618,000\t22,9"));
    EXPECT_EQ(f1().Label_n->text(), u8("n = 1"));
    EXPECT_EQ(f2().Label_n->text(), u8("1"));
    EXPECT_EQ(f1().Label_val_grand1->text(), u8("618 µS/cm"));
    EXPECT_EQ(f1().Label_val_grand2->text(), u8(" 22,9 °C"));
    EXPECT_EQ(f1().Label_multiple_initial->text(), u8("[µ]°"));
    EXPECT_EQ(f1().Label_heure->text(), u8("10:00:01"));
    EXPECT_EQ(f1().Label_tracage->text(), u8("---"));
    EXPECT_EQ(f1().Label_zero->text(), u8("base =   618    Hmax =     0 "));
    EXPECT_EQ(f1().Label_y1_max_lu->text(), u8("618,0"));
    EXPECT_EQ(LineListText(f1().Memo2).split(u8("\n")).size(), 2);
}

TEST_F(ProcessingTest, ValueLinesBeforeAnyTimeLineAreIgnored) {
    feed(u8("Cond 618 µS/cm 22.9 °C"));
    feed(u8("Cond 619 µS/cm 22.9 °C"));
    EXPECT_EQ(n(), 0);
    feed(u8("04:19"));  // one colon: not the time line
    feed(u8("Cond 620 µS/cm 22.9 °C"));
    EXPECT_EQ(n(), 0);
    reading("621");
    EXPECT_EQ(n(), 1);
    feed(u8("Cond 622 µS/cm 22.9 °C")); // from now on the time seen last serves
    EXPECT_EQ(n(), 2);
}

TEST_F(ProcessingTest, RangeChangeKeepsTheInitialPrefix) {
    reading("600");
    reading("700");
    reading("0.8", "mS/cm");
    EXPECT_DOUBLE_EQ(state().store.Record(3).Value1, 800);
    EXPECT_EQ(f1().Label_val_grand1->text(), u8("800 µS/cm"));
    EXPECT_EQ(f1().Label_multiple_initial->text(), u8("[µ]°"));
    EXPECT_EQ(f1().Label_multiple_courant->text(), u8("m"));
    EXPECT_TRUE(state().MeasurementLines.last().endsWith(u8("\t 800,000\t22,9")));
}

TEST_F(ProcessingTest, TestStartedInMilliSiemensScalesMicroDown) {
    reading("1.2", "mS/cm");
    reading("1.3", "mS/cm");
    reading("900", "µS/cm");
    EXPECT_DOUBLE_EQ(state().store.Record(3).Value1, 0.9);
    EXPECT_EQ(f1().Label_val_grand1->text(), u8("0,900 mS/cm")); // "m" shows three decimals
}

TEST_F(ProcessingTest, DecimalsFollowTheDecimalsEntry) {
    f2().Edit_nb_decimale_1->setText(u8("µ=2;m=3"));
    reading("618.456");
    EXPECT_EQ(f1().Label_val_grand1->text(), u8("618,46 µS/cm"));
    EXPECT_TRUE(state().MeasurementLines.last().contains(u8("\t618,4560\t"))); // no F: four decimals
    f2().Edit_nb_decimale_1->setText(u8("m=3"));
    reading("618.456");
    EXPECT_EQ(f1().Label_val_grand1->text(), u8("618 µS/cm")); // µ not listed: no decimals
}

TEST_F(ProcessingTest, IntervalWarningAtReading12) {
    state().table.SetCell(5, 1, u8("5"));
    for (int i = 1; i <= 11; ++i) reading("600", "µS/cm", 6.5);
    EXPECT_TRUE(f1().Label7->text().isEmpty());
    reading("600", "µS/cm", 6.5);
    EXPECT_EQ(f1().Label7->text(), u8("? rapport des intervalles   1"));
}

TEST_F(ProcessingTest, NoIntervalWarningWithinTwentyPercentOrInDemo) {
    state().table.SetCell(5, 1, u8("5"));
    for (int i = 1; i <= 12; ++i) reading("600", "µS/cm", 5.5);
    EXPECT_TRUE(f1().Label7->text().isEmpty());

    state().store.SampleCount = 0;
    ctx = ReadingContext();
    state().options.demo = true;
    for (int i = 1; i <= 12; ++i) reading("600", "µS/cm", 20);
    EXPECT_TRUE(f1().Label7->text().isEmpty());
}

TEST_F(ProcessingTest, GarbledValueIsRejectedAndTheTestGoesOn) {
    reading("618");
    feed(u8("Cond 6.1.8 µS/cm 22.9 °C"));
    EXPECT_EQ(n(), 1);
    EXPECT_EQ(state().MeasurementLines.size(), 2);
    EXPECT_TRUE(statusLines().contains(u8("lecture rejetée (valeur illisible) : <Cond 6.1.8 µS/cm 22.9 °C>")));
    feed(u8("Cond 618 µS/cm 2..9 °C"));
    EXPECT_EQ(n(), 1);
    reading("619");
    EXPECT_EQ(n(), 2);
}

TEST_F(ProcessingTest, BadDecimalsEndTheReadingBeforeItIsCounted) {
    f2().Edit_nb_decimale_1->setText(u8("µ=1,5"));
    feed(u8("26.09.2009 04:19:39"));
    EXPECT_THROW(feed(u8("Cond 618 µS/cm 22.9 °C")), FormatError);
    EXPECT_EQ(n(), 0);
    EXPECT_TRUE(state().MeasurementLines.isEmpty());
}

TEST_F(ProcessingTest, MarkerExclusionAndReadingWithoutProcessing) {
    state().table.SetCell(12, 1, u8("Cond-{pH/Cond}"));
    session().ApplyActiveInstrument();
    feed(u8("26.09.2009 04:19:39"));
    feed(u8("pH/Cond 7 µS 1"));
    EXPECT_EQ(n(), 0);
    f2().CheckBox_lecture_sans_traitement->setChecked(true);
    feed(u8("Cond 5 µS 1"));
    EXPECT_EQ(n(), 0);
}

TEST_F(ProcessingTest, ElapsedTimeAfterTheMark) {
    state().table.SetCell(10, 1, u8("12,34,56")); // the colour of quantity 1
    session().ApplyActiveInstrument();
    reading("600");
    state().store.TracingStartIndex = 1;
    state().acquisition.TracingStartTime = ToDateTime(now);
    reading("700", "µS/cm", 65);
    EXPECT_EQ(f1().Label_tracage->text(), u8("00:01:05"));
    EXPECT_TRUE(state().MeasurementLines.last().contains(u8("\t00:01:05\t")));
    EXPECT_EQ(ui::FontColour(f1().Label_tracage), Rgb(12, 34, 56));
    EXPECT_EQ(ui::FontColour(f1().Label15), Rgb(12, 34, 56));
}

// A PC clock set back during a test (the autumn change, a manual correction) is no midnight:
// its step counts 0, with one status line, instead of a day's worth of false area.
TEST_F(ProcessingTest, ClockSetBackDuringTracingAddsNoArea) {
    reading("600");
    state().store.TracingStartIndex = 2;
    state().tracer.AreaFactor = 1;
    reading("700");
    EXPECT_DOUBLE_EQ(static_cast<double>(state().tracer.Area), 100);
    reading("700", "µS/cm", -3600);
    EXPECT_DOUBLE_EQ(static_cast<double>(state().tracer.Area), 100);
    EXPECT_EQ(statusLines().filter(u8("l'horloge du PC a reculé (10:00:02 -> 09:00:02)")).size(), 1);
    reading("700");
    EXPECT_DOUBLE_EQ(static_cast<double>(state().tracer.Area), 200);
    EXPECT_EQ(statusLines().filter(u8("horloge")).size(), 1);
}

TEST_F(ProcessingTest, FullStoreSavesOnceAndKeepsTheLastRecord) {
    state().WorkingFolder = home.path() + u8("/");
    reading("600");
    state().store.SampleCount = SampleLimit;
    reading("650");
    EXPECT_EQ(n(), SampleLimit);
    EXPECT_DOUBLE_EQ(state().store.Record(SampleLimit).Value1, 650);
    EXPECT_FALSE(f1().Panel_question->isHidden());
    EXPECT_TRUE(f1().Label_mess->text().startsWith(u8("la limite des 31800 est atteinte...\n") + home.path()));
    EXPECT_EQ(launches, 1);
    reading("660");
    reading("670");
    EXPECT_DOUBLE_EQ(state().store.Record(SampleLimit).Value1, 670);
    EXPECT_EQ(launches, 1); // no editor window per reading
    EXPECT_EQ(state().MeasurementLines.size(), 5);
}

// Past the limit the last record is replaced at every reading; the area's step must still be
// the time since the previous reading, not since the frozen record before it.
TEST_F(ProcessingTest, AreaPastTheStoreLimitGrowsOneStepPerReading) {
    state().WorkingFolder = home.path() + u8("/");
    reading("600");
    SampleStore& store = state().store;
    store.Record(SampleLimit - 1) = store.Record(1);
    store.Time(SampleLimit - 1) = store.Time(1);
    store.SampleCount = SampleLimit - 1;
    store.TracingStartIndex = SampleLimit - 1;
    state().tracer.AreaFactor = 1;
    reading("700"); // the last free record, one second later
    ASSERT_EQ(n(), SampleLimit);
    EXPECT_DOUBLE_EQ(static_cast<double>(state().tracer.Area), 100);
    for (int i = 0; i < 10; ++i) reading("700");
    EXPECT_EQ(n(), SampleLimit);
    EXPECT_DOUBLE_EQ(static_cast<double>(state().tracer.Area), 1100);
}

} // namespace

namespace {

TEST_F(ProcessingTest, AHeldGraphIsDrawnOnceAtTheReleaseWithEveryReading) {
    reading("600");
    const QImage first = f1().ImageA->bitmap;
    session().HoldDrawing();
    reading("900");
    reading("1200");
    EXPECT_EQ(n(), 3);
    EXPECT_EQ(f1().Label_val_grand1->text(), u8("1200 µS/cm")); // the labels do not wait
    EXPECT_EQ(f1().ImageA->bitmap, first);
    session().ReleaseDrawing();
    const QImage released = f1().ImageA->bitmap;
    EXPECT_NE(released, first);
    // The same graph as one drawn after the last reading without a hold.
    session().RedrawAfterReading();
    EXPECT_EQ(f1().ImageA->bitmap, released);
    // Nothing held, nothing drawn again at a release.
    f1().ImageA->bitmap.fill(Qt::black);
    session().HoldDrawing();
    session().ReleaseDrawing();
    EXPECT_EQ(f1().ImageA->bitmap.pixel(0, 0), qRgb(0, 0, 0));
}

} // namespace
