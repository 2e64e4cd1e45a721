#include "output/season_table.h"

#include "gauging/texts.h"
#include "gauging/two_probes.h"

#include "util/cp1252.h"
#include "util/csv_row.h"
#include "util/errors.h"
#include "util/file_read.h"
#include "util/numformat.h"

#include <cmath>

namespace quovalis {
namespace {

constexpr int FileField = 4;

// Quoted when it holds the separator, a quote or a line break.
QString field(const QString& text) {
    QString t = text;
    for (QChar& c : t)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
    if (!t.contains(QLatin1Char(';')) && !t.contains(QLatin1Char('"'))) return t;
    return QLatin1Char('"') + t.replace(QStringLiteral("\""), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

QStringList splitLine(const QString& line) {
    return SplitCsvRow(line, QLatin1Char(';'));
}

} // namespace

QString SeasonTableHeader() {
    return QStringLiteral(
        "date;heure;station;op\u00E9rateur;fichier;masse [g];CF [mg/L par \u00B5S/cm];"
        "incertitude CF [%];base [\u00B5S/cm];hauteur du pic [\u00B5S/cm];aire [\u00B5S/cm.s];"
        "Q [L/s];Q min [L/s];Q max [L/s];alertes");
}

QString SeasonTableLine(const GaugingResult& g, const QString& file, FileDecimalSign sign) {
    const QChar fileSign = sign == FileDecimalSign::Comma ? QLatin1Char(',') : QLatin1Char('.');
    const auto num = [&](std::optional<double> v, int decimals) {
        if (!v || !std::isfinite(*v)) return QString();
        return QString::number(*v, 'f', decimals).replace(QLatin1Char('.'), fileSign);
    };
    const auto micro = [&](double v) {
        return g.toMicro ? std::optional<double>(v * *g.toMicro) : std::nullopt;
    };
    const SaltSettings& salt = g.salt;
    const QDateTime mark = FromDateTime(g.markWhen);
    const bool dated = g.series.clock == ClockKind::Dated;
    QStringList flags;
    for (const Flag& f : g.flags)
        flags << FlagText(f, g);
    const bool peak = g.Ok() && g.peak.index >= 0;
    QStringList fields{
        g.markWhen > 0 && dated ? mark.toString(QStringLiteral("dd.MM.yyyy")) : QString(),
        g.markWhen > 0 ? mark.toString(QStringLiteral("HH:mm:ss")) : QString(),
        field(salt.station),
        field(salt.operatorName),
        field(file),
        num(salt.massGrams, 3),
        num(salt.cf, 4),
        num(salt.cfUncertaintyPercent, 1),
        num(g.Ok() ? micro(g.background.before.value) : std::nullopt, 3),
        num(peak ? micro(g.peak.height) : std::nullopt, 3),
        num(g.toMicro ? std::optional<double>(g.discharge.areaMicro) : std::nullopt, 1),
        num(g.discharge.q, 4),
        num(g.discharge.low, 4),
        num(g.discharge.high, 4),
        field(flags.join(QStringLiteral(" | ")))};
    return fields.join(QLatin1Char(';'));
}

QString TwoProbeColumns() {
    return QStringLiteral(
        ";Q sonde 2 [L/s];Q moyen des deux sondes [L/s];\u00E9cart des sondes [%];"
        "m\u00E9lange");
}

QString TwoProbeTableLine(const GaugingResult& one, const GaugingResult& two, const QString& file,
                          FileDecimalSign sign) {
    const QChar fileSign = sign == FileDecimalSign::Comma ? QLatin1Char(',') : QLatin1Char('.');
    const auto num = [&](std::optional<double> v, int decimals) {
        if (!v || !std::isfinite(*v)) return QString();
        return QString::number(*v, 'f', decimals).replace(QLatin1Char('.'), fileSign);
    };
    const ProbeAgreement a = CompareProbes(one, two);
    return SeasonTableLine(one, file, sign) + QLatin1Char(';') + num(two.discharge.q, 4) +
           QLatin1Char(';') + num(a.mean, 4) + QLatin1Char(';') +
           num(a.mean ? std::optional<double>(a.differencePercent) : std::nullopt, 2) +
           QLatin1Char(';') + field(MixingText(a, fileSign));
}

QString SeasonTableFile(const QString& line) {
    const QStringList f = splitLine(line);
    return f.size() > FileField ? f[FileField] : QString();
}

void UpdateSeasonTable(const QString& path, const QStringList& lines, const QString& replaced) {
    QStringList table{SeasonTableHeader()};
    const FileBytes read = ReadRegularFile(path, 64 * 1024 * 1024);
    if (read.error && !read.missing)
        throw FileError(QStringLiteral("Impossible de lire <") + path + QStringLiteral("> : ") +
                        *read.error);
    if (!read.missing) {
        QStringList old = cp1252::decode(read.bytes).split(QLatin1Char('\n'));
        for (QString& l : old)
            if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
        while (!old.isEmpty() && old.back().isEmpty())
            old.pop_back();
        // A column added later would change the header: any table of gaugings starts the same.
        if (old.isEmpty() || !old[0].startsWith(QStringLiteral("date;heure;station;")))
            throw FileError(
                QStringLiteral("<") + path +
                QStringLiteral("> n'est pas un tableau de jaugeages : il n'est pas modifi\u00E9"));
        table = old;
    }
    // The probes' columns join the header with the first line that fills them.
    const qsizetype columns = splitLine(SeasonTableHeader()).size();
    if (table[0] == SeasonTableHeader())
        for (const QString& line : lines)
            if (splitLine(line).size() > columns) {
                table[0] += TwoProbeColumns();
                break;
            }
    for (const QString& line : lines) {
        const QString file = SeasonTableFile(line);
        int at = -1;
        for (int i = 1; i < table.size() && at < 0; ++i)
            if (SeasonTableFile(table[i]) == file) at = i;
        for (int i = 1; i < table.size() && at < 0 && !replaced.isEmpty(); ++i)
            if (SeasonTableFile(table[i]) == replaced) at = i;
        if (at < 0)
            table << line;
        else
            table[at] = line;
    }
    WriteMeasurementFile(path, table);
}

} // namespace quovalis
