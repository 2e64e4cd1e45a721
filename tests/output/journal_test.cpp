// The journal of a test in progress: what it writes, what it reads back, and how it fails.
#include "file_size_limit.h"
#include "output/journal.h"
#include "qt_printers.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace quovalis;

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

JournalHead head() {
    return {QDateTime(QDate(2026, 12, 15), QTime(8, 0, 0)), u8("WTW\tMulti 3630"), u8("Forage1"),
            true};
}

const QString kHeader =
    u8("Forage1-heure-WTW3430\tn\theure\theure-traçage\tconductivité[µS/cm]\ttempérature");
QString reading(int n) {
    return QStringLiteral("26.09.2009 04:19:39\t%1\t10:00:%2\t\t 6%3,500\t22,9")
        .arg(n)
        .arg(n, 2, 10, QLatin1Char('0'))
        .arg(n % 10);
}

TEST(Journal, WritesItsLinesAndReadsThemBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u8("Quovalis.journal"));
    Journal j;
    j.Begin(path, head());
    j.Append(kHeader);
    j.Append(reading(1));
    j.Mark(1, u8("10:00:01"));
    j.Append(reading(2));
    j.FlushNow();
    EXPECT_EQ(j.LinesOnDisk(), 5);
    const QByteArray bytes = bytesOf(path);
    EXPECT_TRUE(bytes.startsWith(
        "#Quovalis journal 1\t2026-12-15 08:00:00\tWTW Multi 3630\tForage1\t1\r\n"));
    EXPECT_TRUE(bytes.contains("\tconductivit\xE9[\xB5S/cm]\ttemp\xE9rature\r\n")); // Windows-1252
    EXPECT_TRUE(bytes.contains("\r\n#mark\t1\t10:00:01\r\n"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));

    const JournalContent c = ReadJournal(bytes);
    ASSERT_FALSE(c.refused.has_value()) << c.refused->toStdString();
    EXPECT_EQ(c.head.start, head().start);
    EXPECT_EQ(c.head.instrument, u8("WTW Multi 3630")); // a tab would have cut the line
    EXPECT_EQ(c.head.fileBase, u8("Forage1"));
    EXPECT_TRUE(c.head.dateInName);
    EXPECT_EQ(c.lines, (QStringList{kHeader, reading(1), reading(2)}));
    EXPECT_FALSE(c.lastLineDropped);

    j.End();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(j.Active());
}

