/*
 * Checks how raw instrument text becomes a time and a value. Lines are parted by "|", and the two
 * finders each fill one field of a ReadingContext that lives on between bursts, which lets a
 * printout cut in two still make one reading. Bursts holding several printouts are first split,
 * then decoded piece by piece, with the fields cleared after each full reading. CSV lines take a
 * separate path that picks fields by position.
 */
#include "acquisition/decoder.h"
#include "acquisition/demo_source.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace quovalis;

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

// Two time marks stand for hh:mm:ss; the settings not named here keep their defaults.
InstrumentSettings demoSettings() {
    InstrumentSettings s;
    s.Marker = u8("Cond");
    s.TimeMarkChar = QLatin1Char(':');
    s.TimeMarkCount = 2;
    return s;
}

// Fields already found in ctx are not cleared here, so calls with the same ctx act as successive
// bursts of one instrument.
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
    // An empty burst must not wipe a value that still waits to be handed over.
    decode(ctx, s, QString());
    EXPECT_EQ(ctx.DecodedField, u8("Cond 618 µS/cm 22.9 °C"));
}

TEST(Decoder, LastLineWithoutCarriageReturnWaits) {
    ReadingContext ctx;
    // The time is closed by a "|" and counts; the value has none after it yet, so the rest of its
    // line may still be on the way.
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
    // The first field contains "Cond" too, but the exclusion passes over it, so 618 is taken; 700
    // and 11:00:02 come after a match and are ignored.
    decode(ctx, s, u8("pH/Cond 7.0|Cond 618 µS/cm|Cond 700 µS/cm|10:00:01|11:00:02|"));
    EXPECT_EQ(ctx.DecodedField, u8("Cond 618 µS/cm"));
    EXPECT_EQ(ctx.DecodedTime, u8("10:00:01"));
    // An empty marker has to match nothing, although a plain substring search would find it in
    // every field.
    s.Marker.clear();
    ReadingContext empty;
    decode(empty, s, u8("Cond 1|"));
    EXPECT_TRUE(empty.DecodedField.isEmpty());
}

TEST(Decoder, OneTimeMarkMeansHoursAndMinutes) {
    auto s = demoSettings();
    s.TimeMarkCount = 1;
    ReadingContext ctx;
    // The number of marks must be exact: the first field has two ":" and is skipped, not cut down
    // to hours and minutes.
    decode(ctx, s, u8("26.09.2009 04:19:39|04:19|"));
    EXPECT_EQ(ctx.DecodedTime, u8("04:19"));
}

// What the loop makes of one burst: each piece decoded in turn, a reading whenever both
// fields are there.
QStringList readingsOf(ReadingContext& ctx, const InstrumentSettings& s, const QString& burst) {
    QStringList readings;
    // The split is made once, before a piece is decoded, so it sees ctx as the previous burst left
    // it, with a time or value still waiting for its other half.
    for (const QString& piece : SplitPrintouts(burst, ctx, s)) {
        decode(ctx, s, piece);
        if (!ctx.DecodedTime.isEmpty() && !ctx.DecodedField.isEmpty()) {
            // Shortened to seconds and value: "04:19:30" with "Cond 600" gives "30=600".
            readings << ctx.DecodedTime.right(2) + QLatin1Char('=') + ctx.DecodedField.mid(5);
            // Without clearing, the old time and value would stay in place and be read again with
            // the next piece.
            ctx.DecodedTime.clear();
            ctx.DecodedField.clear();
        }
    }
    return readings;
}

