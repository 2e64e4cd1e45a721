/*
 * Reads and writes the salt settings as "key=value" lines. Reading starts from default settings
 * and handles each line on its own: a faulty one adds a message to the problems and leaves its
 * setting alone, so the caller gets both whatever was readable and the list of faults. Writing
 * puts out the three main values every time and the others only when they are set or differ from
 * the default, which is what reading assumes for an absent line. Both sides use the same key
 * constants.
 */
#include "config/salt_settings_file.h"

#include "config/config_paths.h"
#include "util/atomic_file.h"
#include "util/cp1252.h"
#include "util/errors.h"
#include "util/file_read.h"
#include "util/numformat.h"
#include "util/numparse.h"

#include <QFile>

#include <cmath>

namespace quovalis {
namespace {

// These are the names in the files themselves: with one changed, lines written before would be
// reported as "nom inconnu".
const QString MassKey = QStringLiteral("masse_g");
const QString CfKey = QStringLiteral("cf");
const QString UncertaintyKey = QStringLiteral("incertitude_cf_pct");
// Written only when set, so that a file of the three values above stays as it was.
const QString OriginKey = QStringLiteral("cf_origine");
const QString RawKey = QStringLiteral("conductivite_brute");
const QString CoefficientKey = QStringLiteral("coef_temperature_pct");
const QString MassUncertaintyKey = QStringLiteral("incertitude_masse_pct");
const QString StationKey = QStringLiteral("station");
const QString OperatorKey = QStringLiteral("operateur");
const QString NoteKey = QStringLiteral("note");
const QString Cf2Key = QStringLiteral("cf_sonde2");
const QString Uncertainty2Key = QStringLiteral("incertitude_cf_sonde2_pct");
const QString Origin2Key = QStringLiteral("cf_sonde2_origine");

// One line of text: what would break the file's lines is made a space.
QString oneLine(const QString& text) {
    // A line break in a note would start a new line on reading, probably without an equals sign.
    // "a\nb" is therefore written as "a b".
    QString t = text;
    for (QChar& c : t)
        if (c.unicode() < 32) c = QLatin1Char(' ');
    return t.trimmed();
}

QString fileNumber(double v) {
    // Uses a decimal point whatever the PC's settings. Fifteen digits keep a typed decimal as it
    // was: 0.1 stays "0.1", where 17 digits would give 0.10000000000000001.
    return QString::number(v, 'g', 15);
}

} // namespace

std::optional<double> ParseSaltNumber(const QString& text) {
    return ParseDecimal(text);
}

QString SaltNumberText(double value) {
    // Follows the decimal sign of the PC and keeps 10 digits, unlike fileNumber, which writes the
    // file.
    return QString::number(value, 'g', 10).replace(QLatin1Char('.'), PcDecimalSign());
}

bool IsDefault(const SaltSettings& settings) {
    return settings == SaltSettings{};
}

SaltSettingsRead ReadSaltSettings(const QString& path) {
    SaltSettingsRead r;
    const FileBytes read = ReadRegularFile(path, 64 * 1024);
    // A missing file is no problem: the defaults are returned with an empty list. This test comes
    // before the one for errors so that absence is not reported as unreadable.
    if (read.missing) return r;
    if (read.error) {
        r.problems << QStringLiteral("illisible (") + *read.error + QLatin1Char(')');
        return r;
    }
    const QByteArray& bytes = read.bytes;
    const QStringList lines = cp1252::decode(bytes).split(QLatin1Char('\n'));
    // Whether the mass, the CF and its uncertainty had a line, in that order, even a faulty one.
    bool seen[3] = {false, false, false};
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.trimmed().isEmpty()) continue;
        // The line is quoted in messages, so it is cut to 40 characters and its control characters
        // are shown as question marks.
        QString shown = line.left(40);
        for (QChar& c : shown)
            if (c.unicode() < 32) c = QLatin1Char('?');
        const QString where = QStringLiteral("ligne ") + QString::number(i + 1) +
                              QStringLiteral(" <") + shown + QStringLiteral("> : ");
        // The first equals sign separates key and value, so later ones belong to the value:
        // "note=a=b" gives the note "a=b".
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) {
            r.problems << where + QStringLiteral("pas de signe =");
            continue;
        }
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        // Tried for every line, text values included; only the branches for numbers look at the
        // result.
        const std::optional<double> v = ParseSaltNumber(value);
        if (key == OriginKey) {
            r.settings.cfOrigin = value;
        } else if (key == Origin2Key) {
            r.settings.cf2Origin = value;
        } else if (key == Cf2Key) {
            // Written as !(v > 0) so that zero, negative values and NaN are all refused. If a key
            // is repeated, the last valid value stands.
            if (!v || !(*v > 0))
                r.problems << where + QStringLiteral("CF de la sonde 2 illisible ou pas positif");
            else
                r.settings.cf2 = *v;
        } else if (key == Uncertainty2Key) {
            if (!v || *v < 0 || *v > 100)
                r.problems << where +
                                  QStringLiteral("incertitude illisible ou hors de 0 \u00E0 100");
            else
                r.settings.cf2UncertaintyPercent = *v;
        } else if (key == StationKey) {
            r.settings.station = value;
        } else if (key == OperatorKey) {
            r.settings.operatorName = value;
        } else if (key == NoteKey) {
            r.settings.note = value;
        } else if (key == RawKey) {
            if (value != QStringLiteral("0") && value != QStringLiteral("1"))
                r.problems << where + QStringLiteral("0 ou 1 attendu");
            else
                r.settings.rawConductivity = value == QStringLiteral("1");
        } else if (key == CoefficientKey) {
            if (!v || *v < 0 || *v > 10)
                r.problems << where + QStringLiteral(
                                          "coefficient illisible ou hors de 0 \u00E0 10 %/\u00B0C");
            else
                r.settings.temperatureCoefficient = *v;
        } else if (key == MassUncertaintyKey) {
            if (!v || *v < 0 || *v > 100)
                r.problems << where +
                                  QStringLiteral("incertitude illisible ou hors de 0 \u00E0 100");
            else
                r.settings.massUncertaintyPercent = *v;
        } else if (key == MassKey) {
            seen[0] = true;
            // An empty mass is valid and means that none is set; WriteSaltSettings writes
            // "masse_g=" in that case. An empty CF, by contrast, is reported.
            if (value.isEmpty()) continue;
            if (!v || !(*v > 0))
                r.problems << where + QStringLiteral("masse illisible ou pas positive");
            else
                r.settings.massGrams = *v;
        } else if (key == CfKey) {
            seen[1] = true;
            if (!v || !(*v > 0))
                r.problems << where + QStringLiteral("CF illisible ou pas positif");
            else
                r.settings.cf = *v;
        } else if (key == UncertaintyKey) {
            seen[2] = true;
            if (!v || *v < 0 || *v > 100)
                r.problems << where +
                                  QStringLiteral("incertitude illisible ou hors de 0 \u00E0 100");
            else
                r.settings.cfUncertaintyPercent = *v;
        } else {
            r.problems << where + QStringLiteral("nom inconnu");
        }
    }
    // A file with none of the three main keys and no other problem gets this message, even if it
    // holds optional lines such as the station; those settings are still returned.
    if (!seen[0] && !seen[1] && !seen[2] && r.problems.isEmpty())
        r.problems << QStringLiteral("aucune valeur");
    return r;
}

