#include "decimal_sign.h"
#include "processing/axis_autorange.h"
#include "graph/plot_drawing.h"
#include "graph/plot_geometry.h"
#include "recording_canvas.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quovalis;

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

TEST(PlotGeometry, AreasAndPositions) {
    EXPECT_EQ(PlotArea(PlotLayout::Full, 1708, 428).h, 428);
    EXPECT_EQ(PlotArea(PlotLayout::UpperHalf, 1708, 429).h, 214);
    EXPECT_EQ(PlotArea(PlotLayout::LowerHalf, 1708, 429).y0, 214);
    EXPECT_EQ(XOfIndex(1, 0, 10, 1708), 180);
    EXPECT_EQ(XOfIndex(0, 0, 10, 1708), 30);
    EXPECT_EQ(XOfIndex(5, 0, -1, 1708), 0);
    EXPECT_EQ(YOfValue(400, 1000, 400, 0, 428), 398);
    EXPECT_EQ(YOfValue(1000, 1000, 400, 0, 428), 30);
    EXPECT_EQ(YOfValue(700, 1000, 400, 0, 428), 214);
    EXPECT_EQ(YOfValue(700, 5, 5, 0, 428), 0);
    EXPECT_EQ(YOfValue(1e300, 1, 0, 0, 428), 428 - 30 - 1000000000); // clipped, never overflowing
}

TEST(PlotGeometry, TimeGridSteps) {
    const std::pair<int, int> cases[] = {{0, 1},     {19, 1},    {20, 5},     {119, 5},    {120, 60},    {599, 60},
                                         {600, 300}, {1799, 300}, {1800, 900}, {3600, 1800}, {7200, 3600}, {14400, 7200},
                                         {31800, 7200}};
    for (const auto& [n, step] : cases) EXPECT_EQ(TimeGridStep(n), step) << n;
}

TEST(PlotGeometry, TimeLabels) {
    EXPECT_EQ(TimeLabel(340), u8("05:40"));
    EXPECT_EQ(TimeLabel(3723), u8("01:02:03"));
    EXPECT_EQ(TimeLabel(0), u8("00:00"));
    EXPECT_EQ(TimeLabel(36000), u8("10:00:00"));
}

TEST(PlotGeometry, AutoGraduation) {
    const std::pair<double, double> cases[] = {{600, 100}, {150, 20}, {350, 50}, {7, 1},  {1000, 200},
                                               {0, 1},     {-5, 1},   {1, 1},    {2, 1}, {1e12, 2e11}};
    for (const auto& [a, g] : cases) EXPECT_DOUBLE_EQ(AutoGraduation(a), g) << a;
}

TEST(PlotGeometry, DensityDecimalsAndColours) {
    EXPECT_TRUE(TooDense({1000, 0, 10}));
    EXPECT_FALSE(TooDense({1000, 0, 20}));
    EXPECT_FALSE(TooDense({1000, 0, 0}));
    EXPECT_FALSE(TooDense({1000, 0, -1}));
    // Ratios beyond any integer, infinite or undefined: nothing to draw, never an endless grid.
    EXPECT_TRUE(TooDense({100, 0, 1e-17}));
    EXPECT_TRUE(TooDense({100, 0, 5e-324}));
    EXPECT_TRUE(TooDense({1e308, -1e308, 1}));
    EXPECT_TRUE(TooDense({std::numeric_limits<double>::quiet_NaN(), 0, 1}));
    EXPECT_EQ(LabelDecimals(0.5), 1);
    EXPECT_EQ(LabelDecimals(0.005), 2);
    EXPECT_EQ(LabelDecimals(0.0005), 3);
    EXPECT_EQ(ComplementColour(Rgb(0, 0, 0)), Rgb(128, 128, 128));
    EXPECT_EQ(ComplementColour(Rgb(255, 255, 255)), Rgb(128, 128, 128));
    EXPECT_EQ(ComplementColour(Rgb(0, 100, 255)), Rgb(255, 155, 0));
}

