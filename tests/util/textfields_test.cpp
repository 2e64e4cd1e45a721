/*
 * Pins the helpers that cut text into fields, count, replace or filter characters, and trim.
 * Functions with a W in their name are tested beside their plain counterparts because the two can
 * differ, most clearly in how empty fields are counted. Some helpers return a new text, while the
 * replacing and number-cleaning ones change their argument in place, so those cases work on a
 * named variable. Only the number cleaning needs a decimal sign in force.
 */
#include "decimal_sign.h"
#include "util/textfields.h"

#include <gtest/gtest.h>

using namespace quovalis;

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

struct FieldCase {
    const char* text;
    int n;
    char sep;
    const char* expected;
};

// Fields count from 1, runs of separators act as one, and leading separators are skipped, so field
// 2 of ";x;;y" is "y". An empty text gives a marker, whereas a field that does not exist in a text
// with content gives an empty string.
TEST(TextFields, ExtractField) {
    const FieldCase cases[] = {
        {"", 1, ';', "_extraitUTIL<>"},
        {"", 0, ';', "_extraitUTIL<>"},
        {"COM7:=bauds=9600", 3, '=', "9600"},
        {"COM7:=bauds=9600", 1, '=', "COM7:"},
        {"  a ; b ;c", 1, ';', "a"},
        {"  a ; b ;c", 2, ';', "b"},
        {"  a ; b ;c", 3, ';', "c"},
        {";x;;y", 1, ';', "x"},
        {";x;;y", 2, ';', "y"},
        {"a;;;b", 2, ';', "b"},
        {"a;b", 0, ';', ""},
        {"a;b", 3, ';', ""},
        {";;;", 1, ';', ""},
        {"0,100,255", 2, ',', "100"},
        {"with \"quote\";x", 1, ';', "with \"quote\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtractField(u8(c.text), c.n, QLatin1Char(c.sep)), u8(c.expected))
            << c.text << " n=" << c.n;
}

// One leading separator is ignored, then each empty field counts: in "|x||y" field 2 is empty and
// "y" is field 3. With a space as separator, runs collapse instead, so aligned columns can be
// read.
TEST(TextFields, ExtractFieldWKeepsEmptyFieldsExceptForSpaces) {
    const FieldCase cases[] = {
        {"", 1, '|', ""},
        {"|x||y", 1, '|', "x"},
        {"|x||y", 2, '|', ""},
        {"|x||y", 3, '|', "y"},
        {"Cond   618.2  µS/cm", 1, ' ', "Cond"},
        {"Cond   618.2  µS/cm", 2, ' ', "618.2"},
        {"Cond   618.2  µS/cm", 3, ' ', "µS/cm"},
        {"a|b", 0, '|', ""},
        {"a|b", 3, '|', ""},
        {"a|  b  |c", 2, '|', "b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtractFieldW(u8(c.text), c.n, QString(QLatin1Char(c.sep))), u8(c.expected))
            << c.text << " n=" << c.n;
}

TEST(TextFields, ExtractFieldWHandlesLongTexts) {
    QString text;
    for (int i = 1; i <= 200; ++i) text += QStringLiteral("field%1|").arg(i);
    // Field 150 starts after 1233 characters (9 fields of 7, 90 of 8 and 50 of 9, separators
    // included), so a text cut short would miss it.
    EXPECT_EQ(ExtractFieldW(text, 150, QStringLiteral("|")), QStringLiteral("field150"));
}

// The default replaces a field that is absent or not wholly an integer: "5s" gives 1, not 5. A
// default of -1 tells a missing field from a real 0.
TEST(TextFields, ExtractIntField) {
    EXPECT_EQ(ExtractIntField(QString(), 1, QLatin1Char(','), 1), 1);
    EXPECT_EQ(ExtractIntField(QStringLiteral("5"), 1, QLatin1Char(','), 1), 5);
    EXPECT_EQ(ExtractIntField(QStringLiteral("5s"), 1, QLatin1Char(','), 1), 1);
    EXPECT_EQ(ExtractIntField(QStringLiteral("0,100,255"), 1, QLatin1Char(','), -1), 0);
    EXPECT_EQ(ExtractIntField(QStringLiteral("0,100,255"), 2, QLatin1Char(','), -1), 100);
    EXPECT_EQ(ExtractIntField(QStringLiteral("0,100,255"), 3, QLatin1Char(','), -1), 255);
    EXPECT_EQ(ExtractIntField(QStringLiteral("0,100,255"), 4, QLatin1Char(','), -1), -1);
}

TEST(TextFields, CountReplaceKeep) {
    EXPECT_EQ(CountChar(QLatin1Char('|'), u8("a|b||c")), 3);
    EXPECT_EQ(CountCharW(QLatin1Char(':'), u8("26.09.2009 04:19:39")), 2);
    QString t = u8("a\rb\rc");
    ReplaceCharW(QChar(13), QLatin1Char('|'), t);
    EXPECT_EQ(t, u8("a|b|c"));
    QString n = u8("1.5.6");
    ReplaceChar(QLatin1Char('.'), QLatin1Char(','), n);
    EXPECT_EQ(n, u8("1,5,6"));
    // The first argument is the lowest code kept: tab (9) and 0x1D (29) go, the space (32) stays.
    // The literal is split because "c" would otherwise be read as part of the hexadecimal escape.
    EXPECT_EQ(KeepCharsFromW(30, u8("a\tb\x1d" "c d")), u8("abc d"));
    // The bound itself is kept: 0x11 is 17.
    EXPECT_EQ(KeepCharsFrom(17, u8("a\r\n\tb\x11")), u8("ab\x11"));
    EXPECT_EQ(KeepCharsFromW(30, u8("µ°é")), u8("µ°é"));
}

// Only spaces are trimmed, never tabs. TrimLeft leaves one space of a text made of spaces alone,
// while the other two empty it.
TEST(TextFields, Trims) {
    const struct {
        const char* text;
        const char* left;
        const char* right;
        const char* both;
    } cases[] = {
        {"", "", "", ""},
        {"   ", " ", "", ""},
        {"  a b  ", "a b  ", "  a b", "a b"},
        {"\ta\t", "\ta\t", "\ta\t", "\ta\t"},
        {" x", "x", " x", "x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrimLeft(u8(c.text)), u8(c.left)) << '[' << c.text << ']';
        EXPECT_EQ(TrimRight(u8(c.text)), u8(c.right)) << '[' << c.text << ']';
        EXPECT_EQ(TrimBoth(u8(c.text)), u8(c.both)) << '[' << c.text << ']';
    }
}

TEST(TextFields, CleanNumberTextW) {
    {
        DecimalSignScope scope{QLatin1Char(',')};
        QString t = u8("618.2 µS/cm");
        CleanNumberTextW(t);
        EXPECT_EQ(t, u8("618,2"));
    }
    {
        DecimalSignScope scope{QLatin1Char('.')};
        QString t = u8("618,2 µS/cm; -1E3 e");
        CleanNumberTextW(t);
        EXPECT_EQ(t, u8("618.2-1E3"));
    }
    {
        // Characters of the code page above 0xFF are not digits, whatever their low byte.
        DecimalSignScope scope{QLatin1Char(',')};
        // These signs are U+2030 and U+2039, whose low bytes are the codes of "0" and "9"; looking
        // at the low byte alone would give "019".
        QString t = u8("‰1‹");
        CleanNumberTextW(t);
        EXPECT_EQ(t, u8("1"));
    }
}

} // namespace
