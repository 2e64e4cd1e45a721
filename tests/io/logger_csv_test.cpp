/*
 * Feeds logger exports, built as byte arrays in the tests, to ReadTestFile and compares the
 * LoadedTest that comes back with known results. Most tests are tables: each row pairs a layout or
 * a set of LoggerOptions with what it must give, and a loop runs the same checks on it. The layout
 * tests scale values by ToMicroSiemensPerCm before comparing, so files in different units share
 * one expectation. Notes and errors are compared as French text, so rewording one in the reader
 * means changing it here too.
 */
#include "gauging/units.h"
#include "io/test_file_reader.h"
#include "util/datetime.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>

using namespace quovalis;

namespace {

// The parenthesis makes this a plain call; u8 set directly against a quote would be the C++ prefix
// for a UTF-8 literal. Expected texts with accents go through it, while the inputs stay raw bytes.
QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// The same three readings (22 July 2016, 19:04:19 to 19:04:21, 2.3, 2.4 and 2.5 µS/cm) as
// loggers and their software write them: each layout reads to the same readings.
TEST(LoggerCsv, EveryLayoutReadsToTheSameReadings) {
    // Some literals are cut in two right after a hex escape, as between \xB0 and C. An escape
    // takes in all the hex digits that follow it, and C is one, so joining the halves would change
    // the bytes. Before S or h no cut is needed.
    const struct {
        const char* what;
        QByteArray bytes;
        // Empty braces leave the options at their defaults, so the layout must be worked out from
        // the bytes. Where columns are given, a heading or a position counted from 1 will do: "a"
        // and "2" pick the first two of three columns, and the 7s in the third are not taken for
        // values.
        LoggerOptions options;
    } cases[] = {
        {"quoted, US dates, Swedish 12-hour clock, row numbers",
         "\"#\",\"Date Time, GMT+02:00\",\"Low Range, \xCE\xBCS/cm (LGR S/N: 1)\",\"Temp, \xC2\xB0"
         "C\"\r\n"
         "1,07/22/16 07:04:19 em,2.3,19.1\r\n2,07/22/16 07:04:20 em,2.4,19.1\r\n3,07/22/16 "
         "07:04:21 em,2.5,19.1\r\n",
         {}},
        {"semicolons, decimal commas, dotted dates, Windows-1252",
         "Datum;Zeit;Leitf\xE4higkeit "
         "[\xB5S/cm]\r\n22.07.2016;19:04:19;2,3\r\n22.07.2016;19:04:20;2,4\r\n"
         "22.07.2016;19:04:21;2,5\r\n",
         {}},
        {"tabs, ISO dates, mS/cm",
         "time\tEC "
         "(mS/"
         "cm)\n2016-07-22T19:04:19\t0.0023\n2016-07-22T19:04:20\t0.0024\n2016-07-22T19:04:21\t0."
         "0025\n",
         {}},
        {"title lines, English 12-hour clock, day past twelve",
         "Plot Title: Miellajokka\r\nLogger 10720196\r\nDate,Time,Cond "
         "(uS/cm)\r\n22/07/2016,7:04:19 PM,2.3\r\n"
         "22/07/2016,7:04:20 PM,2.4\r\n22/07/2016,7:04:21 PM,2.5\r\n",
         {}},
        {"Finnish markers, raw and compensated, with a byte order mark",
         "\xEF\xBB\xBF"
         "Aika,Cond (\xC2\xB5S/cm),SpC 25 (\xC2\xB5S/cm)\n07/22/16 07:04:19 ip.,9.9,2.3\n"
         "07/22/16 07:04:20 ip.,9.9,2.4\n07/22/16 07:04:21 ip.,9.9,2.5\n",
         {}},
        {"columns named by the options",
         "a,b (uS/cm),c\n22.07.2016 19:04:19,2.3,7\n22.07.2016 19:04:20,2.4,7\n22.07.2016 "
         "19:04:21,2.5,7\n",
         {u8("a"), {}, u8("2"), LoggerOptions::DateOrder::Found, {}, {}}},
        {"a level logger: units in a block above the header, 12-hour clock",
         "Serial_number:\r\n2089321\r\nProject ID:\r\nRuisseau\r\nLocation:\r\nPont\r\n"
         "LEVEL\r\nUNIT: m\r\nOffset: 0.000000 m\r\nTEMPERATURE\r\nUNIT: \xC2\xB0"
         "C\r\nCONDUCTIVITY\r\nUNIT: \xC2\xB5S/cm\r\n\r\n"
         "Date,Time,ms,LEVEL,TEMPERATURE,CONDUCTIVITY\r\n"
         "2016/07/22,7:04:19 PM,0,0.5121,19.1,2.3\r\n2016/07/22,7:04:20 PM,0,0.5122,19.1,2.4\r\n"
         "2016/07/22,7:04:21 PM,0,0.5121,19.1,2.5\r\n",
         {}},
        {"a sonde: the delimiter named on the first line, years first, the file's name dated",
         "sep=;\r\nDate;Time;SpCond \xC2\xB5S/cm;Temp \xC2\xB0"
         "C\r\n16/07/22;19:04:19;2,3;19,1\r\n16/07/22;19:04:20;2,4;19,1\r\n"
         "16/07/22;19:04:21;2,5;19,1\r\n",
         {{}, {}, {}, LoggerOptions::DateOrder::Found, {}, u8("2016-07-22_sonde.csv")}},
        {"a datalogger table: names, units and sampling under its title line",
         "\"TOA5\",\"CR1000\",\"CR1000\",\"1234\",\"CR1000.Std.22\",\"CPU:slug.CR1\",\"5678\","
         "\"Table1\"\r\n\"TIMESTAMP\",\"RECORD\",\"Cond\",\"Temp\"\r\n\"TS\",\"RN\",\"uS/cm\","
         "\"Deg C\"\r\n\"\",\"\",\"Smp\",\"Smp\"\r\n\"2016-07-22 19:04:19\",0,2.3,19.1\r\n"
         "\"2016-07-22 19:04:20\",1,2.4,19.1\r\n\"2016-07-22 19:04:21\",2,2.5,19.1\r\n",
         {}},
        {"an order only the option tells",
         "Date Time,Cond uS/cm\n07/06/16 19:04:19,2.3\n07/06/16 19:04:20,2.4\n07/06/16 "
         "19:04:21,2.5\n",
         {{}, {}, {}, LoggerOptions::DateOrder::MonthFirst, {}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LoadedTest t = ReadTestFile(c.bytes, {}, c.options);
        // A failed ASSERT leaves the whole test, later cases included, while a failed EXPECT goes
        // on. The ASSERTs in this loop guard the indexing and the dereference further down.
        ASSERT_TRUE(t.error.isEmpty()) << t.error.toStdString();
        EXPECT_TRUE(t.problems.isEmpty()) << t.problems.join(u8("; ")).toStdString();
        EXPECT_TRUE(t.columnsNote.startsWith(u8("colonnes lues : ")))
            << t.columnsNote.toStdString();
        ASSERT_EQ(t.readings.size(), 3u);
        // The factor goes with the unit the reader reports. For the mS/cm case, 0.0023 with a
        // factor of 1000 and 2.3 with a factor of 1 both come to 2.3, so the test does not fix
        // which of the two is stored.
        const auto toMicro = ToMicroSiemensPerCm(t.prefix, t.unit1);
        ASSERT_TRUE(toMicro) << (t.prefix + t.unit1).toStdString();
        // Keyed on the case's title, so the two strings must be changed together. std::string
        // makes this compare the text, where == on two const char* would compare addresses. With
        // the month first, 07/06/16 is 6 July 2016.
        const QDate day = std::string(c.what) == "an order only the option tells"
                              ? QDate(2016, 7, 6)
                              : QDate(2016, 7, 22);
        for (int i = 0; i < 3; ++i) {
            // Date and hour are compared in one go, so an evening marker that went unread would
            // show as 07:04:19 instead of 19:04:19.
            EXPECT_EQ(FromDateTime(t.readings[static_cast<std::size_t>(i)].when),
                      QDateTime(day, QTime(19, 4, 19 + i)));
            EXPECT_NEAR(t.readings[static_cast<std::size_t>(i)].value1 * *toMicro, 2.3 + 0.1 * i,
                        1e-9);
        }
    }
}

// The same three readings (26 August 2021, 08:30:00 to 08:30:02; 1.10, 1.11 and 1.12 µS/cm;
// 13.84 °C, a blank, 13.86 °C) in the layouts of CTD loggers and of a course's notebook: names
// and units over several header lines above short names, an empty column, decimal commas and a
// separator ending every line; the date and the time in two columns, named by the options;
// elapsed seconds without a clock, or with the clock given.
TEST(LoggerCsv, HeadersOverSeveralLinesAndElapsedTimesReadToTheSameReadings) {
    // The conductivity is in mS/cm here: 0,00110 is 1.10 µS/cm. Each reading line has eight
    // fields, the last one empty because of the closing semicolon, and the second reading has
    // nothing in its TOB1 field.
    const QByteArray keller =
        "\xEF\xBB\xBFSerial Number;205145\r\nDevice Identity;205145-10mH2O\r\n"
        "Record Start Time;26/08/2021 08:30:00\r\n\r\n"
        ";;;;CH1;CH4;CH11\r\n;;;;Pressure1;Temperature TOB1;Conductivity Raw\r\n"
        ";;;;mbar;\xC2\xB0"
        "C;mS/cm\r\nNo;;Date;Time;P1;TOB1;ConRaw\r\n"
        "1;;26/08/2021;08:30:00;772,476;13,84;0,00110;\r\n"
        "2;;26/08/2021;08:30:01;772,446;;0,00111;\r\n"
        "3;;26/08/2021;08:30:02;772,476;13,86;0,00112;\r\n";
    const QByteArray elapsed =
        "Time (s),ECT (uS/cm),Temperature (C)\r\n0,1.10,13.84\r\n1,1.11,\r\n2,1.12,13.86\r\n";
    // \xB5 and \xE9 are the one-byte Windows-1252 forms of µ and é, so this input is not valid
    // UTF-8. Its times are rounded: 0,0166666666667 min times 60 is 1.000000000002 s, which is why
    // the loop compares times with a tolerance.
    const QByteArray minutes =
        "temps (min);EC [\xB5S/cm];temp\xE9rature\n0;1,10;13,84\n0,0166666666667;1,11;\n"
        "0,0333333333333;1,12;13,86\n";
    // The options use the short names of the last header line. Without options the quantity is
    // named from two lines higher, "Conductivity Raw", as the check after the loop shows.
    LoggerOptions twoColumns;
    twoColumns.dateColumn = u8("Date");
    twoColumns.timeColumn = u8("Time");
    twoColumns.valueColumn = u8("ConRaw");
    LoggerOptions timeOnly;
    timeOnly.timeColumn = u8("Time");
    timeOnly.valueColumn = u8("ConRaw");
    LoggerOptions started;
    // The elapsed times count from this moment: 0, 1 and 2 s become 08:30:00 to 08:30:02, the same
    // clock times as in the dated layout, so both go through one check.
    started.start = QDateTime(QDate(2021, 8, 26), QTime(8, 30));
    const struct {
        const char* what;
        QByteArray bytes;
        LoggerOptions options;
        // Besides being checked itself, this decides whether the loop looks at the dates: elapsed
        // times without a start have none to compare.
        ClockKind clock;
    } cases[] = {
        {"names and units over four header lines", keller, {}, ClockKind::Dated},
        {"the date and time columns named", keller, twoColumns, ClockKind::Dated},
        {"the time column named, the date found beside it", keller, timeOnly, ClockKind::Dated},
        {"elapsed seconds", elapsed, {}, ClockKind::Elapsed},
        {"elapsed seconds from a start given", elapsed, started, ClockKind::Dated},
        {"elapsed minutes", minutes, {}, ClockKind::Elapsed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LoadedTest t = ReadTestFile(c.bytes, {}, c.options);
        ASSERT_TRUE(t.error.isEmpty()) << t.error.toStdString();
        EXPECT_TRUE(t.problems.isEmpty()) << t.problems.join(u8("; ")).toStdString();
        ASSERT_EQ(t.readings.size(), 3u);
        EXPECT_EQ(t.clock, c.clock);
        const auto toMicro = ToMicroSiemensPerCm(t.prefix, t.unit1);
        ASSERT_TRUE(toMicro) << (t.prefix + t.unit1).toStdString();
        // The unit is expected to be the same whatever the header says: one layout writes °C, one
        // only (C), and the layout in minutes gives its temperature no unit at all.
        EXPECT_EQ(t.unit2, u8("°C"));
        // The series counts seconds from the first reading, for dated and elapsed files alike, so
        // reading i must stand at i, also when the file counts in minutes.
        const Series s = SeriesOf(t);
        for (int i = 0; i < 3; ++i) {
            const auto k = static_cast<std::size_t>(i);
            EXPECT_NEAR(t.readings[k].value1 * *toMicro, 1.10 + 0.01 * i, 1e-9);
            EXPECT_NEAR(s.t[k], i, 1e-6);
            if (c.clock == ClockKind::Dated) {
                EXPECT_EQ(FromDateTime(t.readings[k].when),
                          QDateTime(QDate(2021, 8, 26), QTime(8, 30, i)));
            }
        }
        // A blank temperature is no temperature, not 0 °C.
        EXPECT_DOUBLE_EQ(s.temperature[0], 13.84);
        // NaN is unequal to everything, itself included, so an equality check could not pass here.
        // The row still counts as a reading, since its conductivity is present.
        EXPECT_TRUE(std::isnan(s.temperature[1]));
    }
    EXPECT_EQ(ReadTestFile(keller).name1, u8("Conductivity Raw"));
    EXPECT_TRUE(ReadTestFile(elapsed).columnsNote.startsWith(
        u8("colonnes lues : « Time (s) » (secondes depuis le début, sans heure (--start pour la "
           "donner))")))
        << ReadTestFile(elapsed).columnsNote.toStdString();
}

// A date every row allows in two orders is read by a date that cannot be mistaken, in the
// file's name or above the readings; else the order taken is said with the option to change it.
TEST(LoggerCsv, AnAmbiguousDateOrderIsResolvedOrSaid) {
    // 16/07/22 is open between two orders: 22 July 2016 with the year first, or 16 July 2022 with
    // the day first. The month cannot come first, as there is no month 16.
    const QByteArray yearFirst = "Date Time;Cond uS/cm\n16/07/22 19:04:19;2,3\n"
                                 "16/07/22 19:04:20;2,4\n16/07/22 19:04:21;2,5\n";
    // 07/06/16 fits three orders: 7 June 2016, 6 July 2016 or 16 June 2007.
    const QByteArray monthOrDay = "Date Time,Cond uS/cm\n07/06/16 19:04:19,2.3\n"
                                  "07/06/16 19:04:20,2.4\n07/06/16 19:04:21,2.5\n";
    // Of those three days, the title's date agrees only with 6 July 2016, the one with the month
    // first.
    const QByteArray titled = "Station: Pont\nStarted 2016-07-06 08:00\n" + monthOrDay;
    // Sets the file name and the order only, so the columns must still be found. Without a second
    // argument the order is the enum's zero value, and the cases that leave it out expect the
    // order to be deduced or supposed.
    const auto named = [](const char* file, LoggerOptions::DateOrder order = {}) {
        LoggerOptions o;
        o.fileName = u8(file);
        o.dateOrder = order;
        return o;
    };
    const struct {
        const char* what;
        QByteArray bytes;
        LoggerOptions options;
        QDate day;
        // The part of columnsNote that tells the order taken and why. The letters after
        // --date-order are the French initials of day, month and year. Only orders that still fit
        // the rows are offered, one for 16/07/22 and two for 07/06/16; an order given by the
        // option offers none.
        const char* note;
    } cases[] = {
        {"years first, by the file's name", yearFirst, named("2016-07-22_sonde.csv"),
         QDate(2016, 7, 22),
         "dates année/mois/jour (d'après le nom du fichier ; --date-order jma sinon)"},
        {"years first, by a name without dashes", yearFirst, named("SONDE_20160722.CSV"),
         QDate(2016, 7, 22),
         "dates année/mois/jour (d'après le nom du fichier ; --date-order jma sinon)"},
        {"day first, by the file's name", yearFirst, named("2022-07-16 pont.csv"),
         QDate(2022, 7, 16),
         "dates jour/mois (d'après le nom du fichier ; --date-order amj sinon)"},
        {"nothing tells: day first, said", yearFirst, named("pont.csv"), QDate(2022, 7, 16),
         "dates jour/mois supposé (--date-order amj sinon)"},
        {"the option over the name", yearFirst,
         named("2016-07-22_sonde.csv", LoggerOptions::DateOrder::DayFirst), QDate(2022, 7, 16),
         "dates jour/mois (donné)"},
        {"years first, given", yearFirst, named("pont.csv", LoggerOptions::DateOrder::YearFirst),
         QDate(2016, 7, 22), "dates année/mois/jour (donné)"},
        {"month first, by a title line", titled, named("pont.csv"), QDate(2016, 7, 6),
         "dates mois/jour (d'après l'en-tête du fichier ; --date-order jma ou amj sinon)"},
        {"three orders open, nothing tells", monthOrDay, named("pont.csv"), QDate(2016, 6, 7),
         "dates jour/mois supposé (--date-order mja ou amj sinon)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LoadedTest t = ReadTestFile(c.bytes, {}, c.options);
        ASSERT_TRUE(t.error.isEmpty()) << t.error.toStdString();
        ASSERT_EQ(t.readings.size(), 3u);
        // One reading is enough to tell the orders apart, since each order turns the same digits
        // into a different day.
        EXPECT_EQ(FromDateTime(t.readings[0].when), QDateTime(c.day, QTime(19, 4, 19)));
        EXPECT_TRUE(t.columnsNote.contains(u8(c.note))) << t.columnsNote.toStdString();
    }
}

// A logger that logged nothing for days writes "NAN" where a reading stood: its column is
// judged on the cells that hold readings, wherever in the file they stand.
TEST(LoggerCsv, AColumnIsJudgedOnTheCellsThatHoldReadings) {
    QByteArray bytes =
        "\"TOA5\",\"CR1000\",\"CR1000\",\"1234\",\"CR1000.Std.22\",\"CPU:slug.CR1\",\"5678\","
        "\"Table1\"\r\n\"TIMESTAMP\",\"RECORD\",\"Cond\",\"Temp\"\r\n\"TS\",\"RN\",\"uS/cm\","
        "\"Deg C\"\r\n\"\",\"\",\"Smp\",\"Smp\"\r\n";
    const QDateTime start(QDate(2016, 7, 18), QTime(9, 0));
    int record = 0;
    // Appends to bytes through the reference capture, so lines stand in the file in the order of
    // the calls. record counts on across the three blocks, from 0 to 699.
    const auto row = [&](const QDateTime& at, const QByteArray& cond, const QByteArray& temp) {
        bytes += "\"" + at.toString(u8("yyyy-MM-dd HH:mm:ss")).toUtf8() + "\"," +
                 QByteArray::number(record++) + "," + cond + "," + temp + "\r\n";
    };
    for (int i = 0; i < 44; ++i)
        row(start.addSecs(60 * i), "101.5", "12.5");
    // These rows run on to minute 399, 15:39 on the first day. They are 356 of the 700 rows, so
    // more than half of the column holds no number.
    for (int i = 44; i < 400; ++i)
        row(start.addSecs(60 * i), "NAN", "NAN");
    const QDateTime gauging(QDate(2016, 7, 22), QTime(19, 0));
    // One row a second, with values cycling from 100 to 106. The temperature is blank when i is a
    // multiple of 50, six times in all, and those rows still count as readings.
    for (int i = 0; i < 300; ++i)
        row(gauging.addSecs(i), QByteArray::number(100 + i % 7), i % 50 ? "12.1" : "");
    const LoadedTest t = ReadTestFile(bytes);
    ASSERT_TRUE(t.error.isEmpty()) << t.error.toStdString();
    EXPECT_TRUE(t.problems.isEmpty()) << t.problems.join(u8("; ")).toStdString();
    // 44 + 300: the NAN rows give neither a reading nor a problem. Index 44 is therefore the first
    // reading of the gauging and 343 the last, where i is 299 and 299 % 7 is 5, hence 105.
    ASSERT_EQ(t.readings.size(), 344u);
    EXPECT_EQ(t.name1, u8("Cond"));
    EXPECT_EQ(ToMicroSiemensPerCm(t.prefix, t.unit1), 1.0);
    EXPECT_EQ(FromDateTime(t.readings[44].when), gauging);
    EXPECT_DOUBLE_EQ(t.readings[343].value1, 100 + 299 % 7);
}

// Each of these files must be refused with its reason instead of being read by a guess. In the
// first, the numbers could pass for conductivities but the heading says Temp. In the second, 13/06
// can only be day first and 06/13 only month first, so no single order reads all the rows.
TEST(LoggerCsv, WhatCannotBeReadIsSaid) {
    const struct {
        QByteArray bytes;
        const char* error;
    } cases[] = {
        {"Date Time,Temp\n22.07.2016 19:04:19,2.3\n22.07.2016 19:04:20,2.4\n22.07.2016 "
         "19:04:21,2.5\n",
         "export d'enregistreur sans colonne de conductivité (--columns HEURE,VALEUR pour la "
         "donner)"},
        {"Date Time,Cond uS/cm\n13/06/16 19:04:19,2.3\n06/13/16 19:04:20,2.4\n06/13/16 "
         "19:04:21,2.5\n",
         "dates illisibles : jour et mois ne sont pas dans le même ordre partout"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadTestFile(c.bytes).error, u8(c.error));
    // Apart from the table because it needs options. The header has only a and b, so the reader
    // must name the missing column and not fall back on b.
    const LoadedTest t =
        ReadTestFile("a,b\n22.07.2016 19:04:19,1\n22.07.2016 19:04:20,2\n22.07.2016 19:04:21,3\n",
                     {}, {u8("a"), {}, u8("z"), LoggerOptions::DateOrder::Found, {}, {}});
    EXPECT_EQ(t.error, u8("colonne « z » introuvable"));
}

} // namespace
