/*
 * Pins how numbers are rounded, laid out as text and recognised as numbers. Tests whose text
 * depends on the decimal sign first put one in force with a DecimalSignScope; those built on the
 * Formats fixture run once with a comma and once with a point. Their expected texts are written
 * with a comma and respelled by withSign, so one table serves both runs. The rounding tests work
 * on plain values and need no sign.
 */
#include "decimal_sign.h"
#include "util/numformat.h"
#include "util/numparse.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>

using namespace quovalis;

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

// Direction 1 goes towards plus infinity and 0 towards minus infinity, so the sign of the value
// matters: at two digits, -1234 gives -1200 with 1 and -1300 with 0. The smallest excess is enough
// to move a value, as 1001 going up to 1100 shows, and a carry may add a digit, as with 999 to
// 1000. Zero stays zero.
TEST(RoundToSignificant, DirectionsAndDigits) {
    const struct {
        int direction;
        int digits;
        long double value;
        double expected;
    } cases[] = {
        {1, 2, 1000, 1000},   {1, 2, 1001, 1100},      {0, 2, 0.0347L, 0.034}, {1, 1, 0.0347L, 0.04},
        {1, 2, 1234, 1300},   {1, 2, -1234, -1200},    {0, 2, 1234, 1200},     {0, 2, -1234, -1300},
        {1, 2, 0, 0},         {0, 3, 0, 0},            {2, 2, 1234, 1200},     {1, 1, 123.4L, 200},
        {1, 2, 999, 1000},    {1, 1, 9.5L, 10},        {0, 1, 0.00999L, 0.009},
        // Values that already have the digits stay where they are, even when their binary
        // mantissa lies a hair above the decimal one (1.3 is 1.3000000000000000444).
        {1, 2, 1300, 1300},   {0, 2, 1300, 1300},      {1, 2, 0.13L, 0.13},    {0, 2, -1300, -1300},
        {1, 20, 1234.5L, 1234.5},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(static_cast<double>(RoundToSignificant(c.direction, c.digits, c.value)), c.expected)
            << "dir " << c.direction << " d " << c.digits << " x " << static_cast<double>(c.value);
}

// The expected values are a tenth of the signed span, taken up to one significant digit: 1234 - 0
// gives 123.4, then 200, while 1000 - 400 gives exactly 60.
TEST(GraduationFromSpan, Examples) {
    EXPECT_DOUBLE_EQ(static_cast<double>(GraduationFromSpan(1000, 400)), 60);
    EXPECT_DOUBLE_EQ(static_cast<double>(GraduationFromSpan(1234, 0)), 200);
    // An empty span gives 1, not 0, so the result can still serve as a step or a divisor.
    EXPECT_DOUBLE_EQ(static_cast<double>(GraduationFromSpan(5, 5)), 1);
    // Reversed bounds keep their direction: the graduation is negative.
    EXPECT_DOUBLE_EQ(static_cast<double>(GraduationFromSpan(400, 1000)), -60);
    EXPECT_DOUBLE_EQ(static_cast<double>(GraduationFromSpan(0.5, 0)), 0.05);
}

// The specification is a list of key=decimals pairs separated by semicolons. A key that is absent,
// or empty, gives the default text. The key "F" also finds "f=2", and a value such as 1.5 comes
// back spelled with the sign in force, hence "1,5".
TEST(DecimalsForPrefix, Lookups) {
    DecimalSignScope scope{QLatin1Char(',')};
    const struct {
        const char* spec;
        const char* key;
        const char* def;
        const char* expected;
    } cases[] = {
        {"µ=0;m=3;k=1;F=3", "m", "0", "3"}, {"µ=0;m=3;k=1;F=3", "k", "0", "1"},
        {"µ=0;m=3;k=1;F=3", "F", "4", "3"}, {"µ=0;m=3;k=1;F=3", "µ", "0", "0"},
        {"µ=0;m=3;k=1;F=3", "S", "0", "0"}, {"µ=0;m=3", "F", "4", "4"},
        {"µ=0;m=3;k=1;f=2", "F", "4", "2"}, {"µ=0;m=3", "", "7", "7"},
        {"", "F", "4", "4"},                {"µ=0;m=1.5", "m", "0", "1,5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecimalsForPrefix(u8(c.spec), u8(c.key), u8(c.def)), u8(c.expected))
            << c.spec << " key " << c.key;
}

// Leading spaces, a leading "<" and either decimal sign are accepted, but the text needs digits in
// front of an exponent, at most one decimal sign and no space inside.
TEST(IsNumberText, AcceptsPrintedNumbersOnly) {
    const struct {
        const char* text;
        bool expected;
    } cases[] = {{"max lu", false}, {"  523,4", true}, {"<0,1", true}, {"", false},
                 {"1,2,3", false},  {"1.5e3", true},   {"-2", true},   {"  ", false},
                 {"1 2", false},    {"<", false},      {"E5", false},  {"+.5", true}};
    for (const auto& c : cases) EXPECT_EQ(IsNumberText(u8(c.text)), c.expected) << c.text;
}

// Parameterised tests are registered under "Signs/Formats", apart from the plain TEST(Formats,
// ...) cases below, which have no parameter and choose their own sign.
class Formats : public ::testing::TestWithParam<char> {};
INSTANTIATE_TEST_SUITE_P(Signs, Formats, ::testing::Values(',', '.'));

// Replaces every comma, so an expected text may use the comma for the decimal sign only.
QString withSign(const char* text, char sign) {
    QString s = QString::fromUtf8(text);
    s.replace(QLatin1Char(','), QLatin1Char(sign));
    return s;
}

// Ties go away from zero: 0.125 gives 0,13 and -1.25 gives -1,3, both exact in binary and so true
// ties. A negative value that rounds to zero loses its minus sign. The width is a minimum filled
// with spaces on the left: 123456 in a width of 3 is printed whole.
TEST_P(Formats, Fixed) {
    DecimalSignScope scope{QLatin1Char(GetParam())};
    const struct {
        double value;
        int width;
        int decimals;
        const char* expected;
    } cases[] = {
        {600, 8, 0, "     600"},     {800, 8, 3, " 800,000"},  {617.95019, 8, 4, "617,9502"},
        {12.345, 8, 1, "    12,3"},  {0.125, 0, 2, "0,13"},     {2.5, 5, 0, "    3"},
        {-0.4, 0, 0, "0"},           {-1.25, 0, 1, "-1,3"},     {0.0006, 0, 3, "0,001"},
        {99.96, 0, 1, "100,0"},      {1e20, 0, 0, "100000000000000000000"},
        {0, 8, 3, "   0,000"},       {123456.0, 3, 1, "123456,0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.width, c.decimals), withSign(c.expected, GetParam()))
            << c.value;
}

TEST(Formats, FixedFromUserDecimalsText) {
    DecimalSignScope scope{QLatin1Char(',')};
    EXPECT_EQ(FormatFixed(800.0, 8, QStringLiteral("3")), u8(" 800,000"));
    // Only plain digits pass as a number of decimals; a sign, a space or an exponent is refused,
    // and so is a count as large as 999.
    for (const char* bad : {"", "1,5", "-1", "+2", "E", "3E1", " 3", "999"})
        EXPECT_THROW(FormatFixed(800.0, 8, u8(bad)), FormatError) << bad;
    // The loop above already requires this text to throw, so only the message is examined here. It
    // quotes the format as assembled from the width and the faulty text.
    try {
        FormatFixed(800.0, 8, u8("1,5"));
    } catch (const FormatError& e) {
        EXPECT_EQ(e.message(), u8("Format '%8.1,5f' incorrect ou incompatible avec l'argument"));
    }
}

// At most 15 significant digits are kept. A number with 15 integer digits is still written
// plainly, while 1e15, which has 16, turns to the exponent form; on the small side the change
// comes between 0.0001 and 0.00001.
TEST_P(Formats, GeneralReadsBack) {
    DecimalSignScope scope{QLatin1Char(GetParam())};
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {0.00001, "1E-5"}, {0.0001, "0,0001"}, {1.5e20, "1,5E20"}, {1000, "1000"},
        {0, "0"},          {-2.5, "-2,5"},     {0.1, "0,1"},       {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},    {1.0 / 3.0, "0,333333333333333"},       {-1.25e-7, "-1,25E-7"},
    };
    for (const auto& c : cases) {
        const QString text = FloatToStr(c.value);
        EXPECT_EQ(text, withSign(c.expected, GetParam())) << c.value;
        EXPECT_DOUBLE_EQ(TextToReal(text), static_cast<double>(withSign(c.expected, '.').toDouble()))
            << c.value;
    }
}

// The arguments after the value are the significant digits, then the minimum width. With one
// digit, 600 has more integer digits than allowed and becomes 6E2, while 5 stays plain and is
// padded to three characters.
TEST_P(Formats, GeneralWithPrecisionAndWidth) {
    DecimalSignScope scope{QLatin1Char(GetParam())};
    EXPECT_EQ(FormatGeneral(600, 1, 3), withSign("6E2", GetParam()));
    EXPECT_EQ(FormatGeneral(0.5, 1, 3), withSign("0,5", GetParam()));
    EXPECT_EQ(FormatGeneral(5, 1, 3), withSign("  5", GetParam()));
    EXPECT_EQ(FormatGeneral(0.25, 1, 3), withSign("0,3", GetParam()));
    EXPECT_EQ(FormatGeneral(9.96, 2, 0), withSign("10", GetParam()));
}

// Values are rounded to whole numbers, with ties away from zero: 1234.5 gives 1 235, where
// RoundHalfEven would give 1234. The minus sign does not count as a digit when groups are formed.
TEST(Formats, Grouped) {
    const struct {
        double value;
        const char* expected;
    } cases[] = {{5, "5"},           {1234, "1 234"}, {31800, "31 800"}, {0, "0"}, {999, "999"},
                 {1234567, "1 234 567"}, {-1234, "-1 234"}, {1234.5, "1 235"}, {1234567890, "1 234 567 890"}};
    for (const auto& c : cases) EXPECT_EQ(FormatGrouped(c.value), u8(c.expected)) << c.value;
}

TEST(Formats, RoundHalfEven) {
    EXPECT_EQ(RoundHalfEven(0.5), 0);
    EXPECT_EQ(RoundHalfEven(1.5), 2);
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(RoundHalfEven(2.6), 3);
    // Defined for every input: a graduation of 1e-17 on a span of 100 gives 1e19 steps.
    constexpr long long top = std::numeric_limits<long long>::max();
    constexpr long long bottom = std::numeric_limits<long long>::min();
    EXPECT_EQ(RoundHalfEven(1e19), top);
    // This is 2^63, one more than the largest long long and the first double out of range, so it
    // must be clamped before any cast.
    EXPECT_EQ(RoundHalfEven(9223372036854775808.0), top);
    EXPECT_EQ(RoundHalfEven(-1e19), bottom);
    EXPECT_EQ(RoundHalfEven(std::numeric_limits<double>::infinity()), top);
    EXPECT_EQ(RoundHalfEven(-std::numeric_limits<double>::infinity()), bottom);
    EXPECT_EQ(RoundHalfEven(std::numeric_limits<double>::quiet_NaN()), 0);
    // -2^63 is exactly the smallest long long: it is in range and converts without clamping.
    EXPECT_EQ(RoundHalfEven(-9223372036854775808.0), bottom);
    EXPECT_EQ(RoundHalfEven(4611686018427387904.0), 4611686018427387904LL);
    EXPECT_EQ(RoundHalfEvenToInt(3e9), std::numeric_limits<int>::max());
    EXPECT_EQ(RoundHalfEvenToInt(-3e9), std::numeric_limits<int>::min());
    EXPECT_EQ(RoundHalfEvenToInt(-2.5), -2);
}

TEST(Formats, IndependentOfTheProcessLocale) {
    // Qt sets the C locale from the environment; a French one must not change our texts.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The text setlocale returns may be overwritten by the next call, so it is copied before the
    // locale changes.
    const std::string saved = previous ? previous : "C";
    // The test needs a locale with a decimal comma actually in force; a failed setlocale changes
    // nothing, so skipping here leaves the process as it was.
    if (!std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    DecimalSignScope scope{QLatin1Char('.')};
    EXPECT_DOUBLE_EQ(TextToReal(QStringLiteral("1.5E3")), 1500);
    EXPECT_EQ(FormatFixed(1.25, 0, 2), QStringLiteral("1.25"));
    EXPECT_DOUBLE_EQ(static_cast<double>(RoundToSignificant(1, 2, 1234)), 1300);
    // The locale belongs to the whole process, so later tests would inherit the comma without
    // this.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

} // namespace
