#include "gauging/texts.h"
#include "graph/plot_inputs.h"
#include "output/result_sheet.h"
#include "processing/runtime.h"
#include "session_fixture.h"
#include "util/errors.h"
#include "util/numformat.h"

using namespace quovalis;

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// The example instrument, looking for hh:mm:ss time lines, fed line by line to the session;
// what each stored reading gives to show is kept.
class ProcessingTest : public SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        state().options.decimalsText =
            u8("µ=0;m=3;k=1;F=3"); // as the parameters window first holds it
        state().table.SetCell(15, 1, u8("::"));
        state().options.demo = false; // a real meter: the table names it
        session->ApplyActiveInstrument();
        QObject::connect(session.get(), &RunSession::statusLine,
                         [this](const QString& t) { log << t; });
        QObject::connect(session.get(), &RunSession::readingStored, [this](const ReadingResult& r) {
            last = r;
            if (r.initialPrefix) initialPrefix = r.prefixLabel;
            if (r.intervalWarning) warnings << *r.intervalWarning;
        });
    }
    void feed(const QString& text) {
        ctx.ReadingText = text;
        session->HandOver(ctx);
    }
    // One reading as a meter prints it in line mode: its time line, then its value line.
    void reading(const char* value, const char* unit = "µS/cm", double secondsLater = 1) {
        now = now.addMSecs(static_cast<qint64>(secondsLater * 1000));
        feed(u8("26.09.2009 04:19:39"));
        feed(u8("Cond ") + u8(value) + u8(" ") + u8(unit) + u8(" 22.9 °C"));
    }
    int n() { return state().store.SampleCount; }
    // A live slug after 20 baseline readings at 600 µS/cm; with `switching` the meter writes
    // its highest readings in mS/cm.
    GaugingResult liveSlug(bool switching) {
        for (int i = 0; i < 20; ++i)
            reading("600");
        session->MarkTracing();
        for (const double v : {600, 700, 950, 1300, 1150, 980, 850, 760, 700, 660, 630, 615, 605}) {
            const bool milli = switching && v >= 950;
            reading(QByteArray::number(milli ? v / 1000 : v).constData(),
                    milli ? "mS/cm" : "µS/cm");
        }
        for (int i = 0; i < 20; ++i)
            reading("600");
        EXPECT_DOUBLE_EQ(state().passage.Readings().value[23], 1300);
        return AnalyseLivePassage(state());
    }

    ReadingContext ctx;
    ReadingResult last;
    QString initialPrefix;
    QStringList warnings;
    QStringList log;
};

TEST_F(ProcessingTest, ValueLinesBeforeAnyTimeLineAreIgnored) {
    feed(u8("Cond 618 µS/cm 22.9 °C"));
    feed(u8("Cond 619 µS/cm 22.9 °C"));
    EXPECT_EQ(n(), 0);
    feed(u8("04:19")); // one colon: not the time line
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
    EXPECT_EQ(last.value1Label, u8("800 µS/cm"));
    EXPECT_EQ(initialPrefix, u8("[µ]°"));
    EXPECT_EQ(last.prefixLabel, u8("m"));
    EXPECT_TRUE(state().MeasurementLines.last().endsWith(u8("\t 800,000\t22,9")));
}

