#include "decimal_sign.h"
#include "fixture_path.h"
#include "output/measurement_file.h"
#include "util/errors.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quovalis;

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

TEST(MeasurementFile, HeaderKeepsTheNameAsTyped) {
    EXPECT_EQ(MeasurementHeader(u8("Forage/1"), u8("DEMO"), u8("conductivité"), u8("µ"), u8("S/cm"), u8("température")),
              u8("Forage/1-heure-DEMO\tn\theure\theure-traçage\tconductivité[µS/cm]\ttempérature"));
}

TEST(MeasurementFile, DataLinesHaveSixFieldsAndTheFileSign) {
    DecimalSignScope sign{QLatin1Char(',')};
    const QString before = MeasurementLine(7, u8("14:05:09"), QString(), u8(" 623,500"), u8("22,9"),
                                           u8("26.09.2009 04:19:39"), false, FileDecimalSign::Point);
    EXPECT_EQ(before, u8("26.09.2009 04:19:39\t7\t14:05:09\t\t 623.500\t22.9"));
    EXPECT_EQ(before.split(QLatin1Char('\t')).size(), 6);
    const QString after = MeasurementLine(8, u8("14:05:10"), u8("00:00:01"), u8(" 623.500"), u8("22.9"),
                                          u8("26.09.2009 04:19:39"), false, FileDecimalSign::Comma);
    EXPECT_EQ(after, u8("26.09.2009 04:19:39\t8\t14:05:10\t00:00:01\t 623,500\t22,9"));
}

TEST(MeasurementFile, DemoLinesCarryTheReadingNumberAsTime) {
    EXPECT_EQ(MeasurementLine(65, u8("t"), QString(), u8("1"), u8("2"), u8("ignored"), true, FileDecimalSign::Comma)
                  .section(QLatin1Char('\t'), 0, 0),
              u8("01.06.2024 00:01:05"));
    EXPECT_EQ(MeasurementLine(86400 + 61, u8("t"), QString(), u8("1"), u8("2"), QString(), true, FileDecimalSign::Comma)
                  .section(QLatin1Char('\t'), 0, 0),
              u8("01.06.2024 00:01:01"));
}

TEST(MeasurementFile, BytesAreWindows1252WithCrLf) {
    EXPECT_EQ(MeasurementFileBytes({u8("a\tç"), u8("µ")}), QByteArray("a\t\xE7\r\n\xB5\r\n"));
    EXPECT_EQ(MeasurementText({u8("a"), u8("b")}), u8("a\r\nb\r\n"));
}

TEST(MeasurementFile, NamePieces) {
    EXPECT_EQ(SaveStamp(QDateTime(QDate(2024, 6, 1), QTime(14, 5, 9))), u8("2024-06-01 14H05'09"));
    EXPECT_EQ(FileNameSafe(u8("Forage/1\t;x")), u8("Forage-1-;x"));
    EXPECT_EQ(MeasurementFileName(u8("Forage1"), 150, 711), u8("Forage1 150_enreg_711µS.txt"));
    DecimalSignScope sign{QLatin1Char(',')};
    EXPECT_EQ(Amplitude(1234.5, 523.4), 711);
    EXPECT_EQ(Amplitude(std::nullopt, 523.4), 0); // nothing shown yet
    EXPECT_EQ(Amplitude(1234.5, std::nullopt), 0);
    EXPECT_EQ(Amplitude(2.5, 2.0), 0); // half to even
    EXPECT_EQ(Amplitude(3.5, 2.0), 2);
}

TEST(MeasurementFile, FolderAndWriteFailuresAreReported) {
    QTemporaryDir dir;
    const QString deep = dir.filePath(u8("a/b"));
    try {
        EnsureFolder(deep);
        FAIL() << "created two levels";
    } catch (const FileError& e) {
        EXPECT_EQ(e.message(), u8("Impossible de créer <") + deep + u8(">"));
    }
    EnsureFolder(dir.filePath(u8("a")));
    EXPECT_TRUE(QDir(dir.filePath(u8("a"))).exists());
    EnsureFolder(dir.filePath(u8("a"))); // exists: nothing to do

    const QString path = dir.filePath(u8("a/x µS.txt"));
    WriteMeasurementFile(path, {u8("h"), u8("1")});
    EXPECT_EQ(ReadBytes(path), QByteArray("h\r\n1\r\n"));
    const QString blocked = dir.filePath(u8("missing/y.txt"));
    try {
        WriteMeasurementFile(blocked, {u8("h")});
        FAIL() << "wrote into a missing folder";
    } catch (const FileError& e) {
        EXPECT_TRUE(e.message().startsWith(u8("Impossible d'écrire <") + blocked + u8("> : "))) << e.message().toStdString();
    }
}

} // namespace

#include "file_size_limit.h"

namespace {

// A full disk, imitated by a file-size limit: the write fails, leaves nothing behind, and
// the same lines are written whole once there is room again.
TEST(MeasurementFile, FullDiskLeavesNoHalfFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u8("mesure 200_enreg_0µS.txt"));
    QStringList lines{u8("header")};
    for (int i = 1; i <= 200; ++i) lines << QStringLiteral("01.06.2024 00:00:%1\t%1\t10:00:00\t\t 600,000\t22,9").arg(i);

    bool failed = false;
    {
        SKIP_WITHOUT_FILE_SIZE_LIMIT();
        FileSizeLimit limit(1024);
        ASSERT_TRUE(limit.active());
        try {
            WriteMeasurementFile(path, lines);
        } catch (const FileError& e) {
            failed = true;
            EXPECT_TRUE(e.message().startsWith(u8("Impossible d'écrire <") + path)) << e.message().toStdString();
        }
    }
    EXPECT_TRUE(failed);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    WriteMeasurementFile(path, lines);
    EXPECT_EQ(ReadBytes(path), MeasurementFileBytes(lines));
}

} // namespace
