#include "output/season_table.h"

#include "decimal_sign.h"

#include "util/cp1252.h"
#include "util/csv_row.h"
#include "util/errors.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quovalis;

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

QStringList linesOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    return cp1252::decode(bytes).split(u8("\r\n"), Qt::SkipEmptyParts);
}

// A gauging as the pipeline leaves it, in mS/cm, its numbers set by hand.
GaugingResult gauging(double q, std::optional<double> toMicro = 1000) {
    GaugingResult g;
    g.series.clock = ClockKind::Dated;
    g.series.Append(0, 0.0852, NoValue, 0);
    g.series.Append(1, 0.3, NoValue, 0);
    g.selection.mark = 0;
    g.markWhen = ToDateTime(QDateTime(QDate(2026, 7, 14), QTime(10, 5, 30)));
    g.background.before.value = 0.0852;
    g.background.end.end = 1;
    g.peak.index = 1;
    g.peak.height = 0.2;
    g.discharge.areaMicro = 30079.64;
    g.discharge.q = q;
    g.discharge.low = q * 0.95;
    g.discharge.high = std::numeric_limits<double>::infinity(); // the area no surer than its noise
    g.flags = {{FlagCode::WeakPeak, 8, 0, {}}, {FlagCode::Spikes, 0, 1, u8("10:09:00")}};
    g.toMicro = toMicro;
    g.salt = SaltSettings{1500.0, 0.4987, 2.5};
    g.salt.station = u8("Val Roseg; pont");
    g.salt.operatorName = u8("Hélène \"Lena\" M.");
    return g;
}

TEST(SeasonTable, OneLinePerGaugingInTheFilesDecimalSign) {
    DecimalSignScope pc{QLatin1Char('.')};
    EXPECT_EQ(
        SeasonTableLine(gauging(99.7012), u8("a.txt"), FileDecimalSign::Comma),
        u8("14.07.2026;10:05:30;\"Val Roseg; pont\";\"Hélène \"\"Lena\"\" "
           "M.\";a.txt;1500,000;0,4987;2,5;"
           "85,200;200,000;30079,6;99,7012;94,7161;;"
           "pic faible : 8.0 fois le bruit de la base | pointes isolées : 1 (1re à 10:09:00)"));
    // A file of times only has no date; a unit that is no conductivity gives no µS/cm figures.
    GaugingResult timesOnly = gauging(99.7012, std::nullopt);
    timesOnly.series.clock = ClockKind::TimesOnly;
    const QString line = SeasonTableLine(timesOnly, u8("b.txt"), FileDecimalSign::Point);
    EXPECT_TRUE(line.startsWith(u8(";10:05:30;"))) << line.toStdString();
    EXPECT_TRUE(line.contains(u8(";1500.000;0.4987;2.5;;;;99.7012;"))) << line.toStdString();
    EXPECT_EQ(SeasonTableFile(line), u8("b.txt"));
    EXPECT_EQ(SeasonTableHeader().split(';').size(), 15);
    EXPECT_EQ(line.count(';'), 14 + 1); // and one inside the station's quotes
}

TEST(SeasonTable, ASheetWrittenAgainReplacesItsLine) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u8("jaugeages.csv"));
    const auto line = [](const char* file, double q) {
        return SeasonTableLine(gauging(q), u8(file), FileDecimalSign::Comma);
    };
    UpdateSeasonTable(path, {line("a.txt", 1)});
    UpdateSeasonTable(path, {line("b.txt", 2), line("c.txt", 3)});
    UpdateSeasonTable(path, {line("b.txt", 22)});                  // the same file again
    UpdateSeasonTable(path, {line("c (2).txt", 33)}, u8("c.txt")); // the same test, saved anew
    EXPECT_EQ(linesOf(path), (QStringList{SeasonTableHeader(), line("a.txt", 1), line("b.txt", 22),
                                          line("c (2).txt", 33)}));
}

// Two probes: probe 1's line, then probe 2's Q, the mean, the difference and the verdict;
// their columns join the header with the first such line and only then, and the one-probe
// lines stay as they were.
TEST(SeasonTable, TwoProbesAddTheirColumnsOnce) {
    DecimalSignScope pc{QLatin1Char('.')};
    GaugingResult one = gauging(100), two = gauging(80);
    one.discharge.budget.choice = two.discharge.budget.choice = 0.01;
    const QString both = TwoProbeTableLine(one, two, u8("d.txt"), FileDecimalSign::Comma);
    EXPECT_EQ(
        both,
        SeasonTableLine(one, u8("d.txt"), FileDecimalSign::Comma) +
            u8(";80,0000;90,0000;22,22;mélange incomplet ? les deux sondes diffèrent de 22,2 %"));
    EXPECT_EQ(SeasonTableFile(both), u8("d.txt"));

    QTemporaryDir dir;
    const QString path = dir.filePath(u8("jaugeages.csv"));
    const QString single = SeasonTableLine(gauging(1), u8("a.txt"), FileDecimalSign::Comma);
    UpdateSeasonTable(path, {single});
    EXPECT_EQ(linesOf(path), (QStringList{SeasonTableHeader(), single}));
    UpdateSeasonTable(path, {both});
    UpdateSeasonTable(path,
                      {both, SeasonTableLine(gauging(2), u8("e.txt"), FileDecimalSign::Comma)});
    const QStringList lines = linesOf(path);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(
        lines[0],
        SeasonTableHeader() +
            u8(";Q sonde 2 [L/s];Q moyen des deux sondes [L/s];écart des sondes [%];mélange"));
    EXPECT_EQ(SplitCsvRow(lines[0], QLatin1Char(';')).size(),
              SplitCsvRow(both, QLatin1Char(';')).size());
    EXPECT_EQ(lines[1], single);
    EXPECT_EQ(lines[2], both);
}

TEST(SeasonTable, AFileThatIsNoTableIsLeftAlone) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u8("jaugeages.csv"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mes comptes;2026\r\n");
    }
    EXPECT_THROW(
        UpdateSeasonTable(path, {SeasonTableLine(gauging(1), u8("a.txt"), FileDecimalSign::Comma)}),
        FileError);
    EXPECT_EQ(linesOf(path), QStringList{u8("mes comptes;2026")});
    // Nowhere to write: said.
    EXPECT_THROW(UpdateSeasonTable(dir.filePath(u8("absent/jaugeages.csv")), {u8("x")}), FileError);
}

} // namespace