// A second probe in quantity 2, its table cell naming the base unit only: the meter's lines
// say the range, mS/cm first, then µS/cm. The passage is judged in the first range, converted,
// and the file keeps what the meter sent.
TEST_F(ProcessingTest, SecondProbeReadInTheRangeItsLinesSay) {
    state().table.SetCell(6, 2, u8("conductivité aval-{S/cm}"));
    session->ApplyActiveInstrument();
    ASSERT_TRUE(HasSecondProbe(state()));
    const auto line = [&](const char* v1, const char* v2, const char* unit2) {
        now = now.addSecs(1);
        feed(u8("26.09.2009 04:19:39"));
        feed(u8("Cond ") + u8(v1) + u8(" µS/cm ") + u8(v2) + u8(" ") + u8(unit2));
    };
    for (int i = 0; i < 3; ++i)
        line("600", "0.43", "mS/cm");
    session->MarkTracing();
    line("650", "0.45", "mS/cm");
    line("700", "480", "µS/cm");
    const std::optional<GaugingResult> two = AnalyseSecondProbe(state());
    ASSERT_TRUE(two);
    ASSERT_TRUE(two->toMicro);
    EXPECT_DOUBLE_EQ(*two->toMicro, 1000);
    const Series& s = state().passage2.Readings();
    ASSERT_FALSE(s.value.empty());
    EXPECT_DOUBLE_EQ(s.value.back(), 0.48);
    EXPECT_NEAR(s.value[s.value.size() - 2], 0.45, 1e-12);
    EXPECT_TRUE(std::any_of(two->flags.begin(), two->flags.end(), [](const Flag& f) {
        return f.code == FlagCode::RangeChanged && f.count == 1;
    }));
    EXPECT_TRUE(state().MeasurementLines.last().endsWith(u8("\t480")))
        << state().MeasurementLines.last().toStdString();
}

// A meter that switches range on its own in the middle of a slug: the passage is judged in the
// first range all through, and the sheet says where the resolution changed.
TEST_F(ProcessingTest, RangeChangeDuringThePassageIsFlagged) {
    const GaugingResult g = liveSlug(true);
    const auto flag = std::find_if(g.flags.begin(), g.flags.end(),
                                   [](const Flag& f) { return f.code == FlagCode::RangeChanged; });
    ASSERT_NE(flag, g.flags.end());
    EXPECT_EQ(flag->count, 2);
    EXPECT_EQ(flag->at, ReadingClockText(g.series, 22)); // the first reading in mS/cm
    EXPECT_TRUE(FlagText(*flag, g).startsWith(u8("2 changements de gamme")));
}

TEST_F(ProcessingTest, OneRangeRaisesNoRangeFlag) {
    const GaugingResult g = liveSlug(false);
    EXPECT_TRUE(std::none_of(g.flags.begin(), g.flags.end(),
                             [](const Flag& f) { return f.code == FlagCode::RangeChanged; }));
}

TEST_F(ProcessingTest, TestStartedInMilliSiemensScalesMicroDown) {
    reading("1.2", "mS/cm");
    reading("1.3", "mS/cm");
    reading("900", "µS/cm");
    EXPECT_DOUBLE_EQ(state().store.Record(3).Value1, 0.9);
    EXPECT_EQ(last.value1Label, u8("0,900 mS/cm")); // "m" shows three decimals
}

TEST_F(ProcessingTest, DecimalsFollowTheDecimalsEntry) {
    state().options.decimalsText = u8("µ=2;m=3");
    reading("618.456");
    EXPECT_EQ(last.value1Label, u8("618,46 µS/cm"));
    EXPECT_TRUE(
        state().MeasurementLines.last().contains(u8("\t618,4560\t"))); // no F: four decimals
    state().options.decimalsText = u8("m=3");
    reading("618.456");
    EXPECT_EQ(last.value1Label, u8("618 µS/cm")); // µ not listed: no decimals
}

TEST_F(ProcessingTest, IntervalWarningAtReading12) {
    state().table.SetCell(5, 1, u8("5"));
    for (int i = 1; i <= 11; ++i)
        reading("600", "µS/cm", 6.5);
    EXPECT_TRUE(warnings.isEmpty());
    reading("600", "µS/cm", 6.5);
    EXPECT_EQ(warnings.value(0), u8("? rapport des intervalles   1"));
}