void WriteSaltSettings(const QString& path, const SaltSettings& s) {
    // Throws before anything is written, so a refused path leaves the file as it is.
    if (const auto refused = LinkLeadsOutside(path)) throw FileError(*refused);
    QStringList lines{MassKey + QLatin1Char('=') +
                          (s.massGrams ? fileNumber(*s.massGrams) : QString()),
                      CfKey + QLatin1Char('=') + fileNumber(s.cf),
                      UncertaintyKey + QLatin1Char('=') + fileNumber(s.cfUncertaintyPercent)};
    // Default settings to compare with: a value equal to its default needs no line, since
    // ReadSaltSettings starts from the same defaults.
    const SaltSettings d;
    if (!oneLine(s.cfOrigin).isEmpty()) lines << OriginKey + QLatin1Char('=') + oneLine(s.cfOrigin);
    if (s.rawConductivity != d.rawConductivity) lines << RawKey + QStringLiteral("=1");
    if (s.temperatureCoefficient != d.temperatureCoefficient)
        lines << CoefficientKey + QLatin1Char('=') + fileNumber(s.temperatureCoefficient);
    if (s.massUncertaintyPercent != d.massUncertaintyPercent)
        lines << MassUncertaintyKey + QLatin1Char('=') + fileNumber(s.massUncertaintyPercent);
    // Tests whether a value is present, not what it is, so an uncertainty of 0 for the second
    // probe is written and read back as set.
    if (s.cf2) lines << Cf2Key + QLatin1Char('=') + fileNumber(*s.cf2);
    if (s.cf2UncertaintyPercent)
        lines << Uncertainty2Key + QLatin1Char('=') + fileNumber(*s.cf2UncertaintyPercent);
    if (!oneLine(s.cf2Origin).isEmpty())
        lines << Origin2Key + QLatin1Char('=') + oneLine(s.cf2Origin);
    // Text that is blank once cleaned gets no line and reads back as the default.
    for (const auto& [key, value] :
         {std::pair{StationKey, s.station}, std::pair{OperatorKey, s.operatorName},
          std::pair{NoteKey, s.note}})
        if (!oneLine(value).isEmpty()) lines << key + QLatin1Char('=') + oneLine(value);
    // Windows-1252 lines ending in CR LF, as every file of the program.
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    WriteFileAtomically(path, cp1252::encode(text));
}

} // namespace quovalis
