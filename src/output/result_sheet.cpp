#include "output/result_sheet.h"

#include "gauging/texts.h"
#include "util/numformat.h"
#include "util/numparse.h"
#include "util/textfields.h"

#include <algorithm>
#include <cmath>

namespace quovalis {

QString SheetTime(const GaugingResult& g, DateTime at) {
    if (!(at > 0)) return QStringLiteral("---");
    return FromDateTime(at).toString(g.series.clock == ClockKind::Dated
                                         ? QStringLiteral("dd.MM.yyyy HH:mm:ss")
                                         : QStringLiteral("HH:mm:ss"));
}

QStringList ResultSheetLines(const GaugingResult& g, const SheetInputs& in) {
    const QChar fileSign = in.sign == FileDecimalSign::Comma ? QLatin1Char(',') : QLatin1Char('.');
    const auto num = [&](double v, int decimals) {
        if (!std::isfinite(v)) return QStringLiteral("---");
        return FormatFixed(v, 0, decimals).replace(PcDecimalSign(), fileSign);
    };
    const auto optional = [&](const std::optional<double>& v, int decimals) {
        return v ? num(*v, decimals) : QStringLiteral("---");
    };
    const SaltSettings& salt = g.salt;
    const QString unit = g.series.prefix + g.series.unit;
    const QString u = QLatin1Char('[') + unit + QLatin1Char(']');
    // Levels to a ten-thousandth of the peak's height at least: a test in mS/cm of a stream at
    // a few µS/cm keeps its figures.
    const double scale = std::fabs(g.peak.height) > 0 ? std::fabs(g.peak.height)
                                                      : std::fabs(g.background.before.value);
    const int levelDecimals =
        scale > 0 && std::isfinite(scale)
            ? std::clamp(3 - static_cast<int>(std::floor(std::log10(scale))), 4, 9)
            : 4;
    const QString factor = TrimBoth(in.factorText);
    const Background& b = g.background;
    const bool judged = g.Ok();
    const auto at = [&](int i) {
        // An elapsed clock has no time of day: its time from the start.
        if (g.series.clock == ClockKind::Elapsed) return ReadingTimeText(g.series, i);
        return i >= 0 && i < g.series.Size()
                   ? SheetTime(g, g.series.when[static_cast<std::size_t>(i)])
                   : QStringLiteral("---");
    };
    const auto span = [&](int first, int last) {
        return at(first) + QStringLiteral(" - ") + at(last);
    };
    QStringList lines;
    const auto add = [&](const QString& name, const QString& value) {
        lines << name + QLatin1Char('\t') + value;
    };
    add(QStringLiteral("appareil"), in.instrument);
    // Who gauged where, when the operator said so.
    if (!salt.station.isEmpty()) add(QStringLiteral("station"), salt.station);
    if (!salt.operatorName.isEmpty()) add(QStringLiteral("op\u00E9rateur"), salt.operatorName);
    if (!salt.note.isEmpty()) add(QStringLiteral("note"), salt.note);
    const bool elapsed = g.series.clock == ClockKind::Elapsed;
    add(QStringLiteral("d\u00E9but"), elapsed ? at(0) : SheetTime(g, g.start));
    add(QStringLiteral("tra\u00E7age"), elapsed ? at(g.Mark()) : SheetTime(g, g.markWhen));
    add(QStringLiteral("pic"),
        judged && g.peak.index >= 0 ? at(g.peak.index) : QStringLiteral("---"));
    // The end of the passage judged: readings after it (a probe out of the water) do not count.
    add(QStringLiteral("fin"), judged ? at(g.End()) : QStringLiteral("---"));
    if (in.choices && judged)
        for (const auto& [name, value] : ChoiceLines(g))
            add(name, value);
    add(QStringLiteral("base moyenne ") + u, num(b.before.mean, levelDecimals));
    add(QStringLiteral("base mesures"), QString::number(std::max(0, b.before.Count())));
    add(QStringLiteral("base \u00E9cart-type ") + u, num(b.before.sd, levelDecimals));
    add(QStringLiteral("base d\u00E9rive [") + unit + QStringLiteral("/h]"),
        num(b.before.trend.slope * 3600, 4));
    // The two levels the background under the wave is drawn from.
    add(QStringLiteral("base avant ") + u,
        judged ? num(b.before.value, levelDecimals) : QStringLiteral("---"));
    add(QStringLiteral("base avant de"),
        judged ? span(b.before.first, b.before.last) : QStringLiteral("---"));
    add(QStringLiteral("base apr\u00E8s ") + u,
        b.end.after ? num(b.end.after->value, levelDecimals) : QStringLiteral("---"));
    add(QStringLiteral("base apr\u00E8s de"),
        b.end.after ? span(b.end.after->first, b.end.after->last) : QStringLiteral("---"));
    add(QStringLiteral("fond sous la vague"),
        b.sloped ? QStringLiteral("droite de la base avant \u00E0 la base apr\u00E8s")
                 : QStringLiteral("plat, \u00E0 la base avant"));
    add(QStringLiteral("hauteur du pic ") + u,
        judged && g.peak.index >= 0 ? num(g.peak.height, levelDecimals) : QStringLiteral("---"));
    // How far the peak stands out of the background's noise (the meter's rounding at least).
    const double sigma = std::max(b.before.noise, g.stats.resolution / std::sqrt(12.0));
    add(QStringLiteral("hauteur du pic [fois le bruit du fond]"),
        judged && g.peak.index >= 0 && sigma > 0 ? num(g.peak.height / sigma, 1)
                                                 : QStringLiteral("---"));
    double afterMark = g.peak.afterMark;
    if (judged && g.peak.index >= 0 && !elapsed && g.markWhen > 0 &&
        g.series.when[static_cast<std::size_t>(g.peak.index)] > 0)
        afterMark = std::round(
            (g.series.when[static_cast<std::size_t>(g.peak.index)] - g.markWhen) * kSecondsPerDay);
    add(QStringLiteral("pic apr\u00E8s tra\u00E7age [s]"),
        judged && g.peak.index >= 0 ? num(afterMark, 0) : QStringLiteral("---"));
    add(QStringLiteral("aire [") + unit + QStringLiteral(".s]x") + factor, num(g.area.value, 3));
    add(QStringLiteral("aire sur la base plate [") + unit + QStringLiteral(".s]x") + factor,
        num(g.area.flat, 3));
    add(QStringLiteral("aire sur la droite [") + unit + QStringLiteral(".s]x") + factor,
        b.end.after ? num(g.area.sloped, 3) : QStringLiteral("---"));
    add(QStringLiteral("aire convertie [\u00B5S/cm.s]x") + factor, num(g.discharge.areaMicro, 3));
    // Q = M / (CF x area): a factor in the area calibrates as CF does, and is said so.
    if (g.areaFactor != 1)
        add(QStringLiteral("facteur d'aire dans Q"),
            factor + QStringLiteral(" (des param\u00E8tres ; CF seul devrait \u00E9talonner)"));
    add(QStringLiteral("masse de sel [g]"), optional(salt.massGrams, 3));
    add(QStringLiteral("incertitude masse [%]"), num(salt.massUncertaintyPercent, 1));
    add(QStringLiteral("CF [mg/L par \u00B5S/cm]"), num(salt.cf, 4));
    add(QStringLiteral("incertitude CF [%]"), num(salt.cfUncertaintyPercent, 1));
    if (!salt.cfOrigin.isEmpty()) add(QStringLiteral("origine de CF"), salt.cfOrigin);
    if (g.temperature) {
        add(QStringLiteral("temp\u00E9rature moyenne [\u00B0C]"), num(g.temperature->mean, 2));
        add(QStringLiteral("temp\u00E9rature min [\u00B0C]"), num(g.temperature->low, 2));
        add(QStringLiteral("temp\u00E9rature max [\u00B0C]"), num(g.temperature->high, 2));
    }
    if (g.compensated)
        add(QStringLiteral("conductivit\u00E9 ramen\u00E9e \u00E0 25 \u00B0C"),
            QStringLiteral("oui, ") + num(salt.temperatureCoefficient, 2) +
                QStringLiteral(" %/\u00B0C (mesures brutes)") +
                (g.withoutTemperature > 0
                     ? QStringLiteral(", %1 mesures sans temp\u00E9rature \u00E9cart\u00E9es")
                           .arg(g.withoutTemperature)
                     : QString()));
    else if (salt.rawConductivity)
        add(QStringLiteral("conductivit\u00E9 ramen\u00E9e \u00E0 25 \u00B0C"),
            QStringLiteral("non : mesures brutes sans temp\u00E9rature en grandeur 2"));
    const Discharge& d = g.discharge;
    add(QStringLiteral("Q [L/s]"),
        d.q ? num(*d.q, 4) : QStringLiteral("--- (") + NoDischargeText(d.why) + QLatin1Char(')'));
    add(QStringLiteral("Q min [L/s]"), optional(d.low, 4));
    add(QStringLiteral("Q max [L/s]"), optional(d.high, 4));
    // The range's parts, each one standard uncertainty of Q, in %.
    const auto part = [&](double share) {
        return d.q ? num(share * 100, 2) : QStringLiteral("---");
    };
    add(QStringLiteral("incertitude Q [%]"), part(d.budget.Total()));
    add(QStringLiteral("incertitude du choix du fond [%]"), part(d.budget.choice));
    add(QStringLiteral("incertitude du bruit du fond [%]"), part(d.budget.noise));
    add(QStringLiteral("incertitude de la r\u00E9solution [%]"), part(d.budget.resolution));
    add(QStringLiteral("incertitude du pas de temps [%]"), part(d.budget.step));
    add(QStringLiteral("retour \u00E0 la base [%]"),
        judged && g.peak.index >= 0 && g.peak.height > 0 ? num(g.peak.returnPercent, 1)
                                                         : QStringLiteral("---"));
    if (g.flags.empty()) add(QStringLiteral("alerte"), QStringLiteral("aucune"));
    for (const Flag& f : g.flags)
        add(QStringLiteral("alerte"), FlagText(f, g));
    return lines;
}

QString ResultSheetName(const QString& measurementFile) {
    QString base = measurementFile;
    for (const QString& suffix : {QStringLiteral(".txt"), QStringLiteral(".csv")})
        if (base.endsWith(suffix, Qt::CaseInsensitive)) base.chop(4);
    return base + QStringLiteral("_bilan.txt");
}

QStringList TwoProbeSheetLines(const GaugingResult& one, const QString& name1,
                               const GaugingResult& two, const QString& name2,
                               const SheetInputs& in) {
    const QChar sign = in.sign == FileDecimalSign::Comma ? QLatin1Char(',') : QLatin1Char('.');
    const auto num = [&](double v, int decimals) {
        return FormatFixed(v, 0, decimals).replace(PcDecimalSign(), sign);
    };
    // The sheet's first line stays the one sheet's: what tells a sheet from another file.
    QStringList lines = ResultSheetLines(one, in);
    lines.insert(std::min<qsizetype>(1, lines.size()), QStringLiteral("sonde 1\t") + name1);
    lines << QStringLiteral("sonde 2\t") + name2;
    lines << ResultSheetLines(two, in);
    const ProbeAgreement a = CompareProbes(one, two);
    const QString none = QStringLiteral("---");
    lines << QStringLiteral("Q moyen des deux sondes [L/s]\t") + (a.mean ? num(*a.mean, 4) : none);
    lines << QStringLiteral("\u00E9cart des sondes [%]\t") +
                 (a.mean ? num(a.differencePercent, 2) : none);
    lines << QStringLiteral("\u00E9cart permis par les incertitudes [%]\t") +
                 (a.mean ? num(a.allowedPercent, 2) : none);
    lines << QStringLiteral("v\u00E9rification du m\u00E9lange\t") + MixingText(a, sign);
    return lines;
}

} // namespace quovalis
