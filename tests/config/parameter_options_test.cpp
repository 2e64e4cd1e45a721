// The parameter file's lines 2 to 22 and the typed options.
#include "config/parameter_options.h"
#include "util/numparse.h"

#include <gtest/gtest.h>

using namespace quovalis;

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

QStringList fileOf(const QList<std::pair<int, QString>>& written) {
    QStringList lines(30);
    for (const auto& [n, text] : written) lines[n - 1] = text;
    return lines;
}

TEST(ParameterOptions, StoredColourLines) {
    EXPECT_EQ(ReadStoredColour(Rgb(1, 2, 3), u8("0,0,0")), Rgb(222, 222, 222));
    EXPECT_EQ(ReadStoredColour(Rgb(1, 2, 3), u8("0,255,0")), Rgb(0, 255, 0));
    EXPECT_EQ(ReadStoredColour(Rgb(1, 2, 3), u8("0,255")), Rgb(1, 2, 3));
    EXPECT_EQ(ReadStoredColour(Rgb(1, 2, 3), QString()), Rgb(1, 2, 3));
    EXPECT_EQ(ReadStoredColour(Rgb(1, 2, 3), u8("a,5,6")), Rgb(0, 5, 6));
}

TEST(ParameterOptions, WrittenOptionsReadBackAsTheyWere) {
    Options o;
    o.demo = false;
    o.mouseMode = MouseMode::Jump;
    o.windowColour = Rgb(1, 2, 3);
    o.plotBackground = Rgb(4, 5, 6);
    o.demoFast = false;
    o.decimalSign = 1;
    o.autoSave = true;
    o.autoSaveMinutes = u8("7");
    o.timeoutText = u8("250");
    o.readMode = ReadMode::CharByChar;
    o.measurementName = u8("Source été");
    o.fullWidth = true;
    o.dtr = true;
    o.rts = true;
    o.readWithoutProcessing = true;
    o.editor = u8("mousepad");
    o.saveWithoutConfirmation = false;
    o.decimalsText = u8("µ=1");
    o.startText = u8("sel versé !");
    o.areaFactorText = u8("0,95");
    const QStringList lines = fileOf(OptionLines(o));
    EXPECT_EQ(lines[1], u8("false"));
    EXPECT_EQ(lines[2], u8("2"));
    EXPECT_EQ(lines[3], u8("1,2,3"));
    EXPECT_EQ(lines[10], u8("0"));
    EXPECT_EQ(lines[17], u8("0"));
    Options back;
    ReadOptionLines(lines, back, Rgb(9, 9, 9));
    const auto same = [](const Options& a, const Options& b) {
        return a.demo == b.demo && a.mouseMode == b.mouseMode && a.windowColour == b.windowColour &&
               a.plotBackground == b.plotBackground && a.demoFast == b.demoFast && a.decimalSign == b.decimalSign &&
               a.autoSave == b.autoSave && a.autoSaveMinutes == b.autoSaveMinutes && a.timeoutText == b.timeoutText &&
               a.readMode == b.readMode && a.measurementName == b.measurementName && a.fullWidth == b.fullWidth &&
               a.dtr == b.dtr && a.rts == b.rts && a.readWithoutProcessing == b.readWithoutProcessing &&
               a.editor == b.editor && a.saveWithoutConfirmation == b.saveWithoutConfirmation &&
               a.decimalsText == b.decimalsText && a.startText == b.startText && a.areaFactorText == b.areaFactorText;
    };
    EXPECT_TRUE(same(o, back));

    // Outside the user's colours (contrast modes 1 and 2) the colour lines are not written.
    o.contrastMode = 2;
    const QStringList dark = fileOf(OptionLines(o));
    EXPECT_TRUE(dark[3].isEmpty());
    EXPECT_TRUE(dark[4].isEmpty());
    EXPECT_EQ(dark[17], u8("2"));
    ReadOptionLines(dark, back, Rgb(9, 9, 9));
    EXPECT_EQ(back.contrastMode, 0);
    EXPECT_EQ(back.windowColour, Rgb(9, 9, 9));
}

TEST(ParameterOptions, EmptyLinesTakeTheirDefaultsAndABadIntegerStopsTheReading) {
    Options o;
    ReadOptionLines(QStringList(30), o, Rgb(9, 9, 9));
    EXPECT_EQ(o.measurementName, u8("vorel-1"));
    EXPECT_FALSE(o.fullWidth);
    EXPECT_TRUE(o.saveWithoutConfirmation);
    EXPECT_EQ(o.decimalsText, u8("4"));
    EXPECT_EQ(o.startText, u8("sel versé !"));
    EXPECT_EQ(o.areaFactorText, u8("1.0001"));
    EXPECT_EQ(o.readMode, ReadMode::CharByChar);
    EXPECT_EQ(o.windowColour, Rgb(9, 9, 9));
    EXPECT_EQ(o.plotBackground, Rgb(255, 255, 255));

    QStringList lines(30);
    lines[1] = u8("false");
    lines[6] = u8("1.5");
    lines[11] = u8("Puits-3");
    Options partial;
    EXPECT_THROW(ReadOptionLines(lines, partial, 0), NumberConversionError);
    EXPECT_FALSE(partial.demo);                               // before the faulty line 7
    EXPECT_EQ(partial.measurementName, u8("Forage1"));        // after it: untouched
}

} // namespace
