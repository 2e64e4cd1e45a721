#include "acquisition/decoder.h"
#include "acquisition/demo_source.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace quovalis;

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

InstrumentSettings demoSettings() {
    InstrumentSettings s;
    s.Marker = u8("Cond");
    s.TimeMarkChar = QLatin1Char(':');
    s.TimeMarkCount = 2;
    return s;
}

void decode(ReadingContext& ctx, const InstrumentSettings& s, const QString& raw) {
    ctx.RawText = raw;
    FindTimeField(ctx, s);
    FindValueField(ctx, s);
}

TEST(Decoder, DemoPrintout) {
    ReadingContext ctx;
    decode(ctx, demoSettings(), DemoPrintout(u8("     618")));
    EXPECT_EQ(ctx.DecodedTime, u8("26.09.2009 04:19:39"));
    EXPECT_EQ(ctx.DecodedField, u8("Cond      618 µS/cm 22.9 °C"));
    const QStringList fields = PrintoutFields(DemoPrintout(u8("     618")));
    ASSERT_EQ(fields.size(), 11);
    EXPECT_EQ(fields[2], u8("No.sér.  14451527"));
    EXPECT_EQ(fields[3], QString());
    EXPECT_EQ(fields[10], QString(29, QLatin1Char('_')));
}

TEST(Decoder, PrintoutSplitOverTwoBurstsMakesOneReading) {
    ReadingContext ctx;
    const auto s = demoSettings();
    decode(ctx, s, u8("26.09.2009 04:19:39| Multi 3430|"));
    EXPECT_EQ(ctx.DecodedTime, u8("26.09.2009 04:19:39"));
    EXPECT_TRUE(ctx.DecodedField.isEmpty());
    decode(ctx, s, u8(" TetraCon 925| Cond 618 µS/cm 22.9 °C|"));
    EXPECT_EQ(ctx.DecodedTime, u8("26.09.2009 04:19:39")); // kept until handed over
    EXPECT_EQ(ctx.DecodedField, u8("Cond 618 µS/cm 22.9 °C"));
    decode(ctx, s, QString());
    EXPECT_EQ(ctx.DecodedField, u8("Cond 618 µS/cm 22.9 °C"));
}

TEST(Decoder, LastLineWithoutCarriageReturnWaits) {
    ReadingContext ctx;
    decode(ctx, demoSettings(), u8("26.09.2009 04:19:39| Cond 618 µS/cm"));
    EXPECT_EQ(ctx.DecodedTime, u8("26.09.2009 04:19:39"));
    EXPECT_TRUE(ctx.DecodedField.isEmpty());
    // A text that begins with the separator counts its last field in.
    decode(ctx, demoSettings(), u8("|x|Cond 5 µS/cm|"));
    EXPECT_EQ(ctx.DecodedField, u8("Cond 5 µS/cm"));
    // Nothing without a separator at all.
    ReadingContext none;
    decode(none, demoSettings(), u8("Cond 7 µS/cm 12:00:00"));
    EXPECT_TRUE(none.DecodedField.isEmpty());
    EXPECT_TRUE(none.DecodedTime.isEmpty());
}

TEST(Decoder, ExclusionMarkerAndFirstMatchWins) {
    auto s = demoSettings();
    s.MarkerExclusion = u8("pH/Cond");
    ReadingContext ctx;
    decode(ctx, s, u8("pH/Cond 7.0|Cond 618 µS/cm|Cond 700 µS/cm|10:00:01|11:00:02|"));
    EXPECT_EQ(ctx.DecodedField, u8("Cond 618 µS/cm"));
    EXPECT_EQ(ctx.DecodedTime, u8("10:00:01"));
    s.Marker.clear();
    ReadingContext empty;
    decode(empty, s, u8("Cond 1|"));
    EXPECT_TRUE(empty.DecodedField.isEmpty());
}

TEST(Decoder, OneTimeMarkMeansHoursAndMinutes) {
    auto s = demoSettings();
    s.TimeMarkCount = 1;
    ReadingContext ctx;
    decode(ctx, s, u8("26.09.2009 04:19:39|04:19|"));
    EXPECT_EQ(ctx.DecodedTime, u8("04:19"));
}

TEST(Decoder, CsvFields) {
    auto f = SplitCsvReading(u8("a;b;12:00:01;1;2;3;4;5;x"));
    EXPECT_EQ(f[0], u8("12:00:01"));
    EXPECT_EQ(CsvValueText(f), u8("3 1 2 4 5"));
    f = SplitCsvReading(u8("a;;12:00:01;1;2;3;4;5;x"));
    EXPECT_EQ(f[0], u8("1")); // the empty field vanished: everything shifts by one
    f = SplitCsvReading(u8("Multi 3630 IDS; 19410634;;15.04.2020 11:03:48;34.3E+3;µS/cm;Cond;19.2;°C;Temp;AR;;"
                           "C = 0.475 1/cm   Tref25   nLF;TetraCon 925; 19411430;"));
    EXPECT_EQ(f[0], u8("15.04.2020 11:03:48"));
    EXPECT_EQ(CsvValueText(f), u8("Cond 34.3E+3 µS/cm 19.2 °C"));
    f = SplitCsvReading(u8("a;b;c"));
    EXPECT_EQ(f[0], u8("c"));
    EXPECT_EQ(f[5], QString());
}

} // namespace
