// The files of a gauging's record read back: a calibration series (the window's own file or a
// table), the salt settings, and the season's table a sheet adds its line to.
#include "config/salt_settings_file.h"
#include "output/season_table.h"
#include "processing/calibration.h"
#include "util/cp1252.h"
#include "util/errors.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>

using namespace quovalis;

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    // A series read is fitted or refused with a reason; a fit is a finite positive CF, and the
    // file it is written to reads back to the same steps.
    const CalibrationRead read = ReadCalibrationText(cp1252::decodeText(bytes),
                                                     size % 3 ? std::optional(10.0) : std::nullopt,
                                                     size % 5 ? std::optional(20.0) : std::nullopt);
    if (read.error.isEmpty()) {
        const CalibrationFit fit = FitCalibration(read.series);
        if (fit.error.isEmpty()) {
            if (!(fit.cf > 0) || !std::isfinite(fit.cf) ||
                fit.points.size() != read.series.steps.size())
                __builtin_trap();
            const CalibrationRead again =
                ReadCalibrationText(CalibrationFileLines(read.series, fit, 46372.5,
                                                         QLatin1Char(','), QStringLiteral("s"))
                                        .join(QLatin1Char('\n')),
                                    std::nullopt, std::nullopt);
            if (!again.error.isEmpty() || again.series.steps.size() != read.series.steps.size())
                __builtin_trap();
        }
    }

    // The salt settings: whatever a file holds, once written they read back to themselves.
    const QString salt = dir.filePath(QStringLiteral("Quovalis.sel"));
    writeFile(salt, bytes);
    const SaltSettings once = ReadSaltSettings(salt).settings;
    WriteSaltSettings(salt, once);
    const SaltSettingsRead twice = ReadSaltSettings(salt);
    if (!twice.problems.isEmpty() || !(twice.settings == once)) {
        // A text value loses what a line cannot hold, once.
        WriteSaltSettings(salt, twice.settings);
        if (!(ReadSaltSettings(salt).settings == twice.settings)) __builtin_trap();
    }

    // A table: refused when it is not one, else a line of a file it holds replaced in place.
    const QString table = dir.filePath(QStringLiteral("jaugeages.csv"));
    writeFile(table, bytes);
    try {
        UpdateSeasonTable(table, {QStringLiteral(";;;;f.txt;1;2;3;4;5;6;7;8;9;")});
        QFile f(table);
        f.open(QIODevice::ReadOnly);
        const QStringList lines =
            cp1252::decode(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        if (lines.isEmpty() || lines.count(QStringLiteral(";;;;f.txt;1;2;3;4;5;6;7;8;9;")) != 1)
            __builtin_trap();
        // Two probes' line: its columns join a header of the table's own, once.
        const QString two = QStringLiteral(";;;;g.txt;1;2;3;4;5;6;7;8;9;;1;2;3;m");
        UpdateSeasonTable(table, {two});
        QFile g(table);
        g.open(QIODevice::ReadOnly);
        const QStringList after =
            cp1252::decode(g.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        if (after.count(two) != 1 || after.size() < lines.size() ||
            (lines[0] == SeasonTableHeader() &&
             after[0] != SeasonTableHeader() + TwoProbeColumns()))
            __builtin_trap();
    } catch (const FileError&) {
    }
    return 0;
}
