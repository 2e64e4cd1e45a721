#include "output/measurement_file.h"

#include "output/result_sheet.h"
#include "util/cp1252.h"
#include "util/datetime.h"
#include "util/errors.h"
#include "util/file_read.h"
#include "util/numformat.h"
#include "util/numparse.h"
#include "util/textfields.h"

#include <QDir>
#include <QFileInfo>

namespace quovalis {

QString MeasurementHeader(const QString& prefix, const QString& instrument, const QString& name1,
                          const QString& initialPrefix, const QString& unit1, const QString& name2) {
    return QStringList{prefix + QStringLiteral("-heure-") + instrument, QStringLiteral("n"), QStringLiteral("heure"),
                       QStringLiteral("heure-tra\u00E7age"),
                       name1 + QLatin1Char('[') + initialPrefix + unit1 + QLatin1Char(']'), name2}
        .join(QLatin1Char('\t'));
}

QString MeasurementLine(int n, const QString& pcTime, const QString& elapsed, const QString& value1,
                        const QString& value2, const QString& readingTime, bool demo, FileDecimalSign sign) {
    const QString timeField =
        demo ? QStringLiteral("01.06.2024 ") + TimeText(static_cast<double>(n) * OneSecond) : readingTime;
    QString rest = QStringList{QString::number(n), pcTime, elapsed, value1, value2}.join(QLatin1Char('\t'));
    if (sign == FileDecimalSign::Comma) rest.replace(QLatin1Char('.'), QLatin1Char(','));
    else rest.replace(QLatin1Char(','), QLatin1Char('.'));
    return timeField + QLatin1Char('\t') + rest;
}

QString MeasurementText(const QStringList& lines) {
    QString text;
    for (const QString& line : lines) text += line + QStringLiteral("\r\n");
    return text;
}

QByteArray MeasurementFileBytes(const QStringList& lines) { return cp1252::encode(MeasurementText(lines)); }

QString MeasurementFileBase(const QString& measurementName, bool demo) {
    return demo ? QStringLiteral("demo") : FileNameSafe(TrimRight(measurementName));
}

QString StampedFileBase(const QString& base, bool dateInName, const QDateTime& now) {
    if (!dateInName) return base;
    return base.isEmpty() ? SaveStamp(now) : SaveStamp(now) + QLatin1Char(' ') + base;
}

QString SaveStamp(const QDateTime& when) { return when.toString(QStringLiteral("yyyy-MM-dd HH'H'mm''ss")); }

QString FileNameSafe(const QString& name) {
    QString safe = name;
    for (QChar& c : safe)
        if (c == QLatin1Char('/') || c.unicode() < 32 || c.unicode() == 127) c = QLatin1Char('-');
    return safe;
}

long long Amplitude(std::optional<double> highest, std::optional<double> lowest) {
    if (!highest || !lowest) return 0;
    return RoundHalfEven(*highest - *lowest);
}

QString MeasurementFileName(const QString& base, int count, long long amplitude) {
    return base + QLatin1Char(' ') + QString::number(count) + QStringLiteral("_enreg_") + QString::number(amplitude) +
           QStringLiteral("\u00B5S.txt");
}

void EnsureFolder(const QString& folder) {
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) return;
    if (folder.isEmpty() || !QDir().mkdir(folder))
        throw FileError(QStringLiteral("Impossible de cr\u00E9er <") + folder + QLatin1Char('>'));
}

QString FreeMeasurementPath(const QString& path) {
    const QFileInfo info(path);
    const QString stem = info.path() + QLatin1Char('/') + info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QString name = path;
    for (int k = 2; PathTaken(name) || PathTaken(ResultSheetName(name)); ++k)
        name = stem + QStringLiteral(" (%1)").arg(k) + suffix;
    return name;
}

void WriteMeasurementFile(const QString& path, const QStringList& lines) {
    WriteFileAtomically(path, MeasurementFileBytes(lines));
}


} // namespace quovalis
