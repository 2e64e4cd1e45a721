// The parameter file reader and its conversion to options on arbitrary file contents.
#include "config/parameter_file.h"
#include "config/parameter_options.h"
#include "util/numparse.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

using namespace quovalis;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quovalis.prm"));
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    ParameterFile p(path);
    for (int n = 0; n <= 31; ++n) {
        const QString line = p.ReadParameterLineOr(n, QStringLiteral("x"));
        TextIsTrue(line);
        try {
            TextToInteger(line);
        } catch (const NumberConversionError&) {
        }
    }
    // Options read from any file, once written, read back to themselves. (Once: a stored black
    // reads as light grey, so the first writing may still change a colour.)
    const auto linesOf = [](const Options& o) {
        QStringList lines(ParameterFile::LineCount);
        for (const auto& [n, text] : OptionLines(o)) lines[n - 1] = text;
        return lines;
    };
    try {
        Options o;
        ReadOptionLines(p.ReadAllLines(), o, 0);
        Options once;
        ReadOptionLines(linesOf(o), once, 0);
        Options twice;
        ReadOptionLines(linesOf(once), twice, 0);
        if (linesOf(twice) != linesOf(once)) __builtin_trap();
    } catch (const NumberConversionError&) {
    }
    p.WriteParameterLine(static_cast<int>(size % 30) + 1, QStringLiteral("v"));
    if (p.ReadParameterLine(static_cast<int>(size % 30) + 1) != QStringLiteral("v")) __builtin_trap();
    return 0;
}
