/*
 * Checks ReadTestFile on the program's own measurement files and on meter downloads. The
 * measurement files are made with the program's writing functions, then damaged or re-encoded, so
 * writer and reader are held against each other; the downloads come from one stored export whose
 * rows are edited in memory. Two levels of failure are told apart: error is set when nothing can
 * be read, while problems names single lines that were skipped or converted and the other readings
 * stay usable. One test goes on through SeriesOf and Recording, to see a change of range reach the
 * gauging's flags.
 */
#include "decimal_sign.h"
#include "fixture_path.h"
#include "gauging/gauging.h"
#include "io/test_file_reader.h"
#include "output/measurement_file.h"
#include "util/cp1252.h"

#include <gtest/gtest.h>

using namespace quovalis;

namespace {

// For expected texts, which are UTF-8 in this source. Input bytes in Windows-1252 go through
// cp1252 instead.
QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// A measurement file as the program writes it: header, readings, the mark after reading 3.
QByteArray measurementFile(FileDecimalSign sign) {
    QStringList lines{MeasurementHeader(u8("Forage1"), u8("WTW3430"), u8("conductivité"), u8("µ"),
                                        u8("S/cm"), u8("température"))};
    // These values are exact in binary and have at most two decimals, so the three decimals
    // written below lose nothing and the tests can compare with EXPECT_EQ.
    const double values[] = {600, 600.5, 601, 750.25, 700, 650};
    // The clock runs from 23:59:55 to 23:59:59, and for i = 5 pc turns to 00:00:00, so the file
    // crosses midnight. The tracing time is empty for the first three readings and then runs from
    // 00:00:01 to 00:00:03, which puts the mark after the third.
    for (int i = 0; i < 6; ++i) {
        const QString clock = QStringLiteral("23:59:5%1").arg(5 + i > 9 ? 0 : 5 + i);
        const QString pc = 5 + i > 9 ? QStringLiteral("00:00:0%1").arg(5 + i - 10) : clock;
        const QString elapsed = i < 3 ? QString() : QStringLiteral("00:00:0%1").arg(i - 2);
        lines << MeasurementLine(i + 1, pc, elapsed, QString::number(values[i], 'f', 3), u8("22.9"),
                                 u8("t"), false, sign);
    }
    return MeasurementFileBytes(lines);
}

TEST(TestFileReader, MeasurementFileInEitherDecimalSign) {
    for (FileDecimalSign sign : {FileDecimalSign::Comma, FileDecimalSign::Point}) {
        const LoadedTest t = ReadTestFile(measurementFile(sign));
        ASSERT_TRUE(t.error.isEmpty()) << t.error.toStdString();
        EXPECT_TRUE(t.problems.isEmpty()) << t.problems.join(u8("\n")).toStdString();
        EXPECT_EQ(t.kind, LoadedTest::Kind::Measurement);
        EXPECT_EQ(t.instrument, u8("WTW3430"));
        EXPECT_EQ(t.measurementName, u8("Forage1"));
        EXPECT_EQ(t.name1, u8("conductivité"));
        EXPECT_EQ(t.prefix, u8("µ"));
        EXPECT_EQ(t.unit1, u8("S/cm"));
        ASSERT_EQ(t.readings.size(), 6u);
        EXPECT_EQ(t.readings[3].value1, 750.25);
        EXPECT_EQ(t.readings[1].value1, 600.5);
        EXPECT_EQ(t.readings[0].value2, 22.9);
        EXPECT_EQ(t.readings[5].clock, u8("00:00:00")); // across midnight
        EXPECT_EQ(t.markIndex, 2);                      // the last reading without a tracing time
    }
}

TEST(TestFileReader, BadLinesAreNamedAndSkipped) {
    QByteArray bytes = measurementFile(FileDecimalSign::Comma);
    // The file ends with a line end, so split leaves an empty last element: lines[0] is the
    // header, lines[1] to lines[6] are the readings, lines[7] is empty. An index is thus one less
    // than the line number in the messages.
    QStringList lines = cp1252::decode(bytes).split(u8("\r\n"));
    lines[2] = u8("t\t2\t25:61:00\t\t600,5\t22,9");   // impossible hour
    lines[3] = u8("t\t3\t23:59:57\t\t1.234,5\t22,9"); // thousands separator
    lines[4] = u8("t\t4\t23:59:58");                  // short line
    // Without the empty element, join writes no final line end, so reading 6 counts as cut
    // although its text is whole.
    lines.removeLast();
    bytes = cp1252::encode(lines.join(u8("\r\n"))); // and the last line cut
    const LoadedTest t = ReadTestFile(bytes);
    ASSERT_TRUE(t.error.isEmpty());
    EXPECT_EQ(t.problems, (QStringList{u8("ligne 3 : heure <25:61:00> illisible"),
                                       u8("ligne 4 : valeur <1.234,5> illisible"),
                                       u8("ligne 5 : 3 champs au lieu de 6"),
                                       u8("ligne 7 : coupée (pas de fin de ligne)")}));
    // Readings 1 and 5 are left, so index 1 holds the fifth value, 700.
    ASSERT_EQ(t.readings.size(), 2u);
    EXPECT_EQ(t.readings[1].value1, 700);
}

TEST(TestFileReader, FilesThatAreNoTestSayWhy) {
    struct Case {
        QByteArray bytes;
        const char* error;
    };
    // The PNG bytes need their length, 16, because a QByteArray made from a plain literal would
    // end at the first zero byte. The quoted first line is shown up to its 40th character, the µ,
    // which takes two bytes in the file but counts once. The last case has a valid header and no
    // reading under it.
    const std::vector<Case> cases{
        {"", "fichier vide"},
        {QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
         "fichier binaire, pas un fichier de mesures"},
        {"Date,Temp\r\n01/02/2024,3\r\n", "ni un fichier de mesures de Quovalis ni un export « ; » "
                                          "d'appareil (première ligne : <Date,Temp>)"},
        {"\"#\",\"Date Time, GMT+02:00\",\"Low Range, \xCE\xBCS/cm\"\r\n1,07/22/16 07:04:19 "
         "em,2.3\r\n",
         "ni un fichier de mesures de Quovalis ni un export « ; » d'appareil (première ligne : "
         "<\"#\",\"Date Time, "
         "GMT+02:00\",\"Low Range, \u03BC>)"}, // a UTF-8 export shown as it is
        {"Forage1-heure-DEMO\tn\theure\theure-tra\xE7"
         "age\tconductivit\xE9[\xB5S/cm]\ttemp\xE9rature\r\n",
         "aucune mesure lisible"},
    };
    for (const Case& c : cases) {
        const LoadedTest t = ReadTestFile(c.bytes);
        EXPECT_EQ(t.error, u8(c.error));
        EXPECT_TRUE(t.readings.empty());
    }
}

TEST(TestFileReader, MeterDownloadWithItsDatesAndQuantities) {
    const QByteArray bytes = ReadBytes(TestDataPath("io/data/wtw_download_slug.csv"));
    ASSERT_TRUE(IsDownload(bytes));
    const auto q = DownloadQuantities(bytes);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].Label(), u8("Cond (µS/cm)"));
    EXPECT_EQ(q[0].count, 281);
    const LoadedTest t = ReadTestFile(bytes);
    ASSERT_TRUE(t.error.isEmpty());
    EXPECT_EQ(t.kind, LoadedTest::Kind::Download);
    EXPECT_EQ(t.instrument, u8("Multi 3620 IDS"));
    EXPECT_EQ(t.prefix, u8("µ"));
    EXPECT_EQ(t.unit1, u8("S/cm"));
    ASSERT_EQ(t.readings.size(), 281u);
    EXPECT_EQ(FromDateTime(t.readings[0].when), QDateTime(QDate(2093, 5, 10), QTime(20, 50, 46)));
    EXPECT_EQ(t.readings[0].clock, u8("20:50:46"));
    // -1 stands for no mark: only the measurement file gives its readings tracing times.
    EXPECT_EQ(t.markIndex, -1);

    // Two quantities: the one named is read, the other passed over without a complaint.
    QList<QByteArray> rows = bytes.split('\n');
    // Turns every third row from index 1 on into a pH row; replace leaves a row without ";Cond;"
    // as it is.
    for (int i = 1; i < rows.size(); i += 3)
        rows[i].replace(";Cond;", ";pH;");
    const QByteArray two = rows.join('\n');
    const auto both = DownloadQuantities(two);
    ASSERT_EQ(both.size(), 2u);
    const LoadedTest ph = ReadTestFile(two, u8("pH"));
    EXPECT_TRUE(ph.problems.isEmpty());
    EXPECT_EQ(ph.name1, u8("pH"));
    // The order in which the quantities are listed is left open, so the expected count is looked
    // up by mode.
    EXPECT_EQ(static_cast<int>(ph.readings.size()),
              both[0].mode == u8("pH") ? both[0].count : both[1].count);
    EXPECT_LT(ph.readings.size(), 281u);
}

