/*
 * Reads one calibration series, fits its line and prints the CF with its uncertainty, r2 and the
 * steps that lie off the line, as tab-separated text. The arguments are checked first and a
 * mistake in them returns 2; a file that cannot be read, understood or fitted returns 1. Each
 * stage hands its result to the next only when its error is empty.
 */
#include "app/calibrate_command.h"

#include "processing/calibration.h"
#include "util/cp1252.h"
#include "util/file_names.h"
#include "util/file_read.h"
#include "util/numparse.h"

#include <optional>

namespace quovalis {

const char* const CalibrateUsage =
    "  --calibrate FILE [--bucket LITRES --solution G_PER_L] [--probe 1|2]\n"
    "                   CF from a calibration series: FILE is a _etalonnage.txt written by the\n"
    "                   calibration window, or a table (comma, semicolon or tab) of the added\n"
    "                   volume of solution in mL (cumulative, 0 first) and the conductivity in\n"
    "                   uS/cm, one step a row, whose bucket (L of stream water) and solution\n"
    "                   (g/L) are given. Prints CF, its uncertainty and r2, and each step off\n"
    "                   the line; exit code 1 for a series it cannot use. --probe 2: the\n"
    "                   second probe's series, its CF named as --cf2 takes it.\n";

int RunCalibrateCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
    const auto usage = [&](const QString& why) {
        err << "Quovalis --calibrate : " << why << "\n";
        return 2;
    };
    QString file;
    // Empty until given, so that the reader of the series can tell a missing value from a number.
    std::optional<double> bucket, solution;
    int probe = 1;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (!a.startsWith(QStringLiteral("--"))) {
            if (!file.isEmpty()) return usage(QStringLiteral("un seul fichier"));
            file = a;
            continue;
        }
        if (i + 1 >= args.size()) return usage(a + QStringLiteral(" sans valeur"));
        const QString v = args[++i];
        // Parsed before the option is known; an empty result matters only to the two options that
        // need a number.
        const auto x = ParseDecimal(v);
        if (a == QStringLiteral("--probe")) {
            // Compared as text, so "01" or "1.0" is refused and toInt() below cannot fail.
            if (v != QStringLiteral("1") && v != QStringLiteral("2"))
                return usage(QStringLiteral("--probe <") + v +
                             QStringLiteral("> : 1 ou 2 attendu"));
            probe = v.toInt();
        } else if (a == QStringLiteral("--bucket") || a == QStringLiteral("--solution")) {
            // 0 is refused as well as a negative number. The assignment below then picks one of
            // the two optionals by the option's name.
            if (!x || !(*x > 0))
                return usage(a + QStringLiteral(" <") + v +
                             QStringLiteral("> : un nombre positif attendu"));
            (a == QStringLiteral("--bucket") ? bucket : solution) = *x;
        } else {
            return usage(QStringLiteral("option inconnue ") + a);
        }
    }
    if (file.isEmpty()) return usage(QStringLiteral("aucun fichier"));
    // Defined after the usage checks because its message begins with the file's name; from here on
    // a failure returns 1, not 2.
    const auto fail = [&](const QString& why) {
        err << ShownName(file) << " : " << why << "\n";
        return 1;
    };
    const FileBytes read = ReadRegularFile(file, 4 * 1024 * 1024);
    if (read.error) return fail(*read.error);
    const CalibrationRead series =
        ReadCalibrationText(cp1252::decodeText(read.bytes), bucket, solution);
    if (!series.error.isEmpty()) return fail(series.error);
    const CalibrationFit fit = FitCalibration(series.series);
    if (!fit.error.isEmpty()) return fail(fit.error);
    // Probe 2's named as --cf2 takes it.
    const QString cf = probe == 2 ? QStringLiteral("CF sonde 2") : QStringLiteral("CF");
    out << cf << "\t" << QString::number(fit.cf, 'f', 4) << "\n";
    out << "incertitude " << cf << " [%]\t" << QString::number(fit.cfUncertaintyPercent, 'f', 2)
        << "\n";
    out << "r2\t" << QString::number(fit.r2, 'f', 5) << "\n";
    // Points and steps are read with the same index. Step 0 is the bucket's water before any
    // solution, so index 1 is "ajout 1". A step off the line is reported without changing the exit
    // code.
    for (std::size_t i = 0; i < fit.points.size(); ++i)
        if (fit.points[i].offLine)
            out << "hors de la droite\t"
                << (i == 0 ? QStringLiteral("eau du seau") : QStringLiteral("ajout %1").arg(i))
                << " : " << QString::number(series.series.steps[i].addedMl, 'g', 6) << " mL, "
                << QString::number(series.series.steps[i].conductivity, 'g', 6) << " \u00B5S/cm\n";
    out.flush();
    return 0;
}

} // namespace quovalis