TEST(PlotGeometry, DecimationAndBars) {
    EXPECT_EQ(DecimationStep(1708, 1279, 0, 1279), 1);
    EXPECT_EQ(DecimationStep(1708, 1280, 0, 1280), 2);
    EXPECT_EQ(DecimationStep(0, 900, 0, 900), 1); // half width 0 counts as 840
    EXPECT_EQ(DecimationStep(1708, 31800, 0, 31800), 37);
    EXPECT_EQ(IntegralBarWidth(1708, 0, 100), 20);
    EXPECT_EQ(IntegralBarWidth(1708, 0, 10), 186);
    EXPECT_EQ(IntegralBarWidth(1708, 0, 5), 200);
    EXPECT_EQ(IntegralBarWidth(1708, 0, 100000), 3);
}

TEST(DrawLabel, Alignments) {
    RecordingCanvas c(100, 100);
    for (const char* codes : {"gh", "cL", "db", "xx"}) DrawLabel(c, 50, 40, u8("abcd"), 0, codes[0], codes[1]);
    const auto t = c.of('T');
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(std::make_pair(t[0].a, t[0].b), std::make_pair(26, 28)); // ends at x, bottom at y
    EXPECT_EQ(std::make_pair(t[1].a, t[1].b), std::make_pair(38, 30)); // centred, baseline at y
    EXPECT_EQ(std::make_pair(t[2].a, t[2].b), std::make_pair(50, 40));
    EXPECT_EQ(std::make_pair(t[3].a, t[3].b), std::make_pair(50, 40));
}

TEST(DrawAxes, GridsAndLabels) {
    DecimalSignScope sign{QLatin1Char(',')};
    RecordingCanvas c(1708, 428);
    AxisRange axis{1000, 400, 200};
    EXPECT_FALSE(DrawAxes(c, PlotLayout::Full, axis, Rgb(1, 2, 3), 2, 0, 10, Rgb(255, 255, 255)));
    const auto texts = c.of('T');
    // 11 time labels (every index up to 10; indices 0 and 1 both at 00:00), 4 value labels.
    ASSERT_EQ(texts.size(), 15u);
    EXPECT_EQ(texts[0].text, u8("00:00"));
    EXPECT_EQ(texts[1].text, u8("00:00"));
    EXPECT_EQ(texts[10].text, u8("00:18"));
    EXPECT_EQ(texts[11].text, u8("  400 "));
    EXPECT_EQ(texts[14].text, u8(" 1000 "));
    EXPECT_EQ(texts[11].colour, Rgb(1, 2, 3));
    const auto lines = c.of('L');
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[1].a, 180);
    EXPECT_EQ(lines[11].b, 398); // value 400 at row 398
    EXPECT_EQ(lines[14].b, 30);
}

TEST(DrawAxes, DecimalsOfLabelsAndAutomaticGraduation) {
    DecimalSignScope sign{QLatin1Char('.')};
    for (const auto& [g, label] : {std::pair{0.5, " 10.0 "}, std::pair{0.005, "10.00 "}, std::pair{0.0005, "10.000 "}}) {
        RecordingCanvas c(1708, 428);
        AxisRange axis{10 + 10 * g, 10, g};
        DrawAxes(c, PlotLayout::Full, axis, 0, 1, 0, 0, 0);
        EXPECT_EQ(c.of('T')[1].text, u8(label)) << g;
    }
    RecordingCanvas c(1708, 428);
    AxisRange axis{1000, 400, -1};
    DrawAxes(c, PlotLayout::Full, axis, 0, 1, 0, 0, 0);
    EXPECT_DOUBLE_EQ(axis.graduation, 100);
    EXPECT_EQ(c.of('T').size(), 1u + 7u);
}

TEST(DrawAxes, IntervalZeroLabelsEveryLineAtZero) {
    RecordingCanvas c(1708, 428);
    AxisRange axis{1000, 400, 200};
    DrawAxes(c, PlotLayout::Full, axis, 0, 0, 0, 30, 0);
    int timeLabels = 0;
    for (const auto& t : c.of('T')) {
        if (t.text.contains(QLatin1Char(':'))) {
            EXPECT_EQ(t.text, u8("00:00"));
            ++timeLabels;
        }
    }
    EXPECT_EQ(timeLabels, 6); // indices 1, 6, ..., 26; none for index 0 with a step of 5
}

TEST(DrawAxes, ValueGridEndsEvenWhenTheStepIsLostInTheMagnitude) {
    RecordingCanvas c(1708, 428);
    AxisRange axis{1e17 + 64, 1e17, 2}; // 32 steps, each smaller than the spacing of doubles there
    EXPECT_FALSE(DrawAxes(c, PlotLayout::Full, axis, 0, 1, 0, 0, 0));
}

