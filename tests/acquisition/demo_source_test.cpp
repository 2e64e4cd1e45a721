/*
 * Checks the demo meter's curve, then the printout lines built on it. The curve is called directly
 * with a reading number; the line tests preset the counter in the state, because each call counts
 * up before it computes. They then cut the value out of the printout and compare its eight
 * characters, padding and decimal sign included.
 */
#include "acquisition/demo_source.h"
#include "decimal_sign.h"
#include "processing/sample_store.h"
#include "util/numformat.h"

#include <gtest/gtest.h>

using namespace quovalis;

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }
const QString kSpec = u8("µ=0;m=3;k=1;F=3");

// The value as the printout carries it.
QString valueIn(const QString& printout) {
    // The value starts right after the five characters of the label and fills eight, padded on the
    // left: "     600".
    const qsizetype start = printout.indexOf(u8("Cond ")) + 5;
    return printout.mid(start, 8);
}

TEST(DemoSource, CurveAfterTheMark) {
    const struct {
        int n;
        double expected;
    } cases[] = {{1, 600.0000}, {50, 617.9502}, {100, 751.4930}, {140, 800.0}, {200, 742.2247}, {300, 637.7751},
                 {400, 606.9946}};
    // The tolerance is half a unit of the fourth decimal, the precision of the table.
    for (const auto& c : cases) EXPECT_NEAR(DemoValue(c.n, true), c.expected, 0.00005) << c.n;
    EXPECT_DOUBLE_EQ(DemoValue(140, true), 800.0);
    EXPECT_DOUBLE_EQ(DemoValue(140, false), 600.0);
}

TEST(DemoSource, LinesBeforeTheMarkAre600) {
    DecimalSignScope sign{QLatin1Char(',')};
    AcquisitionState state;
    for (const char* prefix : {"µ", ""}) {
        const QString line = MakeDemoLine(state, NoTracingMark, kSpec, u8(prefix));
        EXPECT_EQ(valueIn(line), u8("     600")) << prefix;
        EXPECT_EQ(line, DemoPrintout(u8("     600")));
    }
    EXPECT_EQ(state.DemoCounter, 2);
}

TEST(DemoSource, DecimalsFollowTheInitialPrefix) {
    DecimalSignScope sign{QLatin1Char(',')};
    AcquisitionState state;
    // One below the reading wanted: the call makes it 140, the peak, printed with the three
    // decimals of m=3.
    state.DemoCounter = 139;
    EXPECT_EQ(valueIn(MakeDemoLine(state, 0, kSpec, u8("m"))), u8(" 800,000"));
    state.DemoCounter = 49;
    EXPECT_EQ(valueIn(MakeDemoLine(state, 0, u8("µ=4"), u8("µ"))), u8("617,9502"));
    state.DemoCounter = 49;
    EXPECT_EQ(valueIn(MakeDemoLine(state, 0, u8("m=3"), u8("µ"))), u8("     618")); // prefix absent: 0
    state.DemoCounter = 0;
    EXPECT_THROW(MakeDemoLine(state, 0, u8("µ=1,5"), u8("µ")), FormatError);
}

TEST(DemoSource, PointAsDecimalSign) {
    DecimalSignScope sign{QLatin1Char('.')};
    AcquisitionState state;
    state.DemoCounter = 99;
    EXPECT_EQ(valueIn(MakeDemoLine(state, 0, u8("µ=4"), u8("µ"))), u8("751.4930"));
}

} // namespace