TEST(Decoder, PrintoutsThatArriveAsOneBurstAreEachRead) {
    struct Case {
        const char* name;
        std::vector<const char*> bursts;
        QStringList readings;
    };
    // In "three, the last cut", the first burst gives 30=600 and 31=610 and leaves 04:19:32
    // waiting in ctx; the second burst brings Cond 620, which completes 32=620.
    const Case cases[] = {
        {"one printout", {"04:19:30| Multi|Cond 600|___|"}, {"30=600"}},
        {"two printouts", {"04:19:30| Multi|Cond 600|___|04:19:31| Multi|Cond 610|___|"}, {"30=600", "31=610"}},
        {"three, the last cut", {"04:19:30|Cond 600|04:19:31|Cond 610|04:19:32| Multi|", "Cond 620|___|"},
         {"30=600", "31=610", "32=620"}},
        {"the tail of one, then a whole one", {"04:19:30| Multi|", "Cond 600|___|04:19:31|Cond 610|___|"},
         {"30=600", "31=610"}},
        {"value first", {"Cond 600|04:19:30|___|Cond 610|04:19:31|___|"}, {"30=600", "31=610"}},
        {"value first, the tail of one", {"Cond 600|", "04:19:30|___|Cond 610|04:19:31|___|"}, {"30=600", "31=610"}},
        // A starved program reads several at once, whatever order each prints its lines in.
        {"orders mixed in one burst",
         {"04:19:30| Multi|Cond 600|___|Cond 610|04:19:31|___|04:19:32| Multi|Cond 620|___|"},
         {"30=600", "31=610", "32=620"}},
        {"the tail of one, then one value first",
         {"04:19:30| Multi|", "Cond 600|___|Cond 610|04:19:31|___|"}, {"30=600", "31=610"}},
        // Not whole printouts: read as before, the first of each field.
        {"a second time line inside one printout", {"04:19:30|04:19:59|Cond 600|___|"}, {"30=600"}},
        {"a second value line inside one printout", {"04:19:30|Cond 600|Cond 999|___|"}, {"30=600"}},
    };
    const auto s = demoSettings();
    for (const Case& c : cases) {
        // Fresh for each case but shared by its bursts, so a half reading carries over inside a
        // case and never into the next.
        ReadingContext ctx;
        QStringList readings;
        for (const char* burst : c.bursts) readings += readingsOf(ctx, s, u8(burst));
        EXPECT_EQ(readings, c.readings) << c.name;
    }
    // A burst of one printout comes back untouched, its unfinished last line too.
    ReadingContext ctx;
    EXPECT_EQ(SplitPrintouts(u8("04:19:30|Cond 600|Cond"), ctx, s), QStringList{u8("04:19:30|Cond 600|Cond")});
}

TEST(Decoder, CsvFields) {
    auto f = SplitCsvReading(u8("a;b;12:00:01;1;2;3;4;5;x"));
    EXPECT_EQ(f[0], u8("12:00:01"));
    // The third value is put in front because a meter sends the quantity's name there: the real
    // line below gives "Cond 34.3E+3 µS/cm 19.2 °C", in the order of a printed line.
    EXPECT_EQ(CsvValueText(f), u8("3 1 2 4 5"));
    f = SplitCsvReading(u8("a;;12:00:01;1;2;3;4;5;x"));
    EXPECT_EQ(f[0], u8("1")); // the empty field vanished: everything shifts by one
    // Here the vanishing of empty fields is needed: the ";;" after the second field counts as one
    // separator, which makes the time the third field.
    f = SplitCsvReading(u8("Multi 3630 IDS; 19410634;;15.04.2020 11:03:48;34.3E+3;µS/cm;Cond;19.2;°C;Temp;AR;;"
                           "C = 0.475 1/cm   Tref25   nLF;TetraCon 925; 19411430;"));
    EXPECT_EQ(f[0], u8("15.04.2020 11:03:48"));
    EXPECT_EQ(CsvValueText(f), u8("Cond 34.3E+3 µS/cm 19.2 °C"));
    // A line too short still gives its third field as f[0], and positions past its end read as
    // empty.
    f = SplitCsvReading(u8("a;b;c"));
    EXPECT_EQ(f[0], u8("c"));
    EXPECT_EQ(f[5], QString());
}

} // namespace
