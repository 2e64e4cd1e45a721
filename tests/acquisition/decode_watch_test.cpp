#include "acquisition/decode_watch.h"
#include "processing/message_panel.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace quovalis;

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

// The example instrument: "Cond", values after a space, the time with one ":".
InstrumentSettings example() {
    InstrumentSettings s;
    s.Marker = u8("Cond");
    s.Occurrence1 = 2;
    s.TimeMarkChar = QLatin1Char(':');
    s.TimeMarkCount = 1;
    return s;
}

struct Undecoded {
    const char* name;
    InstrumentSettings settings;
    QStringList printout; // what each printout offers the decoder
    const char* says;     // the reason, as the panel shows it
    const char* line;     // the text shown with it
};

void PrintTo(const Undecoded& c, std::ostream* os) { *os << c.name; }

class UndecodedPrintouts : public ::testing::TestWithParam<Undecoded> {};

// A meter printing once a second that the instrument's description does not fit: the message
// comes within seconds and names the marker that failed, with a text the meter sent.
TEST_P(UndecodedPrintouts, NameTheMarkerThatFailed) {
    const Undecoded c = GetParam();
    DecodeWatch watch;
    std::optional<QString> said;
    long long at = 0;
    for (; at <= 20000 && !said; at += 1000) {
        watch.Received(c.printout, c.settings, at);
        said = watch.Overdue(c.settings);
    }
    ASSERT_TRUE(said);
    EXPECT_EQ(at - 1000, DecodeWatch::QuietMs); // the sixth printout, once five came whole
    EXPECT_TRUE(said->startsWith(u8("Aucune mesure lue : ")));
    EXPECT_TRUE(said->contains(u8(c.says))) << said->toStdString();
    EXPECT_TRUE(said->endsWith(u8(c.line))) << said->toStdString();
    EXPECT_EQ(said->count(QLatin1Char('\n')), 2);
    EXPECT_EQ(MessagePanelWidth(*said, 641), 641) << "the panel's own width";
    // Once.
    watch.Received(c.printout, c.settings, at + 1000);
    EXPECT_FALSE(watch.Overdue(c.settings));
}

InstrumentSettings with(void (*change)(InstrumentSettings&)) {
    InstrumentSettings s = example();
    change(s);
    return s;
}

const QStringList kCsvWithSeconds{u8("15.04.2020 11:03:40"), u8("Cond 34.3E+3 µS/cm 19.2 °C")};

INSTANTIATE_TEST_SUITE_P(
    Causes, UndecodedPrintouts,
    ::testing::Values(
        // The example file against a meter printing hh:mm:ss.
        Undecoded{"TimeWithSeconds", example(), kCsvWithSeconds,
                  "l'heure attend 1 fois « : »\n(« rep hms »), la ligne reçue en a 2 :", "<15.04.2020 11:03:40>"},
        Undecoded{"NoTimeAtAll", example(), {u8("Cond 712 µS/cm")},
                  "l'heure attend 1 fois « : »\n(« rep hms »), aucune ligne n'en a :", "<Cond 712 µS/cm>"},
        Undecoded{"MarkerOfAnotherMeter",
                  with([](InstrumentSettings& s) { s.TimeMarkCount = 2; }),
                  {u8("12:00:01"), u8("LF 712 µS/cm")}, "« Cond » (colonne « repère »)\nn'est dans aucune ligne.",
                  "<LF 712 µS/cm>"},
        Undecoded{"MarkerOnlyWithItsExclusion",
                  with([](InstrumentSettings& s) { s.MarkerExclusion = u8("pH/Cond"); }),
                  {u8("12:00"), u8("pH/Cond 7.12")}, "« Cond » n'y est qu'avec\n« pH/Cond », exclu",
                  "<pH/Cond 7.12>"},
        Undecoded{"ValueNotWhereTheOccurrenceSays",
                  with([](InstrumentSettings& s) { s.Separator1 = QLatin1Char(';'); }),
                  {u8("12:00"), u8("Cond 712 µS/cm")},
                  "valeur illisible\n(« séparateur » ;, « occurence » 2) :", "<Cond 712 µS/cm>"},
        Undecoded{"NoMarkerInTheTable", with([](InstrumentSettings& s) { s.Marker.clear(); }),
                  {u8("12:00"), u8("Cond 712 µS/cm")}, "la colonne « repère »\nde l'instrument est vide.",
                  "<Cond 712 µS/cm>"},
        Undecoded{"ALongLineIsCut", with([](InstrumentSettings& s) { s.Marker = u8("Sal"); }),
                  {u8("12:00"), u8("Cond 712 µS/cm 22.9 °C AR Tref25 nLF TetraCon 925 19411430")},
                  "« Sal » (colonne « repère »)",
                  "<Cond 712 µS/cm 22.9 °C AR Tref25 nLF Tet…>"}),
    [](const auto& info) { return std::string(info.param.name); });

// When it must say nothing: readings kept, a greeting alone, a printout in pieces, blank lines.
TEST(DecodeWatch, SaysNothingWhileReadingsComeOrTheMeterHasSaidTooLittle) {
    const InstrumentSettings s = example();
    const QStringList bad{u8("11:03:40 Cond 712")}; // two ":"

    // Readings kept between printouts: never.
    DecodeWatch reading;
    for (long long at = 0; at <= 30000; at += 1000) {
        reading.Received(bad, s, at);
        EXPECT_FALSE(reading.Overdue(s)) << at;
        reading.ReadingKept();
    }

    // A logger's greeting, then its first reading a minute later: still one whole printout.
    DecodeWatch logger;
    logger.Received({u8("Multi 3630 IDS V 2.11")}, s, 0);
    EXPECT_FALSE(logger.Overdue(s));
    logger.Received(bad, s, 60000);
    EXPECT_FALSE(logger.Overdue(s));
    logger.Received(bad, s, 120000); // the second undecoded reading: now it says
    EXPECT_TRUE(logger.Overdue(s));

    // Bursts closer than a second are pieces of one printout; a meter that never pauses still
    // counts a printout a second.
    DecodeWatch stream;
    for (long long at = 0; at <= 10000; at += 10) stream.Received(bad, s, at);
    EXPECT_TRUE(stream.Overdue(s));
    DecodeWatch burst;
    for (long long at = 0; at < 900; at += 10) burst.Received(bad, s, at);
    EXPECT_FALSE(burst.Overdue(s));

    // Blank texts are no printout.
    DecodeWatch blank;
    for (long long at = 0; at <= 30000; at += 1000) blank.Received({u8("  "), QString()}, s, at);
    EXPECT_FALSE(blank.Overdue(s));

    // After a reading, the count starts again, and it may say again.
    DecodeWatch again;
    for (long long at = 0; at <= 6000; at += 1000) again.Received(bad, s, at);
    ASSERT_TRUE(again.Overdue(s));
    again.ReadingKept();
    again.Received(bad, s, 7000);
    EXPECT_FALSE(again.Overdue(s));
    for (long long at = 8000; at <= 13000; at += 1000) again.Received(bad, s, at);
    EXPECT_TRUE(again.Overdue(s));
}

} // namespace