// Saved again by an editor or exported on another computer, the same files come in UTF-8 (with
// or without its byte order mark): read as they are.
TEST(TestFileReader, EitherEncoding) {
    // Decoding to a QString and writing UTF-8 changes only the bytes of characters such as µ, B5
    // in one form and C2 B5 in the other. Each file must therefore give the same number of
    // readings in its three forms.
    const QByteArray cp = measurementFile(FileDecimalSign::Comma);
    const QByteArray download = ReadBytes(TestDataPath("io/data/wtw_download_slug.csv"));
    const QByteArray bom = "\xEF\xBB\xBF";
    const struct {
        const char* what;
        QByteArray bytes;
        std::size_t readings;
    } cases[] = {
        {"measurement file, Windows-1252", cp, 6},
        {"measurement file, UTF-8", cp1252::decode(cp).toUtf8(), 6},
        {"measurement file, UTF-8 with its mark", bom + cp1252::decode(cp).toUtf8(), 6},
        {"download, Windows-1252", download, 281},
        {"download, UTF-8", cp1252::decode(download).toUtf8(), 281},
        {"download, UTF-8 with its mark", bom + cp1252::decode(download).toUtf8(), 281},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LoadedTest t = ReadTestFile(c.bytes);
        ASSERT_TRUE(t.error.isEmpty()) << t.error.toStdString();
        EXPECT_TRUE(t.problems.isEmpty()) << t.problems.join(u8("\n")).toStdString();
        EXPECT_EQ(t.prefix, u8("µ"));
        EXPECT_EQ(t.unit1, u8("S/cm"));
        EXPECT_EQ(t.readings.size(), c.readings);
    }
}

