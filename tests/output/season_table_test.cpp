#include "output/season_table.h"

#include "util/cp1252.h"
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

struct Gauging {
    PassageData data;
    DischargeAnalysis a;
    SaltSettings salt{1500.0, 0.4987, 2.5};
};

Gauging gauging(double q) {
    Gauging g;
    g.data.mark = ToDateTime(QDateTime(QDate(2026, 7, 14), QTime(10, 5, 30)));
    g.a.baselineMean = 0.0852; // mS/cm
    g.a.hasPeak = true;
    g.a.peakHeight = 0.2;
    g.a.areaMicro = 30079.64;
    g.a.q = q;
    g.a.qLow = q * 0.95;
    g.a.qHigh = std::numeric_limits<double>::infinity(); // the upper baseline left no area
    g.a.flags = {{FlagKind::WeakPeak, u8("pic faible : 8 fois le bruit de la base")},
                 {FlagKind::Spikes, u8("pointes isolées : 1 (1re à 10:09:00)")}};
    g.salt.station = u8("Val Roseg; pont");
    g.salt.operatorName = u8("Hélène \"Lena\" M.");
    return g;
}

TEST(SeasonTable, OneLinePerGaugingInTheFilesDecimalSign) {
    const Gauging g = gauging(99.7012);
    EXPECT_EQ(
        SeasonTableLine(g.data, g.a, g.salt, 1000, u8("a.txt"), false, FileDecimalSign::Comma),
        u8("14.07.2026;10:05:30;\"Val Roseg; pont\";\"Hélène \"\"Lena\"\" "
           "M.\";a.txt;1500,000;0,4987;2,5;"
           "85,200;200,000;30079,6;99,7012;94,7161;;"
           "pic faible : 8 fois le bruit de la base | pointes isolées : 1 (1re à 10:09:00)"));
    // A file of times only has no date; a unit that is no conductivity gives no µS/cm figures.
    const QString line = SeasonTableLine(g.data, g.a, g.salt, std::nullopt, u8("b.txt"), true,
                                         FileDecimalSign::Point);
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
        const Gauging g = gauging(q);
        return SeasonTableLine(g.data, g.a, g.salt, 1000, u8(file), false, FileDecimalSign::Comma);
    };
    UpdateSeasonTable(path, {line("a.txt", 1)});
    UpdateSeasonTable(path, {line("b.txt", 2), line("c.txt", 3)});
    UpdateSeasonTable(path, {line("b.txt", 22)});                  // the same file again
    UpdateSeasonTable(path, {line("c (2).txt", 33)}, u8("c.txt")); // the same test, saved anew
    EXPECT_EQ(linesOf(path), (QStringList{SeasonTableHeader(), line("a.txt", 1), line("b.txt", 22),
                                          line("c (2).txt", 33)}));
}

TEST(SeasonTable, AFileThatIsNoTableIsLeftAlone) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u8("jaugeages.csv"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mes comptes;2026\r\n");
    }
    const Gauging g = gauging(1);
    EXPECT_THROW(UpdateSeasonTable(path, {SeasonTableLine(g.data, g.a, g.salt, 1, u8("a.txt"),
                                                          false, FileDecimalSign::Comma)}),
                 FileError);
    EXPECT_EQ(linesOf(path), QStringList{u8("mes comptes;2026")});
    // Nowhere to write: said.
    EXPECT_THROW(UpdateSeasonTable(dir.filePath(u8("absent/jaugeages.csv")), {u8("x")}), FileError);
}

} // namespace