TEST(Journal, ReachesTheDiskWithinItsRoundWithoutBeingAsked) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u8("Quovalis.journal"));
    Journal j;
    j.Begin(path, head());
    j.Append(kHeader);
    const auto start = std::chrono::steady_clock::now();
    while (j.LinesOnDisk() < 2 &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    j.Append(reading(1));
    while (j.LinesOnDisk() < 3 &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(j.LinesOnDisk(), 3);
    EXPECT_LT(waited, std::chrono::milliseconds(3 * Journal::FlushMs)); // two rounds at most
    EXPECT_TRUE(bytesOf(path).endsWith(reading(1).toLatin1() + "\r\n"));
}

TEST(Journal, SleepsWithNothingQueuedAndWritesALineWithinItsRound) {
    QTemporaryDir dir;
    Journal j;
    j.Begin(dir.filePath(u8("Quovalis.journal")), head());
    j.FlushNow();
    const long long rounds = j.Rounds();
    // A silent meter: nothing queued for more than two rounds, and the writer never woke.
    std::this_thread::sleep_for(std::chrono::milliseconds(2 * Journal::FlushMs + 500));
    EXPECT_EQ(j.Rounds(), rounds);
    // A reading wakes it; it is on the disk within the round, in one write with the next.
    const auto start = std::chrono::steady_clock::now();
    j.Append(kHeader);
    j.Append(reading(1));
    while ((j.LinesOnDisk() < 3 || j.Rounds() == rounds) &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(j.LinesOnDisk(), 3);
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(2 * Journal::FlushMs));
    EXPECT_EQ(j.Rounds(), rounds + 1);
}

TEST(Journal, AFullDiskOrAMissingFolderStopsItWithOneReason) {
    QTemporaryDir dir;
    {
        Journal j;
        j.Begin(dir.filePath(u8("absent/Quovalis.journal")), head());
        j.FlushNow();
        const auto fault = j.TakeFault();
        ASSERT_TRUE(fault.has_value());
        EXPECT_TRUE(fault->contains(u8("ouverture impossible"))) << fault->toStdString();
        EXPECT_TRUE(fault->endsWith(u8("la mesure continue sans journal")));
        j.Append(reading(1)); // ignored, no second report
        j.FlushNow();
        EXPECT_FALSE(j.TakeFault().has_value());
    }
    const QString path = dir.filePath(u8("Quovalis.journal"));
    Journal j;
    {
        SKIP_WITHOUT_FILE_SIZE_LIMIT();
        FileSizeLimit limit(300);
        ASSERT_TRUE(limit.active());
        j.Begin(path, head());
        j.Append(kHeader);
        j.FlushNow();
        for (int n = 1; n <= 10; ++n)
            j.Append(reading(n));
        j.FlushNow();
    }
    const auto fault = j.TakeFault();
    ASSERT_TRUE(fault.has_value());
    EXPECT_TRUE(fault->contains(u8("écriture impossible"))) << fault->toStdString();
    // What reached the disk before stays readable; nothing is written after the cut line.
    const int onDisk = j.LinesOnDisk();
    j.Append(reading(11));
    j.FlushNow();
    EXPECT_EQ(j.LinesOnDisk(), onDisk);
    const JournalContent c = ReadJournal(bytesOf(path));
    ASSERT_FALSE(c.refused.has_value());
    EXPECT_EQ(c.lines.value(0), kHeader);
}

TEST(Journal, DamagedOrForeignFilesAreRefusedOrCutWithAReason) {
    const QByteArray first = "#Quovalis journal 1\t2026-12-15 08:00:00\tWTW\tForage1\t0\r\n";
    const QByteArray header = "h\tn\r\n";
    const struct {
        const char* what;
        QByteArray bytes;
        const char* refusal; // nullptr: read
        int lines;
        bool cut;
    } cases[] = {
        {"empty", QByteArray(), "le journal est vide", 0, false},
        {"only its first line", first, nullptr, 0, false},
        {"last line cut by the power loss", first + header + "r1\t1\r\nr2\t2\r\nr3\t", nullptr, 3,
         true},
        {"last line without its LF", first + header + "r1\t1\r\nr2\t2\r", nullptr, 2, true},
        {"another version", "#Quovalis journal 2\tx\ty\tz\t0\r\nh\r\n",
         "journal d'une autre version (2)", 0, false},
        {"a measurement file", header + "r1\t1\r\n", "ce n'est pas un journal de Quovalis", 0,
         false},
        {"binary",
         QByteArray("\x7f"
                    "ELF\x02\x01\x01\0\0\0\r\n",
                    12),
         "ce n'est pas un journal de Quovalis", 0, false},
        {"first line cut short", "#Quovalis journal 1\t2026\r\n",
         "la premi\xC3\xA8re ligne est incompl\xC3\xA8te", 0, false},
        {"nul bytes in a line", first + QByteArray("r1\0\t1\r\n", 7),
         "le journal contient des octets nuls", 0, false},
        {"LF line ends", "#Quovalis journal 1\tx\ty\tz\t0\nh\n", "une ligne ne finit pas par CR LF",
         0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const JournalContent j = ReadJournal(c.bytes);
        if (c.refusal) {
            ASSERT_TRUE(j.refused.has_value());
            EXPECT_EQ(*j.refused, u8(c.refusal));
            EXPECT_TRUE(j.lines.isEmpty());
        } else {
            ASSERT_FALSE(j.refused.has_value()) << j.refused->toStdString();
            EXPECT_EQ(j.lines.size(), c.lines);
            EXPECT_EQ(j.lastLineDropped, c.cut);
        }
    }
}

TEST(Journal, ExtremesOfTheReadingsInEitherDecimalSign) {
    EXPECT_FALSE(ExtremesOfLines({kHeader}).has_value());
    const auto e = ExtremesOfLines({kHeader, u8("t\t1\t10:00:01\t\t 618,250\t22,9"),
                                    u8("t\t2\t10:00:02\t\t 1234.5\t22.9"),
                                    u8("t\t3\t10:00:03\t\t-12,000\t22,9"), u8("t\t4\tgarbled")});
    ASSERT_TRUE(e.has_value());
    EXPECT_DOUBLE_EQ(e->first, 1234.5);
    EXPECT_DOUBLE_EQ(e->second, -12);
}

} // namespace