struct Display : AxisDisplay {
    std::map<AxisField, QString> values;
    std::map<ExtremeLabel, QString> extremes;
    void ShowAxisValue(AxisField f, const QString& t) override { values[f] = t; }
    void ShowExtreme(ExtremeLabel l, const QString& t) override { extremes[l] = t; }
};

TEST(AxisAutoRange, WidensAxisOneToTwoSignificantDigits) {
    DecimalSignScope sign{QLatin1Char(',')};
    AxisRange a1{1000, 400, 100}, a2{30, 10, 5};
    ReadExtremes ex;
    Display d;
    AxisAutoRange(1234, 20, a1, a2, ex, d);
    // G1 = 90 (83.4 up to one digit); 400 + 10 x 90 = 1300 reaches 1234.
    EXPECT_DOUBLE_EQ(a1.max, 1300);
    EXPECT_DOUBLE_EQ(a1.min, 400);
    EXPECT_DOUBLE_EQ(a1.graduation, 90);
    EXPECT_EQ(d.values[AxisField::Max1], u8("1300"));
    EXPECT_EQ(d.values[AxisField::Graduation1], u8("90"));
    EXPECT_EQ(d.extremes[ExtremeLabel::Max1], u8("1234,0"));
    EXPECT_EQ(d.extremes[ExtremeLabel::Min1], u8("1234,0"));
    EXPECT_DOUBLE_EQ(ex.highest1, 1234);
    // Axis 2's graduation stays while its span holds 3 to 6 of them.
    EXPECT_DOUBLE_EQ(a2.graduation, 5);
    EXPECT_EQ(d.values.count(AxisField::Graduation2), 0u);
}

TEST(AxisAutoRange, NarrowingNeverHappensAndAxisTwoFollowsWithoutRounding) {
    DecimalSignScope sign{QLatin1Char('.')};
    AxisRange a1{1000, 400, 100}, a2{30, 10, 0};
    ReadExtremes ex;
    Display d;
    AxisAutoRange(700, 3.3, a1, a2, ex, d);
    EXPECT_DOUBLE_EQ(a1.max, 1000);
    EXPECT_DOUBLE_EQ(a1.min, 400);
    // G2 was 0, became 10, then the span 3.3..30 is 2.67 of them: recomputed as 3.
    EXPECT_DOUBLE_EQ(a2.graduation, 3);
    EXPECT_DOUBLE_EQ(a2.min, 3);
    EXPECT_EQ(d.values[AxisField::Min2], u8("3"));
    AxisAutoRange(650, 12, a1, a2, ex, d);
    EXPECT_DOUBLE_EQ(ex.lowest1, 650);
    EXPECT_DOUBLE_EQ(ex.highest1, 700);
    EXPECT_EQ(d.extremes[ExtremeLabel::Min2], u8("  3.3"));
}

TEST(AxisAutoRange, LowerLimitRoundsDown) {
    AxisRange a1{1000, 400, 100}, a2{30, 10, 5};
    ReadExtremes ex;
    Display d;
    AxisAutoRange(123, 20, a1, a2, ex, d);
    // G1 = 88 up to one digit: 90; from 1000 down by 90 until <= 123: 100, rounded down: 100.
    EXPECT_DOUBLE_EQ(a1.min, 100);
}

TEST(AxisAutoRange, NonPositiveStepsLeaveTheLimit) {
    EXPECT_DOUBLE_EQ(StepUpTo(400, 0, 1234), 400);
    EXPECT_DOUBLE_EQ(StepUpTo(400, -5, 1234), 400);
    EXPECT_DOUBLE_EQ(StepDownTo(1000, 0, 3), 1000);
    EXPECT_DOUBLE_EQ(StepUpTo(400, 100, 1234), 1300);
    EXPECT_DOUBLE_EQ(StepDownTo(1000, 100, 3), 0);
    // An axis whose max lies below its min comes back.
    AxisRange a1{400, 1000, -60}, a2{10, 30, -5};
    ReadExtremes ex;
    Display d;
    AxisAutoRange(500, 20, a1, a2, ex, d);
    AxisAutoRange(5000, -20, a1, a2, ex, d);
    EXPECT_GE(a1.max, 5000);
}

} // namespace
