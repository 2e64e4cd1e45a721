#include "processing/calibration.h"

#include "util/csv_row.h"
#include "util/numparse.h"

#include <algorithm>
#include <cmath>

namespace quovalis {
namespace {

struct Line {
    double slope = 0, intercept = 0, residualSd = 0, slopeError = 0, r2 = 0;
};

// Least squares over the points but `skip` (-1: none); needs three points.
Line fitLine(const std::vector<CalibrationPoint>& p, int skip) {
    double n = 0, sx = 0, sy = 0;
    for (int i = 0; i < static_cast<int>(p.size()); ++i)
        if (i != skip) {
            n += 1;
            sx += p[i].rise;
            sy += p[i].concentration;
        }
    const double mx = sx / n, my = sy / n;
    double sxx = 0, sxy = 0, syy = 0;
    for (int i = 0; i < static_cast<int>(p.size()); ++i)
        if (i != skip) {
            const double dx = p[i].rise - mx, dy = p[i].concentration - my;
            sxx += dx * dx;
            sxy += dx * dy;
            syy += dy * dy;
        }
    Line l;
    l.slope = sxy / sxx;
    l.intercept = my - l.slope * mx;
    const double ssr = std::max(0.0, syy - l.slope * sxy);
    l.residualSd = n > 2 ? std::sqrt(ssr / (n - 2)) : 0;
    l.slopeError = l.residualSd / std::sqrt(sxx);
    l.r2 = syy > 0 ? 1 - ssr / syy : 1;
    return l;
}

QString number(double v, int decimals, QChar sign) {
    return QString::number(v, 'f', decimals).replace(QLatin1Char('.'), sign);
}

} // namespace

double AddedConcentration(const CalibrationSeries& s, double addedMl) {
    // mL x g/L is mg; over the litres now in the bucket.
    return addedMl * s.solutionGramsPerLitre / (s.bucketLitres + addedMl / 1000);
}

CalibrationFit FitCalibration(const CalibrationSeries& s) {
    CalibrationFit f;
    const auto fail = [&](const QString& why) {
        f = CalibrationFit{};
        f.error = why;
        return f;
    };
    if (!(s.bucketLitres > 0)) return fail(QStringLiteral("volume du seau pas positif"));
    if (!(s.solutionGramsPerLitre > 0))
        return fail(QStringLiteral("concentration de la solution pas positive"));
    if (s.steps.size() < 3)
        return fail(QStringLiteral(
                        "%1 mesure(s) : il en faut au moins trois (l'eau du seau et deux ajouts)")
                        .arg(s.steps.size()));
    if (s.steps.front().addedMl != 0)
        return fail(QStringLiteral(
            "la premi\u00E8re mesure doit \u00EAtre celle de l'eau du seau (0 mL ajout\u00E9)"));
    for (std::size_t i = 1; i < s.steps.size(); ++i) {
        const CalibrationStep& a = s.steps[i - 1];
        const CalibrationStep& b = s.steps[i];
        if (!(b.addedMl > a.addedMl))
            return fail(QStringLiteral("ajout %1 : le volume cumul\u00E9 (%2 mL) ne cro\u00EEt pas")
                            .arg(i)
                            .arg(b.addedMl));
        if (!(b.conductivity > a.conductivity))
            return fail(
                QStringLiteral("ajout %1 : la conductivit\u00E9 (%2 \u00B5S/cm) ne monte pas")
                    .arg(i)
                    .arg(b.conductivity));
    }
    for (const CalibrationStep& step : s.steps)
        f.points.push_back({step.conductivity - s.steps.front().conductivity,
                            AddedConcentration(s, step.addedMl), false});
    const Line l = fitLine(f.points, -1);
    if (!std::isfinite(l.slope) || !(l.slope > 0))
        return fail(QStringLiteral("pente non positive"));
    f.cf = l.slope;
    f.cfUncertaintyPercent = 100 * l.slopeError / l.slope;
    f.r2 = l.r2;
    // Judged against the line drawn without it, so that one bad step cannot hide in its own fit.
    if (f.points.size() >= 4)
        for (int i = 0; i < static_cast<int>(f.points.size()); ++i) {
            const Line without = fitLine(f.points, i);
            const CalibrationPoint& p = f.points[static_cast<std::size_t>(i)];
            const double off =
                std::abs(p.concentration - (without.intercept + without.slope * p.rise));
            f.points[static_cast<std::size_t>(i)].offLine =
                off > 3 * without.residualSd &&
                off > 0.02 * std::max(p.concentration, without.slope * p.rise);
        }
    return f;
}

SteadyLevel SteadyMean(const std::vector<double>& last, std::optional<double> previousStep) {
    SteadyLevel s;
    if (static_cast<int>(last.size()) < SteadyReadings) return s;
    const auto first = last.end() - SteadyReadings;
    const auto [lo, hi] = std::minmax_element(first, last.end());
    double sum = 0, step = 0;
    for (auto it = first; it != last.end(); ++it) {
        sum += *it;
        if (it != first && *it != *(it - 1)) {
            const double d = std::abs(*it - *(it - 1));
            step = step == 0 ? d : std::min(step, d);
        }
    }
    const double mean = sum / SteadyReadings;
    s.spread = *hi - *lo;
    s.allowed = std::max(step, previousStep ? SteadyShareOfStep * std::abs(mean - *previousStep)
                                            : SteadyShareOfLevel * std::abs(mean));
    if (s.spread <= s.allowed) s.mean = mean;
    return s;
}

QString CalibrationFileName(DateTime when) {
    return FromDateTime(when).toString(QStringLiteral("yyyy-MM-dd_HH'h'mm")) +
           QStringLiteral("_etalonnage.txt");
}

QStringList CalibrationFileLines(const CalibrationSeries& s, const CalibrationFit& fit,
                                 DateTime when, QChar sign, const QString& station) {
    QStringList lines;
    lines << QStringLiteral("\u00E9talonnage\t") +
                 FromDateTime(when).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    if (!station.isEmpty()) lines << QStringLiteral("station\t") + station;
    lines << QStringLiteral("seau [L]\t") + number(s.bucketLitres, 3, sign)
          << QStringLiteral("solution [g/L]\t") + number(s.solutionGramsPerLitre, 3, sign)
          << QStringLiteral("ajout cumul\u00E9 [mL]\tconductivit\u00E9 [\u00B5S/cm]\tconcentration "
                            "ajout\u00E9e [mg/L]\thors de la droite");
    for (std::size_t i = 0; i < s.steps.size(); ++i) {
        const bool off = i < fit.points.size() && fit.points[i].offLine;
        lines << number(s.steps[i].addedMl, 2, sign) + QLatin1Char('\t') +
                     number(s.steps[i].conductivity, 2, sign) + QLatin1Char('\t') +
                     number(AddedConcentration(s, s.steps[i].addedMl), 3, sign) +
                     (off ? QStringLiteral("\toui") : QString());
    }
    lines << QStringLiteral("CF [mg/L par \u00B5S/cm]\t") + number(fit.cf, 4, sign)
          << QStringLiteral("incertitude CF [%]\t") + number(fit.cfUncertaintyPercent, 2, sign)
          << QStringLiteral("r2\t") + number(fit.r2, 5, sign);
    return lines;
}

QString CalibrationOrigin(const CalibrationFit& fit, DateTime when, QChar decimalSign) {
    return QStringLiteral("\u00E9talonnage du %1 (%2 ajouts, r\u00B2 %3)")
        .arg(FromDateTime(when).toString(QStringLiteral("dd.MM.yyyy")))
        .arg(fit.points.empty() ? 0 : fit.points.size() - 1)
        .arg(number(fit.r2, 4, decimalSign));
}

bool UnusualCf(const CalibrationFit& fit) {
    if (!fit.error.isEmpty() || !(fit.cf > 0)) return false;
    const double margin = 2 * fit.cf * fit.cfUncertaintyPercent / 100;
    return fit.cf + margin < UsualCfLow || fit.cf - margin > UsualCfHigh;
}

namespace {

// Cells of a table row: tab, then semicolon, else comma (a comma then cannot be a decimal sign).
QStringList cells(const QString& line) {
    for (const QChar sep : {QLatin1Char('\t'), QLatin1Char(';'), QLatin1Char(',')})
        if (line.contains(sep)) return SplitCsvRow(line, sep);
    return {line.trimmed()};
}

} // namespace

CalibrationRead ReadCalibrationText(const QString& text, std::optional<double> bucket,
                                    std::optional<double> solution) {
    CalibrationRead r;
    QStringList lines = text.split(QLatin1Char('\n'));
    std::optional<double> fileBucket, fileSolution;
    bool ourFile = false;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.trimmed().isEmpty()) continue;
        const QStringList c = cells(line);
        const QString where = QStringLiteral("ligne %1 <%2> : ").arg(i + 1).arg(line.left(40));
        const QString head = c[0].toLower();
        if (head.startsWith(QStringLiteral("\u00E9talonnage"))) {
            ourFile = true;
            continue;
        }
        // Our own file's heading lines and its results (computed again, not trusted).
        if (ourFile && (head.startsWith(QStringLiteral("seau")) ||
                        head.startsWith(QStringLiteral("solution")))) {
            const auto v = c.size() > 1 ? ParseDecimal(c[1]) : std::nullopt;
            if (!v) {
                r.error = where + QStringLiteral("nombre illisible");
                return r;
            }
            (head.startsWith(QStringLiteral("seau")) ? fileBucket : fileSolution) = *v;
            continue;
        }
        if (ourFile &&
            (head == QStringLiteral("station") || head.startsWith(QStringLiteral("cf")) ||
             head.startsWith(QStringLiteral("incertitude")) || head == QStringLiteral("r2") ||
             head.startsWith(QStringLiteral("ajout"))))
            continue;
        const auto volume = ParseDecimal(c[0]);
        const auto conductivity = c.size() > 1 ? ParseDecimal(c[1]) : std::nullopt;
        if (!volume || !conductivity) {
            // A table's header: a first row of words.
            const bool header =
                r.series.steps.empty() && !ourFile && !volume &&
                std::none_of(c[0].begin(), c[0].end(), [](QChar ch) { return ch.isDigit(); });
            if (header) continue;
            r.error =
                where +
                (c.size() < 2
                     ? QStringLiteral(
                           "deux colonnes attendues (ajout en mL, conductivit\u00E9 en \u00B5S/cm)")
                     : QStringLiteral("nombre illisible"));
            return r;
        }
        if (*volume < 0 || *conductivity < 0) {
            r.error = where + QStringLiteral("valeur n\u00E9gative");
            return r;
        }
        r.series.steps.push_back({*volume, *conductivity});
    }
    const std::optional<double> b = bucket ? bucket : fileBucket;
    const std::optional<double> s = solution ? solution : fileSolution;
    if (!b || !s) {
        r.error = QStringLiteral(
            "volume du seau (--bucket) et concentration de la solution (--solution) requis");
        return r;
    }
    r.series.bucketLitres = *b;
    r.series.solutionGramsPerLitre = *s;
    if (r.series.steps.empty()) r.error = QStringLiteral("aucune mesure");
    return r;
}

} // namespace quovalis