TEST_F(ProcessingTest, NoIntervalWarningWithinTwentyPercentOrInDemo) {
    state().table.SetCell(5, 1, u8("5"));
    for (int i = 1; i <= 12; ++i)
        reading("600", "µS/cm", 5.5);
    EXPECT_TRUE(warnings.isEmpty());

    state().store.SampleCount = 0;
    ctx = ReadingContext();
    state().options.demo = true;
    for (int i = 1; i <= 12; ++i)
        reading("600", "µS/cm", 20);
    EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(ProcessingTest, GarbledValueIsRejectedAndTheTestGoesOn) {
    reading("618");
    feed(u8("Cond 6.1.8 µS/cm 22.9 °C"));
    EXPECT_EQ(n(), 1);
    EXPECT_EQ(state().MeasurementLines.size(), 2);
    EXPECT_TRUE(
        log.contains(u8("lecture rejetée (valeur illisible) : <Cond 6.1.8 µS/cm 22.9 °C>")));
    feed(u8("Cond 618 µS/cm 2..9 °C"));
    EXPECT_EQ(n(), 1);
    reading("619");
    EXPECT_EQ(n(), 2);
}

TEST_F(ProcessingTest, BadDecimalsEndTheReadingBeforeItIsCounted) {
    state().options.decimalsText = u8("µ=1,5");
    feed(u8("26.09.2009 04:19:39"));
    EXPECT_THROW(feed(u8("Cond 618 µS/cm 22.9 °C")), FormatError);
    EXPECT_EQ(n(), 0);
    EXPECT_TRUE(state().MeasurementLines.isEmpty());
}

TEST_F(ProcessingTest, MarkerExclusionAndReadingWithoutProcessing) {
    state().table.SetCell(12, 1, u8("Cond-{pH/Cond}"));
    session->ApplyActiveInstrument();
    feed(u8("26.09.2009 04:19:39"));
    feed(u8("pH/Cond 7 µS 1"));
    EXPECT_EQ(n(), 0);
    state().options.readWithoutProcessing = true;
    feed(u8("Cond 5 µS 1"));
    EXPECT_EQ(n(), 0);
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
    EXPECT_EQ(log.filter(u8("l'horloge du PC a reculé (10:00:02 -> 09:00:02)")).size(), 1);
    reading("700");
    EXPECT_DOUBLE_EQ(static_cast<double>(state().tracer.Area), 200);
    EXPECT_EQ(log.filter(u8("horloge")).size(), 1);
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
    for (int i = 0; i < 10; ++i)
        reading("700");
    EXPECT_EQ(n(), SampleLimit);
    EXPECT_DOUBLE_EQ(static_cast<double>(state().tracer.Area), 1100);
}

} // namespace

namespace {

// The live test is judged once, and everything the window shows of it is that judgement: the
// graph's peak mark is the passage's own peak, not a later reading of the probe dipped into
// the salt bucket; the saved sheet gives the same peak; a CF changed since is judged again.
TEST_F(ProcessingTest, TheLiveFiguresComeFromOneJudgement) {
    SaltSettings salt = state().salt;
    salt.massGrams = 100;
    session->SetSalt(salt);
    for (int i = 0; i < 20; ++i)
        reading("600");
    session->MarkTracing();
    for (const char* v : {"600", "700", "950", "1300", "1150", "980", "850", "760", "700", "660",
                          "630", "615", "605"})
        reading(v);
    for (int i = 0; i < 20; ++i)
        reading("600");
    reading("2000"); // the probe in the salt bucket, after the passage
    for (int i = 0; i < 3; ++i)
        reading("600");

    const LiveGauging* live = session->Live();
    ASSERT_TRUE(live);
    const PlotInputs in = PlotInputsOf(state(), live);
    ASSERT_GT(in.peakIndex, 0);
    EXPECT_DOUBLE_EQ(state().store.Record(in.peakIndex).Value1, 1300);
    EXPECT_DOUBLE_EQ(live->one.peak.value, 1300);
    EXPECT_EQ(session->StopQuestion(), LiveDischargeTexts(live).notBack);

    const QString shown = LiveDischargeTexts(live).line;
    const QString name = session->SaveMeasurements();
    ASSERT_FALSE(name.isEmpty());
    const QString sheet = QString::fromLatin1(ReadBytes(ResultSheetName(name)));
    EXPECT_TRUE(sheet.contains(u8("\nhauteur du pic [µS/cm]\t700,0000\r\n")))
        << sheet.toStdString();

    salt.cf = 2 * salt.cf;
    session->SetSalt(salt);
    ASSERT_TRUE(session->Live());
    EXPECT_NE(LiveDischargeTexts(session->Live()).line, shown);
}

} // namespace
