#include "util/file_names.h"
#include "util/file_read.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace quovalis;

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// What stands where a file is expected: only a regular file within the bound is read, and
// nothing here may block or fill the memory.
TEST(ReadRegularFile, OnlyARegularFileWithinTheBoundIsRead) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plain = dir.filePath(u8("a.txt"));
    {
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("12345");
    }
    const QString fifo = dir.filePath(u8("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = dir.filePath(u8("lien"));
    ASSERT_TRUE(QFile::link(plain, link));
    const QString dangling = dir.filePath(u8("perdu"));
    ASSERT_TRUE(QFile::link(dir.filePath(u8("rien")), dangling));
    const struct {
        const char* what;
        QString path;
        qint64 bound;
        QByteArray bytes;
        const char* error; // a part of the reason, or nothing when read
        bool missing;
    } cases[] = {
        {"plain", plain, 100, "12345", nullptr, false},
        {"at the bound", plain, 5, "12345", nullptr, false},
        {"through a link", link, 100, "12345", nullptr, false},
        {"beyond the bound", plain, 4, {}, "fichier trop gros (5 octets, au plus 4)", false},
        {"fifo", fifo, 100, {}, "ce n'est pas un fichier ordinaire", false},
        {"device", u8("/dev/zero"), 100, {}, "ce n'est pas un fichier ordinaire", false},
        {"folder", dir.path(), 100, {}, "", false},
        {"missing", dir.filePath(u8("non")), 100, {}, "", true},
        {"dangling link", dangling, 100, {}, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FileBytes r = ReadRegularFile(c.path, c.bound);
        EXPECT_EQ(r.bytes, c.bytes);
        EXPECT_EQ(r.missing, c.missing);
        if (!c.error) {
            EXPECT_FALSE(r.error);
            continue;
        }
        ASSERT_TRUE(r.error);
        EXPECT_TRUE(r.error->contains(u8(c.error))) << r.error->toStdString();
    }
}

// Names as bytes: whatever the bytes, the name opens the same file again, and shows the
// invalid ones as Windows-1252.
TEST(FileNames, EveryNameComesBackByteForByte) {
    const struct {
        QByteArray bytes;
        const char* shown;
    } cases[] = {
        {"mesure \xC2\xB5S.txt", "mesure µS.txt"},       // UTF-8
        {"mesure \xB5S.txt", "mesure µS.txt"},            // Windows-1252
        {"a\xC0\xAF" "b", "aÀ¯b"},                         // an overlong "/"
        {"\xED\xA0\x80", "í\u00A0€"},                    // an encoded surrogate
        {"fin \xE2\x82", "fin â‚"},                       // a sequence cut short
        {"\xF0\x9F\x98\x80.txt", "😀.txt"},              // four bytes
        {"\xF3\xB0\x82\x80\xB5", "\U000F0080µ"},           // a pair whose second half looks kept
    };
    for (const auto& c : cases) {
        const QString name = NameFromBytes(c.bytes);
        EXPECT_EQ(BytesOfName(name), c.bytes) << c.shown;
        EXPECT_EQ(ShownName(name), u8(c.shown));
    }
}

} // namespace
