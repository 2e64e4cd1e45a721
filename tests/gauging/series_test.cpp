#include "gauging/series.h"
#include "io/test_file_reader.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quovalis;

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

Series everyStep(const std::vector<double>& t, double value = 10) {
    Series s;
    for (const double x : t)
        s.Append(x, value, NoValue, 0);
    return s;
}

// A hole is judged against the recording's own step: loggers at 1 s, 5 s, 60 s and 15 min read
// alike, a pause of a few steps is none, many steps or a clock going back is one.
TEST(Segments, AHoleIsManyOfTheRecordingsOwnSteps) {
    struct Case {
        const char* what;
        double step;
        double pause; // the one longer step, at reading 50
        int stretches;
    };
    const Case cases[] = {
        {"1 s, a pause of 5", 1, 5, 1},
        {"1 s, 15 s missing", 1, 15, 2},
        {"5 s, a minute missing", 5, 60, 2},
        {"60 s, a step of two minutes", 60, 120, 1},
        {"60 s, an hour missing", 60, 3600, 2},
        {"15 min, one missing", 900, 1800, 1},
        {"15 min, three hours missing", 900, 3 * 3600, 2},
        {"1 s, the clock back 10 s", 1, -10, 2},
    };
    const GaugingRules rules;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> t;
        double at = 0;
        for (int i = 0; i < 100; ++i) {
            t.push_back(at);
            at += i == 49 ? c.pause : c.step;
        }
        const Series s = everyStep(t);
        const StepStats stats = StepStatsOf(s);
        EXPECT_EQ(stats.medianStep, c.step);
        const std::vector<Segment> g = SplitSegments(s, stats, rules);
        ASSERT_EQ(static_cast<int>(g.size()), c.stretches);
        EXPECT_EQ(g.front().first, 0);
        EXPECT_EQ(g.back().last, 99);
        if (c.stretches == 2) {
            EXPECT_EQ(g[0].last, 49);
            EXPECT_EQ(SegmentOf(g, 50).first, 50);
        }
    }
}

TEST(StepStats, TheMetersStepIsItsSmallestDifference) {
    Series s;
    const double values[] = {3.8, 3.8, 3.9, 3.8, 4.0, 4.3, 4.6, 5.0, 4.9999999999};
    for (int i = 0; i < 9; ++i)
        s.Append(i, values[i], NoValue, 0);
    // 3.9 - 3.8 is 0.1 once rounded; a difference of a billionth is the decimal's, not the meter's.
    EXPECT_NEAR(StepStatsOf(s).resolution, 0.1, 1e-9);
    EXPECT_EQ(StepStatsOf(everyStep({0, 1, 2})).resolution, 0);
}

// A blank temperature is a gap, never 0 °C: the referral would take that reading for one of
// ice-cold water and raise it by half.
TEST(Series, ReadingsWithoutATemperatureAreLeftOutOfTheReferral) {
    Series s;
    s.Append(0, 100, 25, 0);
    s.Append(1, 70, 10, 0);
    s.Append(2, 100, NoValue, 0);
    s.Append(3, 110, 30, 0);
    std::vector<int> kept;
    const Series r = ReferredTo25(s, 2, &kept);
    ASSERT_EQ(r.Size(), 3);
    EXPECT_EQ(kept, (std::vector<int>{0, 1, 3}));
    EXPECT_DOUBLE_EQ(r.value[0], 100);
    EXPECT_DOUBLE_EQ(r.value[1], 100);
    EXPECT_DOUBLE_EQ(r.value[2], 100);
    EXPECT_EQ(r.t[2], 3);
}

// A file's readings as the gauging reads them: a measurement file's times of day stepped as
// its area took them (midnight crossed), a download's dates and times (a clock going back
// kept, so that the stretches split there), elapsed seconds as they are.
TEST(Series, EveryClockOnTheSameTimeLine) {
    LoadedTest file;
    for (const char* clock : {"23:59:58", "23:59:59", "00:00:00", "00:00:02"})
        file.readings.push_back({u8(clock), 0, 0, 1, 20});
    file.unit2 = u8("°C");
    Series s = SeriesOf(file);
    EXPECT_EQ(s.clock, ClockKind::TimesOnly);
    EXPECT_EQ(s.t, (std::vector<double>{0, 1, 2, 4}));
    EXPECT_EQ(TimeText(s.when[3]), u8("00:00:02"));
    EXPECT_EQ(s.temperature, (std::vector<double>{20, 20, 20, 20}));

    LoadedTest download;
    download.clock = ClockKind::Dated;
    const DateTime day = ToDateTime(QDateTime(QDate(2026, 7, 1), QTime(9, 0)));
    for (const int sec : {0, 1, 2, -60, -59})
        download.readings.push_back({{}, day + sec * OneSecond, 0, 1, NoValue});
    s = SeriesOf(download);
    EXPECT_EQ(s.t, (std::vector<double>{0, 1, 2, -60, -59}));
    EXPECT_TRUE(s.temperature.empty()); // quantity 2 no temperature
    EXPECT_EQ(SplitSegments(s, StepStatsOf(s), GaugingRules{}).size(), 2u);

    LoadedTest elapsed;
    elapsed.clock = ClockKind::Elapsed;
    for (const double sec : {0.0, 0.5, 1.0})
        elapsed.readings.push_back({{}, 0, sec, 1, NoValue});
    EXPECT_EQ(SeriesOf(elapsed).t, (std::vector<double>{0, 0.5, 1}));
}

} // namespace
