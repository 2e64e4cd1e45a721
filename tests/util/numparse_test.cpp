/*
 * Pins how loose text becomes a number. The lenient readers drop the characters that cannot belong
 * to a number, then convert the rest, give zero for some incomplete texts, or throw a
 * NumberConversionError that quotes the cleaned text. The cases at the end cover the cleaning
 * itself, the filter for typed keys and a strict integer reader that returns nothing instead of
 * throwing.
 */
#include "decimal_sign.h"
#include "util/numparse.h"

#include <gtest/gtest.h>

using namespace quovalis;

namespace {

// Every conversion case holds with either decimal sign: the sign only changes how the
// cleaned text (and so the error message) is spelled.
class BothSigns : public ::testing::TestWithParam<char> {
  protected:
    QString spelled(const char* withComma) const {
        QString s = QString::fromUtf8(withComma);
        s.replace(QLatin1Char(','), QLatin1Char(GetParam()));
        return s;
    }
};

INSTANTIATE_TEST_SUITE_P(Signs, BothSigns, ::testing::Values(',', '.'));

struct RealCase {
    const char* text;
    double expected;
};

TEST_P(BothSigns, TextToRealAcceptsLenientTexts) {
    DecimalSignScope scope{QLatin1Char(GetParam())};
    const RealCase cases[] = {
        {"", 0},          {"   ", 0},        {"1.5", 1.5},     {"1,5", 1.5},    {"12.5 µS/cm", 12.5},
        {"T=25.3°C", 25.3}, {"12 345", 12345}, {"5.", 0},       {",5", 0.5},     {"-0,5", -0.5},
        {"+2", 2},        {"1,5E3", 1500},   {"1,5e3", 1.53},  {"1E", 0},       {"1E-", 0},
        {"1-", 0},        {"abc", 0},        {"34.3E+3", 34300}, {"2E-3", 0.002}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(TextToReal(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// Both the point and the comma become the sign in force, so "1.234,5" ends up with two decimal
// signs and is refused; neither is taken as a thousands separator.
TEST_P(BothSigns, TextToRealRejectsMalformedNumbers) {
    DecimalSignScope scope{QLatin1Char(GetParam())};
    const struct {
        const char* text;
        const char* cleaned; // as the message shows it, with "," standing for the sign
    } cases[] = {{"E5", "E5"}, {"1.234,5", "1,234,5"}, {"1-2", "1-2"}, {"+-3", "+-3"}, {"1E2E3", "1E2E3"}};
    for (const auto& c : cases) {
        try {
            TextToReal(QString::fromUtf8(c.text));
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const NumberConversionError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' n'est pas une valeur en virgule flottante correcte")
                                       .arg(spelled(c.cleaned)));
        }
    }
}

// The decimal sign and E survive the cleaning, so "12.0" and "1E3" are errors here, not 12 and
// 1000. The range is that of a 32-bit integer: -2147483648 passes and 2147483648 does not.
TEST_P(BothSigns, TextToIntegerReadsDigitsOnly) {
    DecimalSignScope scope{QLatin1Char(GetParam())};
    EXPECT_EQ(TextToInteger(QStringLiteral("COM12")), 12);
    EXPECT_EQ(TextToInteger(QStringLiteral("9600 bauds")), 9600);
    EXPECT_EQ(TextToInteger(QStringLiteral("")), 0);
    EXPECT_EQ(TextToInteger(QStringLiteral("-")), 0);
    EXPECT_EQ(TextToInteger(QStringLiteral("-2147483648")), -2147483648LL);
    EXPECT_EQ(TextToInteger(QStringLiteral("+2147483647")), 2147483647);
    EXPECT_EQ(TextToInteger(QStringLiteral("+")), 0); // ends in a sign: lenient
    for (const char* bad : {"12.0", "1E3", "3000000000", "2147483648", "1-2"}) {
        try {
            TextToInteger(QString::fromUtf8(bad));
            ADD_FAILURE() << "no error for " << bad;
        } catch (const NumberConversionError& e) {
            // These texts hold nothing that the cleaning drops, so respelling the point is enough
            // to predict the quoted text.
            QString cleaned = QString::fromUtf8(bad);
            cleaned.replace(QLatin1Char('.'), QLatin1Char(GetParam()));
            EXPECT_EQ(e.message(), QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(cleaned));
        }
    }
}

TEST(NumParse, DoneWhenExamples) {
    DecimalSignScope scope{QLatin1Char(',')};
    try {
        TextToReal(QStringLiteral("1.234,5"));
        FAIL();
    } catch (const NumberConversionError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'1,234,5' n'est pas une valeur en virgule flottante correcte"));
    }
    try {
        TextToInteger(QStringLiteral("12.0"));
        FAIL();
    } catch (const NumberConversionError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'12,0' n'est pas une valeur entière correcte"));
    }
}

// Too large is an error, but too small to represent quietly becomes zero.
TEST(NumParse, OutOfRangeRealIsAnError) {
    DecimalSignScope scope{QLatin1Char('.')};
    EXPECT_THROW(TextToReal(QStringLiteral("1E400")), NumberConversionError);
    EXPECT_DOUBLE_EQ(TextToReal(QStringLiteral("1E-400")), 0.0);
}

// The digits come after 300 spaces; a reader that stopped short of them would see a blank text and
// return 0.
TEST(NumParse, LongTextsAreReadWhole) {
    DecimalSignScope scope{QLatin1Char('.')};
    const QString longText = QString(300, QLatin1Char(' ')) + QStringLiteral("42.5");
    EXPECT_DOUBLE_EQ(TextToReal(longText), 42.5);
}

// Order is kept and the result need not be a valid number: the small "e", the blanks and the
// punctuation go, and "-E" stays as it was.
TEST(NumParse, CleanNumberTextKeepsSignsDigitsCapitalEAndDecimalSign) {
    DecimalSignScope scope{QLatin1Char(',')};
    EXPECT_EQ(CleanNumberText(QStringLiteral("a1.5 e\t-E:3=")), QStringLiteral("1,5-E3"));
}

// Unshifted keys of the French digit row give their digits. The key of 6 types "-", which has to
// remain a minus sign, so no character here maps to 6. Codes 8 and 9, backspace and tab, pass
// through so that editing and moving on still work.
TEST(NumParse, FilterNumberKeyMapsAzertyAndSwallowsTheRest) {
    const struct {
        char16_t typed;
        char16_t result; // 0: swallowed
    } cases[] = {{u'&', u'1'}, {u'\u00E9', u'2'}, {u'"', u'3'}, {u'\'', u'4'}, {u'(', u'5'},
                 {u'\u00E8', u'7'}, {u'_', u'8'}, {u'\u00E7', u'9'}, {u'\u00E0', u'0'},
                 {u'-', u'-'}, {u',', u','}, {u'.', u'.'}, {u'7', u'7'}, {8, 8}, {9, 9},
                 {u'a', 0}, {u'+', 0}, {u'E', 0}, {u' ', 0}, {u')', 0}};
    for (const auto& c : cases) {
        const auto r = FilterNumberKey(QChar(c.typed));
        if (c.result == 0) {
            EXPECT_FALSE(r.has_value()) << int(c.typed);
        } else {
            ASSERT_TRUE(r.has_value()) << int(c.typed);
            EXPECT_EQ(r->unicode(), c.result) << int(c.typed);
        }
    }
}

// Unlike the key filter, this keeps "E" and "+", so "&à.5E+3" becomes "10,5E+3": two keys mapped
// to digits and the point respelled.
TEST(NumParse, CleanTypedNumber) {
    DecimalSignScope scope{QLatin1Char(',')};
    EXPECT_EQ(CleanTypedNumber(QString::fromUtf8("1é,5a")), QStringLiteral("12,5"));
    EXPECT_EQ(CleanTypedNumber(QString::fromUtf8("&à.5E+3")), QStringLiteral("10,5E+3"));
}

// "$", "0x" and "x" introduce hexadecimal. Leading spaces are allowed but a trailing one is not,
// and a value outside int gives no result.
TEST(NumParse, StrictIntegerSyntax) {
    const struct {
        const char* text;
        std::optional<int> expected;
    } cases[] = {{"5", 5},  {"  -12", -12}, {"$FF", 255}, {"0x10", 16}, {"x1f", 31},
                 {"5s", {}}, {"", {}},       {"_extraitUTIL<>", {}}, {"2147483648", {}},
                 {"-2147483648", -2147483647 - 1}, {"1 ", {}}};
    for (const auto& c : cases) EXPECT_EQ(StrictInteger(QString::fromUtf8(c.text)), c.expected) << c.text;
}

} // namespace