// A meter that changes its range mid-passage: each line read in its own unit, and the changes
// said.
TEST(TestFileReader, ARangeChangeMidPassageIsReadInEachLinesUnit) {
    const QByteArray bytes = ReadBytes(TestDataPath("io/data/wtw_download_slug.csv"));
    QList<QByteArray> rows = bytes.split('\n');
    int changed = 0;
    for (int i = 1; i < rows.size(); ++i) {
        QList<QByteArray> f = rows[i].split(';');
        if (f.size() < 6 || f[4].toDouble() < 20) continue;
        f[4] = QByteArray::number(f[4].toDouble() / 1000, 'f', 5);
        f[5] = "mS/cm";
        rows[i] = f.join(';');
        ++changed;
    }
    // Makes sure that the stored export really has values above the limit, or the comparison below
    // would prove nothing.
    ASSERT_GT(changed, 5);
    const LoadedTest plain = ReadTestFile(bytes);
    const LoadedTest ranged = ReadTestFile(rows.join('\n'));
    ASSERT_TRUE(ranged.error.isEmpty());
    ASSERT_EQ(ranged.readings.size(), plain.readings.size());
    // Five decimals in mS/cm are steps of 0.01 µS/cm, so this tolerance holds only while the
    // export's values have no more than two decimals.
    for (std::size_t i = 0; i < plain.readings.size(); ++i)
        EXPECT_NEAR(ranged.readings[i].value1, plain.readings[i].value1, 1e-9);
    EXPECT_EQ(ranged.prefix, u8("µ"));
    ASSERT_GE(ranged.problems.size(), 2);
    // The first change goes up to mS/cm and the second comes back to µS/cm, which stays the unit
    // of the whole file.
    EXPECT_TRUE(ranged.problems[0].endsWith(u8(" : unité mS/cm, convertie en µS/cm")))
        << ranged.problems[0].toStdString();
    EXPECT_TRUE(ranged.problems[1].endsWith(u8(" : unité µS/cm")))
        << ranged.problems[1].toStdString();
    // Where the range changed goes with the readings, for the passage's judgement to say it.
    EXPECT_TRUE(SeriesOf(plain).rangeChanges.empty());
    EXPECT_EQ(SeriesOf(ranged).rangeChanges.size(), 2u);
    const Recording recording(SeriesOf(ranged), SaltSettings{});
    const GaugingResult g = recording.Judge(recording.Select({}), 1);
    EXPECT_TRUE(std::any_of(g.flags.begin(), g.flags.end(), [](const Flag& f) {
        return f.code == FlagCode::RangeChanged && f.count == 2;
    }));

    // A unit that is no conductivity: that line is left out, said.
    rows = bytes.split('\n');
    rows[5].replace("\xB5S/cm", "mV");
    const LoadedTest odd = ReadTestFile(rows.join('\n'));
    EXPECT_EQ(odd.readings.size(), plain.readings.size() - 1);
    // value(0) gives an empty string if the list is empty, so a missing message fails the check
    // instead of reading out of range.
    EXPECT_EQ(odd.problems.value(0), u8("ligne 6 : unité <mV> au lieu de <µS/cm>, mesure écartée"));
}

// A prefix is split off only before a conductivity unit: the m of mS/cm goes, the m of mg/l stays
// part of the unit.
TEST(TestFileReader, PrefixOfConductivityUnits) {
    EXPECT_EQ(SplitPrefix(u8("µS/cm")), std::pair(u8("µ"), u8("S/cm")));
    EXPECT_EQ(SplitPrefix(u8("mS/cm")), std::pair(u8("m"), u8("S/cm")));
    EXPECT_EQ(SplitPrefix(u8("S/m")), std::pair(QString(), u8("S/m")));
    EXPECT_EQ(SplitPrefix(u8("mg/l")), std::pair(QString(), u8("mg/l")));
}

} // namespace
