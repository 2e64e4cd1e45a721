/*
 * Feeds readings one at a time into a SampleStore and checks what UpdateTracerAnalysis makes of
 * them: a running baseline until the tracing mark is set, then a fixed baseline and a changing
 * area. The Tracer fixture keeps the store, the analysis and the highest value between calls of
 * add, so the order of the readings and the moment the mark is set decide the result. Clock steps,
 * character filters, prefix factors and the interval warning are tested with plain values.
 */
#include "decimal_sign.h"
#include "processing/reading_rules.h"
#include "processing/tracer_analysis.h"

#include <gtest/gtest.h>

using namespace quovalis;

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

// Hours wrap at 24, so 86400 gives 00:00:00.
QString clock(int seconds) {
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600 % 24, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

class Tracer : public ::testing::Test {
  protected:
    // Stores a reading and runs the analysis as the processing does.
    QString add(double v, int clockSeconds) {
        // The count goes up first, so readings are numbered from 1 and the first one finds the
        // empty time of record 0 as its predecessor.
        const int n = ++store.SampleCount;
        const QString previous = store.Time(n - 1).Text();
        store.Record(n).Value1 = v;
        store.Time(n).Set(clock(clockSeconds));
        const QString label = UpdateTracerAnalysis(store, tracer, v, highest, previous, view);
        // Raised only after the call, because the analysis expects the highest value before this
        // reading.
        highest = std::max(highest, v);
        return label;
    }

    DecimalSignScope sign{QLatin1Char(',')};
    SampleStore store;
    TracerAnalysis tracer;
    double highest = 0;
    TracerView view{u8("0"), u8("µ"), u8("S/cm"), u8(" 1.02 ")};
};

TEST_F(Tracer, BaselineIsTheMeanOfTheLast100) {
    for (int i = 1; i <= 30; ++i) add(i, i);
    EXPECT_DOUBLE_EQ(static_cast<double>(tracer.Baseline), 15.5);
    for (int i = 31; i <= 150; ++i) add(i, i);
    EXPECT_DOUBLE_EQ(static_cast<double>(tracer.Baseline), 100.5); // readings 51 to 150
    EXPECT_EQ(tracer.Area, 0);
    // Asking for no values, or asking an empty store, gives 0 and not a division by zero.
    EXPECT_DOUBLE_EQ(MeanOfLastValues(store, 0), 0);
    SampleStore empty;
    EXPECT_DOUBLE_EQ(MeanOfLastValues(empty, 100), 0);
}

TEST_F(Tracer, AreaGrowsByExcessTimesStepTimesFactor) {
    tracer.AreaFactor = 1;
    for (int i = 1; i <= 10; ++i) add(500, 2 * i);
    // The mark sits on the last baseline reading, so the next one is the first to count: (600 -
    // 500) * 2 s * 1 = 200.
    store.TracingStartIndex = store.SampleCount;
    add(600, 22);
    EXPECT_DOUBLE_EQ(static_cast<double>(tracer.Area), 200);
    add(600, 24);
    EXPECT_DOUBLE_EQ(static_cast<double>(tracer.Area), 400);
    add(500, 26); // at the baseline: nothing
    EXPECT_DOUBLE_EQ(static_cast<double>(tracer.Area), 400);
    add(450, 28); // below it: the area shrinks
    EXPECT_DOUBLE_EQ(static_cast<double>(tracer.Area), 300);
    add(900, 28); // same clock second: dt 0
    EXPECT_DOUBLE_EQ(static_cast<double>(tracer.Area), 300);
    EXPECT_DOUBLE_EQ(static_cast<double>(tracer.Baseline), 500); // frozen
}

TEST_F(Tracer, StepsAcrossMidnightClockSetBackAndFromAnEmptyPredecessor) {
    const struct {
        const char* before;
        const char* now;
        // 0 stands both for a clock that went back and for a missing time; only wentBack tells
        // them apart.
        double step;
        bool wentBack;
    } cases[] = {
        {"12:00:00", "12:00:05", 5, false},
        {"23:59:59", "00:00:01", 2, false},       // midnight
        {"23:30:00", "00:20:00", 3000, false},    // midnight, a slow meter
        {"02:30:05", "02:00:10", 0, true},        // the autumn clock change
        {"12:00:05", "12:00:00", 0, true},        // a clock corrected by hand
        {"22:00:00", "00:00:00", 0, true},        // two hours back is no midnight step
        {"", "12:00:00", 0, false},               // record 0 has no time
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(StepSeconds(u8(c.before), u8(c.now)), c.step) << c.before << " " << c.now;
        EXPECT_EQ(ClockWentBack(u8(c.before), u8(c.now)), c.wentBack) << c.before << " " << c.now;
    }
}

TEST_F(Tracer, MarkBeforeTheFirstReadingStartsTheAreaAtZero) {
    store.TracingStartIndex = 0;
    tracer.AreaFactor = 1;
    // No reading came before the mark, so the baseline stays 0. The first reading has no earlier
    // time and adds nothing; the next adds 700 * 1 s.
    add(700, 43200);
    EXPECT_DOUBLE_EQ(static_cast<double>(tracer.Area), 0);
    add(700, 43201);
    EXPECT_DOUBLE_EQ(static_cast<double>(tracer.Area), 700);
}

TEST_F(Tracer, LabelsOfBothPhases) {
    highest = 0;
    EXPECT_EQ(add(523.4, 10), u8("base =   523    Hmax =     0 "));
    store.TracingStartIndex = store.SampleCount;
    tracer.AreaFactor = 1.02;
    // hMAX still shows the highest before this reading.
    EXPECT_EQ(add(623.4, 12), u8("base =   523    dhMAX =     0    hMAX =   523    aire[µS/cm.s]x1.02 =    204,0 "));
    // The excess is 600 - 523.4 = 76.6, which over 2 s and times 1.02 adds 156.3 to 204. dhMAX is
    // 623.4 - 523.4.
    EXPECT_EQ(add(600, 14), u8("base =   523    dhMAX =   100    hMAX =   623    aire[µS/cm.s]x1.02 =    360,3 "));
    // Only three readings are stored, so the mean is taken over those: 582.27 - 523.4 = 58.87.
    EXPECT_EQ(SurfaceLabel(store, tracer), u8("(moy. des 60 der. val.) - base =     58,9 "));
}

TEST(ReadingRules, CharacterFilters) {
    EXPECT_EQ(KeepDateTimeChars(u8("Date: 26.09.2009 04:19:39h\t")), u8(": 26.09.2009 04:19:39"));
    EXPECT_EQ(KeepDateTimeChars(u8("2024/06/01-x")), u8("2024/06/01-"));
    // The capital E of an exponent is kept, while the small e is dropped as text.
    EXPECT_EQ(KeepNumberChars(u8("34.3E+3 e µS/cm")), u8("34.3E+3"));
    EXPECT_EQ(KeepNumberChars(u8("-1,5 mS")), u8("-1,5"));
    EXPECT_EQ(KeepNumberChars(QString(QChar(0)) + u8("7")), u8("7"));
}

TEST(ReadingRules, PrefixFactors) {
    EXPECT_DOUBLE_EQ(PrefixFactor(u8("m"), u8("µ")), 1000);
    EXPECT_DOUBLE_EQ(PrefixFactor(u8("µ"), u8("m")), 0.001);
    EXPECT_DOUBLE_EQ(PrefixFactor(u8("µ"), u8("µ")), 1);
    // These two pairs have no conversion and leave the value as it is.
    EXPECT_DOUBLE_EQ(PrefixFactor(u8("M"), u8("µ")), 1);
    EXPECT_DOUBLE_EQ(PrefixFactor(u8("k"), u8("m")), 1);
}

TEST(ReadingRules, IntervalWarning) {
    DecimalSignScope sign{QLatin1Char(',')};
    const DateTime r2 = 45000.5;
    // The end time of ten intervals after r2: 6.5 seconds per reading puts it 65 seconds later.
    const auto at = [&](double secondsPerReading) { return r2 + 10 * secondsPerReading * OneSecond; };
    // 6.5 s against a stated 5 s is a ratio of 1.3, which warns and is shown rounded to 1. The 1.1
    // of the next line is accepted.
    EXPECT_EQ(IntervalWarning(at(6.5), r2, 5), std::optional<QString>(u8("? rapport des intervalles   1")));
    EXPECT_EQ(IntervalWarning(at(5.5), r2, 5), std::nullopt);
    // Readings that come too fast warn as well, with the ratio turned over: 5 / 2.5 = 2.
    EXPECT_EQ(IntervalWarning(at(2.5), r2, 5), std::optional<QString>(u8("? rapport des intervalles   2")));
    EXPECT_EQ(IntervalWarning(at(1), r2, 0), std::nullopt); // no interval stated: 1 s
    EXPECT_EQ(IntervalWarning(r2, r2, 5), std::nullopt);     // no time passed: ratio taken as 1
}

} // namespace
