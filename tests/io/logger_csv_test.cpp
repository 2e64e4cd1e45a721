#include "io/test_file_reader.h"
#include "gauging/units.h"
#include "util/datetime.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace quovalis;

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// The same three readings (22 July 2016, 19:04:19 to 19:04:21, 2.3, 2.4 and 2.5 µS/cm) as
// loggers and their software write them: each layout reads to the same readings.
TEST(LoggerCsv, EveryLayoutReadsToTheSameReadings) {
    const struct {
        const char* what;
        QByteArray bytes;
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
         {u8("a"), {}, u8("2"), LoggerOptions::DateOrder::Found, {}}},
        {"an order only the option tells",
         "Date Time,Cond uS/cm\n07/06/16 19:04:19,2.3\n07/06/16 19:04:20,2.4\n07/06/16 "
         "19:04:21,2.5\n",
         {{}, {}, {}, LoggerOptions::DateOrder::MonthFirst, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LoadedTest t = ReadTestFile(c.bytes, {}, c.options);
        ASSERT_TRUE(t.error.isEmpty()) << t.error.toStdString();
        EXPECT_TRUE(t.problems.isEmpty()) << t.problems.join(u8("; ")).toStdString();
        EXPECT_TRUE(t.columnsNote.startsWith(u8("colonnes lues : ")))
            << t.columnsNote.toStdString();
        ASSERT_EQ(t.readings.size(), 3u);
        const auto toMicro = ToMicroSiemensPerCm(t.prefix, t.unit1);
        ASSERT_TRUE(toMicro) << (t.prefix + t.unit1).toStdString();
        const QDate day = std::string(c.what) == "an order only the option tells"
                              ? QDate(2016, 7, 6)
                              : QDate(2016, 7, 22);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(FromDateTime(t.readings[static_cast<std::size_t>(i)].when),
                      QDateTime(day, QTime(19, 4, 19 + i)));
            EXPECT_NEAR(t.readings[static_cast<std::size_t>(i)].value1 * *toMicro, 2.3 + 0.1 * i,
                        1e-9);
        }
    }
}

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
    const LoadedTest t =
        ReadTestFile("a,b\n22.07.2016 19:04:19,1\n22.07.2016 19:04:20,2\n22.07.2016 19:04:21,3\n",
                     {}, {u8("a"), {}, u8("z"), LoggerOptions::DateOrder::Found, {}});
    EXPECT_EQ(t.error, u8("colonne « z » introuvable"));
}

} // namespace
