#include "output/result_sheet.h"

#include "util/numformat.h"
#include "util/numparse.h"
#include "util/textfields.h"

#include <cmath>

namespace quovalis {
namespace {

QString when(DateTime t, bool timesOnly) {
    if (!(t > 0)) return QStringLiteral("---");
    return FromDateTime(t).toString(timesOnly ? QStringLiteral("HH:mm:ss") : QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

} // namespace

QStringList ResultSheetLines(const PassageData& data, const DischargeAnalysis& a,
                             const SaltSettings& salt, const SheetInputs& in) {
    const QChar fileSign = in.sign == FileDecimalSign::Comma ? QLatin1Char(',') : QLatin1Char('.');
    const auto num = [&](double v, int decimals) {
        if (!std::isfinite(v)) return QStringLiteral("---");
        return FormatFixed(v, 0, decimals).replace(PcDecimalSign(), fileSign);
    };
    const auto optional = [&](const std::optional<double>& v, int decimals) {
        return v ? num(*v, decimals) : QStringLiteral("---");
    };
    const QString u = QLatin1Char('[') + in.unit + QLatin1Char(']');
    QStringList lines;
    const auto add = [&](const QString& name, const QString& value) {
        lines << name + QLatin1Char('\t') + value;
    };
    add(QStringLiteral("appareil"), in.instrument);
    // Who gauged where, when the operator said so.
    if (!salt.station.isEmpty()) add(QStringLiteral("station"), salt.station);
    if (!salt.operatorName.isEmpty()) add(QStringLiteral("op\u00E9rateur"), salt.operatorName);
    if (!salt.note.isEmpty()) add(QStringLiteral("note"), salt.note);
    add(QStringLiteral("d\u00E9but"), when(data.start, in.timesOnly));
    add(QStringLiteral("tra\u00E7age"), when(data.mark, in.timesOnly));
    add(QStringLiteral("pic"), a.hasPeak ? when(a.peakWhen, in.timesOnly) : QStringLiteral("---"));
    // The end of the passage judged: readings after it (a probe out of the water) do not count.
    add(QStringLiteral("fin"), when(a.passageEnd > 0 ? a.passageEnd : in.end, in.timesOnly));
    for (const auto& [name, value] : in.choices) add(name, value);
    add(QStringLiteral("base moyenne ") + u, num(a.baselineMean, 4));
    add(QStringLiteral("base mesures"), QString::number(a.baselineCount));
    add(QStringLiteral("base \u00E9cart-type ") + u, num(a.baselineSd, 4));
    add(QStringLiteral("base d\u00E9rive [") + in.unit + QStringLiteral("/h]"),
        num(a.baselineSlope * 3600, 4));
    add(QStringLiteral("hauteur du pic ") + u,
        a.hasPeak ? num(a.peakHeight, 4) : QStringLiteral("---"));
    add(QStringLiteral("pic apr\u00E8s tra\u00E7age [s]"),
        a.hasPeak ? num(a.peakAfterMark, 0) : QStringLiteral("---"));
    add(QStringLiteral("aire [") + in.unit + QStringLiteral(".s]x") + TrimBoth(in.factorText),
        num(a.area, 3));
    add(QStringLiteral("aire convertie [\u00B5S/cm.s]x") + TrimBoth(in.factorText),
        num(a.areaMicro, 3));
    // Q = M / (CF x area): a factor in the area calibrates as CF does, and is said so.
    if (data.areaFactor != 1)
        add(QStringLiteral("facteur d'aire dans Q"),
            TrimBoth(in.factorText) + QStringLiteral(" (des param\u00E8tres ; CF seul devrait \u00E9talonner)"));
    add(QStringLiteral("masse de sel [g]"), optional(salt.massGrams, 3));
    add(QStringLiteral("CF [mg/L par \u00B5S/cm]"), num(salt.cf, 4));
    add(QStringLiteral("incertitude CF [%]"), num(salt.cfUncertaintyPercent, 1));
    if (!salt.cfOrigin.isEmpty()) add(QStringLiteral("origine de CF"), salt.cfOrigin);
    if (a.temperatureMean) {
        add(QStringLiteral("temp\u00E9rature moyenne [\u00B0C]"), num(*a.temperatureMean, 2));
        add(QStringLiteral("temp\u00E9rature min [\u00B0C]"), num(*a.temperatureLow, 2));
        add(QStringLiteral("temp\u00E9rature max [\u00B0C]"), num(*a.temperatureHigh, 2));
    }
    if (a.compensated)
        add(QStringLiteral("conductivit\u00E9 ramen\u00E9e \u00E0 25 \u00B0C"),
            QStringLiteral("oui, ") + num(salt.temperatureCoefficient, 2) +
                QStringLiteral(" %/\u00B0C (mesures brutes)"));
    else if (salt.rawConductivity)
        add(QStringLiteral("conductivit\u00E9 ramen\u00E9e \u00E0 25 \u00B0C"),
            QStringLiteral("non : mesures brutes sans temp\u00E9rature en grandeur 2"));
    add(QStringLiteral("Q [L/s]"),
        a.q ? num(*a.q, 4) : QStringLiteral("--- (") + a.noDischarge + QLatin1Char(')'));
    add(QStringLiteral("Q min [L/s]"), optional(a.qLow, 4));
    add(QStringLiteral("Q max [L/s]"), optional(a.qHigh, 4));
    add(QStringLiteral("retour \u00E0 la base [%]"),
        a.hasPeak && a.peakHeight > 0 ? num(a.returnPercent, 1) : QStringLiteral("---"));
    if (a.flags.empty()) add(QStringLiteral("alerte"), QStringLiteral("aucune"));
    for (const QualityFlag& f : a.flags)
        add(QStringLiteral("alerte"), f.text);
    return lines;
}

QString ResultSheetName(const QString& measurementFile) {
    QString base = measurementFile;
    for (const QString& suffix : {QStringLiteral(".txt"), QStringLiteral(".csv")})
        if (base.endsWith(suffix, Qt::CaseInsensitive)) base.chop(4);
    return base + QStringLiteral("_bilan.txt");
}

} // namespace quovalis
