/*
 * Turns the results of a gauging into the French wording a user reads: the discharge line, one
 * sentence per flag, the choices behind a passage and the comparison of two probes. Small private
 * helpers turn shares, flows and levels into text, and the public functions build on them and on
 * one another: the discharge lines take their reasons from `NoDischargeText`, the flag lines take
 * their sentences from `FlagText`. No state is kept here. Nearly all numbers arrive already
 * computed in a `GaugingResult`; only the slug list asks the `Recording` for a judgement of its
 * own.
 */
#include "gauging/texts.h"

#include "util/numformat.h"
#include "util/numparse.h"

#include <cmath>

namespace quovalis {
namespace {

QString percent(double share) {
    return FormatFixed(share * 100, 0, 0) + QStringLiteral(" %");
}

// Decimals that keep three significant digits of a discharge in L/s.
int flowDecimals(double q) {
    // Sized on the magnitude, so the sign plays no part: 12.34 gets one decimal, 123.4 none. Below
    // 1 the count stays at three, so 0.0123 keeps only two significant digits.
    const double a = std::fabs(q);
    if (a < 1) return 3;
    if (a < 10) return 2;
    if (a < 100) return 1;
    return 0;
}

// A level in µS/cm when the unit converts, else in the readings' own unit.
QString levelText(double v, const GaugingResult& g) {
    // The factor is applied before the decimals are picked, so they suit the number printed: a
    // reading of 0.0123 with a factor of 1000 becomes 12.3 and gets one decimal, where the raw
    // value would have got three.
    const double shown = g.toMicro ? v * *g.toMicro : v;
    const double a = std::fabs(shown);
    const int decimals = a >= 100 ? 0 : a >= 10 ? 1 : a >= 1 ? 2 : 3;
    // Only a rise needs a sign added, since a negative number brings its own minus; zero stays
    // bare.
    const QString sign = shown > 0 ? QStringLiteral("+") : QString();
    return sign + FormatFixed(shown, 0, decimals) + QLatin1Char(' ') +
           (g.toMicro ? QStringLiteral("\u00B5S/cm") : g.series.prefix + g.series.unit);
}

// The caller words the picked and found cases to agree with its own noun (choisie, choisi); the
// text for a choice read from the file is the same for all. `Live` and `Default` share
// `otherwise`, which may be empty.
QString chosen(Chosen c, const QString& picked, const QString& found, const QString& otherwise) {
    switch (c) {
    case Chosen::Picked:
        return picked;
    case Chosen::Found:
        return found;
    case Chosen::FromFile:
        return QStringLiteral("du fichier");
    case Chosen::Live:
    case Chosen::Default:
        break;
    }
    return otherwise;
}

} // namespace

// What `f.measure` holds depends on the code: a fraction for the drift and the missing return, a
// level in the readings' unit for a moved base, a multiple of the noise for a weak peak, seconds
// for a gap or an unbounded end, grams for the mass. A new flag must be raised in the unit its
// sentence expects.
QString FlagText(const Flag& f, const GaugingResult& g) {
    switch (f.code) {
    case FlagCode::ShortBaseline:
        return QStringLiteral("base courte : ") + QString::number(f.count) +
               QStringLiteral(" mesures avant le tra\u00E7age");
    case FlagCode::BaselineDrift:
        return QStringLiteral("d\u00E9rive de la base : ") + percent(f.measure) +
               QStringLiteral(" de l'aire");
    case FlagCode::DriftUnjudged:
        return QStringLiteral("base trop courte pour juger une d\u00E9rive : ") +
               QString::number(f.count) + QStringLiteral(" mesures avant le tra\u00E7age");
    case FlagCode::BaseMoved:
        return QStringLiteral("la base a boug\u00E9 pendant le passage : ") +
               levelText(f.measure, g);
    case FlagCode::WeakPeak:
        // A peak at or below the base has no meaningful ratio to the noise, so words replace the
        // number.
        return QStringLiteral("pic faible : ") +
               (f.measure > 0
                    ? FormatFixed(f.measure, 0, 1) + QStringLiteral(" fois le bruit de la base")
                    : QStringLiteral("pas au-dessus de la base"));
    case FlagCode::NoReturn:
        return QStringLiteral("pas de retour \u00E0 la base : encore ") + percent(f.measure) +
               QStringLiteral(" du pic");
    case FlagCode::StillRising:
        return QStringLiteral("pas de retour \u00E0 la base : la courbe monte encore");
    case FlagCode::NextSlug:
        return QStringLiteral("passage suivant avant le retour \u00E0 la base (\u00E0 ") + f.at +
               QLatin1Char(')');
    case FlagCode::Unbounded:
        // The measure is in seconds and is shown in whole minutes: 5400 gives "90 min".
        return QStringLiteral("fin du passage non trouv\u00E9e : pas de niveau stable ") +
               FormatFixed(f.measure / 60, 0, 0) + QStringLiteral(" min apr\u00E8s le pic");
    case FlagCode::Spikes:
        return QStringLiteral("pointes isol\u00E9es : ") + QString::number(f.count) +
               (f.at.isEmpty() ? QString()
                               : QStringLiteral(" (1re \u00E0 ") + f.at + QLatin1Char(')'));
    case FlagCode::Gap:
        return QStringLiteral("trou de ") + FormatFixed(f.measure, 0, 0) +
               QStringLiteral(" s dans les mesures") +
               (f.at.isEmpty() ? QString() : QStringLiteral(" \u00E0 ") + f.at);
    case FlagCode::ProbeOut:
        return QStringLiteral("sonde hors de l'eau ? la courbe tombe sous la base \u00E0 ") +
               (f.at.isEmpty() ? QStringLiteral("la fin") : f.at);
    case FlagCode::FewReadings:
        return QStringLiteral("trop peu de mesures : ") + QString::number(f.count) +
               QStringLiteral(" pendant le passage");
    case FlagCode::ImplausibleMass:
        // `QString::number` writes a point whatever the locale, hence the swap to the PC's decimal
        // sign. The bounds in the sentence are plain text: changing the limits that raise the flag
        // does not change them here.
        return QStringLiteral("masse de sel de %1 g invraisemblable (de 10 g \u00E0 500 kg)")
            .arg(QString::number(f.measure, 'g', 6).replace(QLatin1Char('.'), PcDecimalSign()));
    case FlagCode::ImplausibleCf:
        return QStringLiteral("CF de ") +
               QString::number(f.measure, 'g', 6).replace(QLatin1Char('.'), PcDecimalSign()) +
               QStringLiteral(" invraisemblable (de 0") + PcDecimalSign() +
               QStringLiteral("2 \u00E0 2 mg/L par \u00B5S/cm)");
    case FlagCode::RangeChanged:
        // Both wordings leave a parenthesis open that the common ending closes after the time. The
        // outer parentheses are needed because `+` binds tighter than `?:`; without them the
        // ending would join the singular wording only.
        return (f.count > 1 ? QString::number(f.count) +
                                  QStringLiteral(" changements de gamme du conductim\u00E8tre "
                                                 "pendant le passage (1er \u00E0 ")
                            : QStringLiteral("changement de gamme du conductim\u00E8tre pendant "
                                             "le passage (\u00E0 ")) +
               f.at + QStringLiteral(") : mesures converties, r\u00E9solution diff\u00E9rente");
    }
    return {};
}

// Gives a fragment without capital or full stop, because the discharge lines put it inside their
// parentheses.
QString NoDischargeText(NoDischarge why) {
    switch (why) {
    case NoDischarge::None:
        return {};
    case NoDischarge::NotConductivity:
        return QStringLiteral("unit\u00E9 non convertible en \u00B5S/cm");
    case NoDischarge::NoMass:
        return QStringLiteral("masse de sel non saisie");
    case NoDischarge::CfNotPositive:
        return QStringLiteral("CF nul ou n\u00E9gatif");
    case NoDischarge::WaitingForMark:
        return QStringLiteral("en attente du tra\u00E7age");
    case NoDischarge::NotFinite:
        return QStringLiteral("aire non finie (valeurs hors d'\u00E9chelle)");
    case NoDischarge::NotPositive:
        return QStringLiteral("aire nulle ou n\u00E9gative");
    case NoDischarge::Unbounded:
        return QStringLiteral("fin du passage non trouv\u00E9e");
    case NoDischarge::FastDemo:
        return QStringLiteral(
            "d\u00E9mo rapide : le temps de la d\u00E9mo n'est pas celui de l'horloge");
    }
    return {};
}

// Needs no result, so it can be shown before one exists. It reads the same as `DischargeLine` does
// for `WaitingForMark`; change both together.
QString DischargeWaitingLine() {
    return QStringLiteral("Q = ---   (en attente du tra\u00E7age)");
}

QString DischargeLine(const GaugingResult& g) {
    const Discharge& d = g.discharge;
    if (!d.q) return QStringLiteral("Q = ---   (") + NoDischargeText(d.why) + QLatin1Char(')');
    const int decimals = flowDecimals(*d.q);
    // The upper limit can be infinite or undefined; a question mark then stands in for it while
    // the rest of the line is kept.
    const QString high =
        std::isfinite(*d.high) ? FormatFixed(*d.high, 0, decimals) : QStringLiteral("?");
    QString line = QStringLiteral("Q = ") + FormatFixed(*d.q, 0, decimals) +
                   QStringLiteral(" L/s   (") + FormatFixed(*d.low, 0, decimals) +
                   QStringLiteral(" \u00E0 ") + high + QLatin1Char(')');
    // The parameters' area factor scales Q as CF does: a hydrologist must see it is there.
    if (g.areaFactor != 1)
        line += QStringLiteral("   aire x") +
                QString::number(g.areaFactor, 'g', 6).replace(QLatin1Char('.'), PcDecimalSign());
    return line;
}

QString FlagLines(const GaugingResult& g) {
    QStringList lines;
    for (const Flag& f : g.flags)
        lines << FlagText(f, g);
    return lines.join(QLatin1Char('\n'));
}

// The first of the two flags in the list decides the wording; other flags raise no question. An
// empty string tells the caller there is nothing to ask.
QString NotBackQuestion(const GaugingResult& g) {
    for (const Flag& f : g.flags) {
        if (f.code == FlagCode::StillRising)
            return QStringLiteral("La courbe monte encore : arr\u00EAter quand m\u00EAme ?");
        if (f.code == FlagCode::NoReturn)
            return QStringLiteral("La courbe n'est pas revenue \u00E0 la base (encore ") +
                   percent(f.measure) + QStringLiteral(" du pic) : arr\u00EAter quand m\u00EAme ?");
    }
    return {};
}

QString SlugChoiceText(const Recording& r, int slug, int fileMark) {
    const auto& slugs = r.Slugs();
    QString text = QStringLiteral("passage %1 sur %2").arg(slug).arg(slugs.size());
    // `slug` counts from 1. Outside the list, only the "passage 7 sur 3" part is returned, and the
    // index below is never formed: a slug of 0 would turn into a huge one.
    if (slug < 1 || slug > static_cast<int>(slugs.size())) return text;
    const FoundSlug& f = slugs[static_cast<std::size_t>(slug - 1)];
    const Curve& c = r.Measures();
    // The height its sheet gives, from the same judgement: above the background, not above the
    // reading at the mark.
    Picks picks;
    picks.slug = slug;
    const GaugingResult g = r.Judge(r.Select(picks, fileMark), 1.0);
    // Without a judged peak, the height falls back to the plain difference between the readings at
    // the peak and at the mark.
    const double height = g.peak.index >= 0 ? g.peak.height : c.V(f.peak) - c.V(f.mark);
    // Same decimal steps as `levelText`, but the height stays in the series' own unit, with no
    // conversion.
    const double a = std::fabs(height);
    return text + QStringLiteral(" : ") + ReadingClockText(c.series, f.mark) +
           QStringLiteral(", pic ") + (height > 0 ? QStringLiteral("+") : QString()) +
           FormatFixed(height, 0,
                       a >= 100  ? 0
                       : a >= 10 ? 1
                       : a >= 1  ? 2
                                 : 3) +
           QLatin1Char(' ') + c.series.prefix + c.series.unit;
}

QString EndByText(EndBy by) {
    switch (by) {
    case EndBy::Returned:
        return QStringLiteral("retour \u00E0 la base");
    case EndBy::Settled:
        return QStringLiteral("niveau stable apr\u00E8s le passage");
    case EndBy::ProbeOut:
        return QStringLiteral("sonde hors de l'eau");
    case EndBy::NextRise:
        return QStringLiteral("passage suivant");
    case EndBy::LastReading:
        return QStringLiteral("derni\u00E8re mesure");
    case EndBy::Unbounded:
        return QStringLiteral("non trouv\u00E9e");
    case EndBy::Picked:
        return QStringLiteral("choisie");
    }
    return {};
}

// Gives three lines or four, as the passage line is left out when no slug was found: look lines up
// by name, not by position. The end is read from the background, where it was determined, and not
// from the selection.
QList<std::pair<QString, QString>> ChoiceLines(const GaugingResult& g) {
    const Selection& s = g.selection;
    QList<std::pair<QString, QString>> lines;
    if (s.slugCount > 0)
        lines.append({QStringLiteral("passage"),
                      QStringLiteral("%1 sur %2 trouv\u00E9(s)").arg(s.slug).arg(s.slugCount)});
    lines.append(
        {QStringLiteral("base"),
         ReadingTimeText(g.series, s.baselineFirst) + QStringLiteral(" - ") +
             ReadingTimeText(g.series, s.baselineLast) + QStringLiteral(" (") +
             chosen(s.baselineBy, QStringLiteral("choisie"), QStringLiteral("trouv\u00E9e"),
                    QStringLiteral("avant le tra\u00E7age")) +
             QLatin1Char(')')});
    // A mark that was live or set by default leaves the value empty, but the line is still there.
    lines.append({QStringLiteral("tra\u00E7age par"),
                  chosen(s.markBy, QStringLiteral("choisi"),
                         QStringLiteral("trouv\u00E9 dans la courbe"), QString())});
    lines.append({QStringLiteral("fin par"), EndByText(g.background.end.by)});
    return lines;
}

QString TwoProbeDischargeLine(const GaugingResult& one, const GaugingResult& two) {
    const ProbeAgreement a = CompareProbes(one, two);
    if (!one.discharge.q) return DischargeLine(one);
    const int decimals = flowDecimals(*one.discharge.q);
    const QString q1 = FormatFixed(*one.discharge.q, 0, decimals);
    if (!a.mean)
        return QStringLiteral("Q = ") + q1 + QStringLiteral(" L/s   (sonde 1 ; sonde 2 : ") +
               NoDischargeText(two.discharge.why) + QLatin1Char(')');
    return QStringLiteral("Q = ") + FormatFixed(*a.mean, 0, decimals) +
           QStringLiteral(" L/s   (sondes ") + q1 + QStringLiteral(" et ") +
           FormatFixed(*two.discharge.q, 0, decimals) + QStringLiteral(", \u00E9cart ") +
           FormatFixed(std::fabs(a.differencePercent), 0, 1) + QStringLiteral(" %)");
}

// Each flag is worded with its own probe's result, since unit and conversion factor come from
// there. Only probe two's lines carry a prefix; the mixing line appears only when both probes
// could be compared and disagree.
QString TwoProbeFlagLines(const GaugingResult& one, const GaugingResult& two) {
    QStringList lines;
    const ProbeAgreement a = CompareProbes(one, two);
    if (a.mean && !a.agree) lines << MixingText(a, PcDecimalSign());
    for (const Flag& f : one.flags)
        lines << FlagText(f, one);
    for (const Flag& f : two.flags)
        lines << QStringLiteral("sonde 2 : ") + FlagText(f, two);
    return lines.join(QLatin1Char('\n'));
}

// The difference is shown without its sign, so the text does not tell which probe reads higher.
// The number is first written with the PC's decimal sign, then changed to `sign`, so a sheet can
// use another one than the screen.
QString MixingText(const ProbeAgreement& a, QChar sign) {
    if (!a.mean) return QStringLiteral("non jug\u00E9 : une sonde sans d\u00E9bit");
    const QString difference =
        FormatFixed(std::fabs(a.differencePercent), 0, 1).replace(PcDecimalSign(), sign);
    if (a.agree)
        return QStringLiteral("m\u00E9lange complet : les deux sondes concordent (\u00E9cart ") +
               difference + QStringLiteral(" %)");
    return QStringLiteral("m\u00E9lange incomplet ? les deux sondes diff\u00E8rent de ") +
           difference + QStringLiteral(" %");
}

} // namespace quovalis
