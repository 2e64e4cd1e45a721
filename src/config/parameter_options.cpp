/*
 * Maps numbered lines of the parameter file to the typed options and back. Reading and writing
 * share the same numbering, so a change to one side must be made on the other. Reading fills the
 * options in place, line by line, while writing gives pairs of line number and text in the form
 * ParameterFile::WriteParameterLines takes.
 */
#include "config/parameter_options.h"

#include "config/parameter_file.h"
#include "util/numparse.h"
#include "util/textfields.h"

namespace quovalis {
namespace {

QString lineOr(const QStringList& lines, int n, const QString& defaultText) {
    // value() gives an empty string past the end of the list, so a short list also ends in the
    // default.
    const QString line = lines.value(n - 1);
    return line.isEmpty() ? defaultText : line;
}

} // namespace

Colour ReadStoredColour(Colour defaultColour, const QString& line) {
    if (CountChar(QLatin1Char(','), line) != 2) return defaultColour;
    const int r = ExtractIntField(line, 1, QLatin1Char(','), 0);
    const int g = ExtractIntField(line, 2, QLatin1Char(','), 0);
    const int b = ExtractIntField(line, 3, QLatin1Char(','), 0);
    // "0,0,0" becomes 222,222,222, whereas "0,0,1" is kept as it is.
    if (r + g + b == 0) return Rgb(222, 222, 222);
    return Rgb(r, g, b);
}

void ReadOptionLines(const QStringList& lines, Options& o, Colour buttonFace) {
    const auto line = [&lines](int n) { return lines.value(n - 1); };
    // A faulty number names its line: in a file of thirty bare values the text alone says
    // nothing.
    const auto integer = [&line](int n) {
        try {
            return TextToInteger(line(n));
        } catch (const NumberConversionError& e) {
            throw NumberConversionError(QStringLiteral("ligne %1 : ").arg(n) + e.message());
        }
    };
    o.demo = TextIsTrue(line(2));
    o.mouseMode = static_cast<MouseMode>(integer(3));
    o.windowColour = ReadStoredColour(buttonFace, line(4));
    o.plotBackground = ReadStoredColour(Rgb(255, 255, 255), line(5));
    o.demoFast = TextIsTrue(line(6));
    o.decimalSign = integer(7);
    o.autoSave = TextIsTrue(line(8));
    o.autoSaveMinutes = line(9);
    o.timeoutText = line(10);
    // Any integer other than 1 selects reading character by character.
    o.readMode = integer(11) == 1 ? ReadMode::LineAndCsv : ReadMode::CharByChar;
    // The defaults from here on serve for empty lines of the file and differ from the initial
    // values in Options: the name is "vorel-1" here, "Forage1" there.
    o.measurementName = lineOr(lines, 12, QStringLiteral("vorel-1"));
    o.fullWidth = TextIsTrue(lineOr(lines, 13, QStringLiteral("false")));
    o.dtr = TextIsTrue(line(14));
    o.rts = TextIsTrue(line(15));
    o.readWithoutProcessing = TextIsTrue(line(16));
    o.editor = line(17);
    o.contrastMode = 0;
    // An empty line means true here, unlike the plain flags above, where it means false.
    o.saveWithoutConfirmation = TextIsTrue(lineOr(lines, 19, QStringLiteral("true")));
    o.decimalsText = lineOr(lines, 20, QStringLiteral("4"));
    o.startText = lineOr(lines, 21, QStringLiteral("sel vers\u00E9 !"));
    o.areaFactorText = lineOr(lines, 22, QStringLiteral("1.0001"));
}

QList<std::pair<int, QString>> OptionLines(const Options& o) {
    QList<std::pair<int, QString>> lines{
        {2, BoolText(o.demo)},
        {3, QString::number(static_cast<int>(o.mouseMode))},
    };
    if (o.contrastMode == 0) {
        lines.push_back({4, ColourText(o.windowColour)});
        lines.push_back({5, ColourText(o.plotBackground)});
    }
    lines += QList<std::pair<int, QString>>{
        {6, BoolText(o.demoFast)},
        {7, QString::number(o.decimalSign)},
        {8, BoolText(o.autoSave)},
        {9, o.autoSaveMinutes},
        {10, o.timeoutText},
        {11, QString::number(static_cast<int>(o.readMode))},
        {12, o.measurementName},
        {13, BoolText(o.fullWidth)},
        {14, BoolText(o.dtr)},
        {15, BoolText(o.rts)},
        {16, BoolText(o.readWithoutProcessing)},
        {17, o.editor},
        {18, QString::number(o.contrastMode)},
        {19, BoolText(o.saveWithoutConfirmation)},
        {20, o.decimalsText},
        {21, o.startText},
        {22, o.areaFactorText},
    };
    return lines;
}

} // namespace quovalis
