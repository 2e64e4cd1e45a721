/*
 * Checks the conversion between Qt strings and single-byte Windows-1252 text: both ways for French
 * and unit characters and for all 256 bytes, question marks for what has no byte, and the choice
 * of encoding when a file's bytes are read.
 */
#include "util/cp1252.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace quovalis;

namespace {

TEST(Cp1252, FrenchAndUnitCharactersRoundTrip) {
    const QString text = QString::fromUtf8("é è ç µ ° €");
    const QByteArray bytes = cp1252::encode(text);
    EXPECT_EQ(bytes, QByteArray("\xE9 \xE8 \xE7 \xB5 \xB0 \x80"));
    EXPECT_EQ(cp1252::decode(bytes), text);
}

TEST(Cp1252, ConductiviteBytes) {
    EXPECT_EQ(cp1252::encode(QString::fromUtf8("conductivité")), QByteArray("conductivit\xE9"));
}

TEST(Cp1252, EveryByteRoundTrips) {
    QByteArray all;
    // Bytes that Windows-1252 leaves undefined, such as 0x81, are included, so they too must
    // decode to a character that encodes back.
    for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
    const QString decoded = cp1252::decode(all);
    ASSERT_EQ(decoded.size(), 256);
    EXPECT_EQ(cp1252::encode(decoded), all);
    EXPECT_EQ(decoded.at(0x80), QChar(0x20AC));
    EXPECT_EQ(decoded.at(0x9F), QChar(0x0178));
    EXPECT_EQ(decoded.at(0xE6), QChar(0x00E6)); // the meter's micro sign arrives as "æ"
}

TEST(Cp1252, CharactersOutsideBecomeQuestionMarks) {
    // The emoji is two QChars in the string but gives one question mark, so a surrogate pair
    // counts as one character.
    EXPECT_EQ(cp1252::encode(QString::fromUtf8("Ω→x😀")), QByteArray("??x?"));
    EXPECT_EQ(cp1252::toByte(QChar(0x2122)), 0x99);
    EXPECT_EQ(cp1252::toByte(QChar(0x03A9)), -1);
}

// Which encoding a file from elsewhere is read in.
TEST(Cp1252, TextFilesInEitherEncoding) {
    // The marked literal is split before "Cond" because C is a hex digit and would be read as part
    // of \xBF.
    const struct {
        QByteArray bytes;
        const char* text;
    } cases[] = {
        {"conductivit\xE9 [\xB5S/cm]", "conductivité [µS/cm]"},       // Windows-1252
        {"conductivit\xC3\xA9 [\xC2\xB5S/cm]", "conductivité [µS/cm]"}, // UTF-8
        {"\xEF\xBB\xBF" "Cond", "Cond"},                                    // UTF-8 with its mark
        {"Cond;1.5", "Cond;1.5"},                                           // ASCII: either
        {"\xC3\xA9t\xE9", "Ã©té"}, // not valid UTF-8 as a whole: Windows-1252
    };
    for (const auto& c : cases)
        EXPECT_EQ(cp1252::decodeText(c.bytes), QString::fromUtf8(c.text)) << c.text;
}

} // namespace
