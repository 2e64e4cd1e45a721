/*
 * Feeds a meter's text lines to the session and follows each reading into the sample store, the
 * measurement lines, the labels and the graph. A reading is a time line followed by a value line,
 * both passed in the same context, and the test clock moves forward before them. Further tests
 * cover the elapsed time after a mark, a store that is full, and drawing that is held and
 * released. Launches are only counted.
 */
#include "decimal_sign.h"
#include "program_fixture.h"
#include "ui/line_models.h"
#include "ui/measurement_saver.h"
#include "ui/reading_presenter.h"
#include "util/launcher.h"
#include "util/numformat.h"

using namespace quovalis;

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// The example instrument, looking for hh:mm:ss time lines, fed line by line.
class ProcessingTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // The table cell and the demo option are set before ApplyActiveInstrument, so the
        // instrument is applied with both in place.
        state().table.SetCell(15, 1, u8("::"));
        state().options.demo = false; // a real meter: the table names it
        session().ApplyActiveInstrument();
        platform.SetClock([this] { return now; });
        // The comma operator counts the launch and then yields true, which reports a successful
        // start.
        platform.SetLaunch([this](const QString&, const QStringList&) { return ++launches, true; });
    }
    void feed(const QString& text) {
        ctx.ReadingText = text;
        session().HandOver(ctx);
    }
    // One reading as a meter prints it in line mode: its time line, then its value line.
    void reading(const char* value, const char* unit = "µS/cm", double secondsLater = 1) {
        // The clock moves first, so the first reading falls at 10:00:01 and not at 10:00:00. Going
        // through milliseconds keeps fractions: 0.5 becomes 500 ms.
        now = now.addMSecs(static_cast<qint64>(secondsLater * 1000));
        // The meter's own time never changes here; the stored sample time comes from the test
        // clock.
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
    // Records are numbered from 1, so the last one has the index SampleCount.
    const SampleRecord& r = state().store.Record(1);
    EXPECT_DOUBLE_EQ(r.Value1, 618);
    EXPECT_DOUBLE_EQ(r.Value2, 22.9);
    EXPECT_EQ(state().store.Time(1).Text(), u8("10:00:01"));
    ASSERT_EQ(state().MeasurementLines.size(), 2);
    EXPECT_EQ(
        state().MeasurementLines[0],
        u8("Forage1-heure-WTW3430\tn\theure\theure-traçage\tconductivité[µS/cm]\ttempérature"));
    // The empty field between the two tabs after 10:00:01 is the heure-traçage column, which has
    // no value until a mark is set.
    EXPECT_EQ(state().MeasurementLines[1],
              u8("26.09.2009 04:19:39\t1\t10:00:01\t\t 618,000\t22,9"));
    EXPECT_EQ(f1().Label_n->text(), u8("n = 1"));
    EXPECT_EQ(f2().Label_n->text(), u8("1"));
    EXPECT_EQ(f1().Label_val_grand1->text(), u8("618 µS/cm"));
    EXPECT_EQ(f1().Label_val_grand2->text(), u8(" 22,9 °C"));
    EXPECT_EQ(f1().Label_multiple_initial->text(), u8("[µ]°"));
    EXPECT_EQ(f1().Label_heure->text(), u8("10:00:01"));
    EXPECT_EQ(f1().Label_tracage->text(), u8("---"));
    // The first reading becomes the base, so the height above it is still 0.
    EXPECT_EQ(f1().Label_zero->text(), u8("base =   618    Hmax =     0 "));
    EXPECT_EQ(f1().Label_y1_max_lu->text(), u8("618,0"));
    EXPECT_EQ(LineListText(f1().Memo2).split(u8("\n")).size(), 2);
}

TEST_F(ProcessingTest, ElapsedTimeAfterTheMark) {
    state().table.SetCell(10, 1, u8("12,34,56")); // the colour of quantity 1
    session().ApplyActiveInstrument();
    reading("600");
    state().store.TracingStartIndex = 1;
    // The mark takes the time of the first reading, 10:00:01. The next comes 65 seconds later, at
    // 10:01:06, which gives 00:01:05.
    state().acquisition.TracingStartTime = ToDateTime(now);
    reading("700", "µS/cm", 65);
    EXPECT_EQ(f1().Label_tracage->text(), u8("00:01:05"));
    EXPECT_TRUE(state().MeasurementLines.last().contains(u8("\t00:01:05\t")));
    EXPECT_EQ(ui::FontColour(f1().Label_tracage), Rgb(12, 34, 56));
    EXPECT_EQ(ui::FontColour(f1().Label15), Rgb(12, 34, 56));
}

TEST_F(ProcessingTest, FullStoreSavesOnceAndKeepsTheLastRecord) {
    state().WorkingFolder = home.path() + u8("/");
    reading("600");
    // Setting the count directly fills the store without feeding 31800 readings. The next reading
    // then meets the limit and overwrites the last record.
    state().store.SampleCount = SampleLimit;
    reading("650");
    EXPECT_EQ(n(), SampleLimit);
    EXPECT_DOUBLE_EQ(state().store.Record(SampleLimit).Value1, 650);
    EXPECT_FALSE(f1().Panel_question->isHidden());
    EXPECT_TRUE(f1().Label_mess->text().startsWith(u8("la limite des 31800 est atteinte...\n") +
                                                   home.path()));
    EXPECT_EQ(launches, 1);
    reading("660");
    reading("670");
    EXPECT_DOUBLE_EQ(state().store.Record(SampleLimit).Value1, 670);
    EXPECT_EQ(launches, 1); // no editor window per reading
    // One header and four readings: lines are still appended after the store has stopped growing.
    EXPECT_EQ(state().MeasurementLines.size(), 5);
}

TEST_F(ProcessingTest, AHeldGraphIsDrawnOnceAtTheReleaseWithEveryReading) {
    reading("600");
    // QImage shares its data until one side is changed, so this copy keeps the old picture when
    // the graph is redrawn.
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
