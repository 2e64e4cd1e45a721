#include "processing/discharge.h"

#include "processing/slug_finder.h"
#include "util/numformat.h"
#include "util/numparse.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quovalis {
namespace {

constexpr int BaselineReadings = 100; // as many as the baseline is the mean of

QString percent(double share) {
    return FormatFixed(share * 100, 0, 0) + QStringLiteral(" %");
}

// Decimals that keep three significant digits of a discharge in L/s.
int flowDecimals(double q) {
    const double a = std::fabs(q);
    if (a < 1) return 3;
    if (a < 10) return 2;
    if (a < 100) return 1;
    return 0;
}

void baselineStatistics(const PassageData& d, DischargeAnalysis& a) {
    const auto& b = d.baseline;
    a.baselineCount = static_cast<int>(b.size());
    a.baselineMean = d.baselineMean;
    if (b.size() < 2) return;
    double mean = 0, meanT = 0;
    for (const CurvePoint& p : b) {
        mean += p.value;
        meanT += p.seconds;
    }
    mean /= static_cast<double>(b.size());
    meanT /= static_cast<double>(b.size());
    double ss = 0, stt = 0, stv = 0;
    for (const CurvePoint& p : b) {
        ss += (p.value - mean) * (p.value - mean);
        stt += (p.seconds - meanT) * (p.seconds - meanT);
        stv += (p.seconds - meanT) * (p.value - mean);
    }
    a.baselineSd = std::sqrt(ss / static_cast<double>(b.size() - 1));
    a.baselineSlope = stt > 0 ? stv / stt : 0;
    if (b.size() > 2 && stt > 0) {
        double residuals = 0;
        for (const CurvePoint& p : b) {
            const double r = p.value - mean - a.baselineSlope * (p.seconds - meanT);
            residuals += r * r;
        }
        a.baselineSlopeError = std::sqrt(residuals / static_cast<double>(b.size() - 2) / stt);
    }
}

// A reading standing out from both neighbours on the same side, by more than noise and a
// share of the peak explain, while they agree with each other.
void findSpikes(const PassageData& d, DischargeAnalysis& a, std::optional<DateTime>& first) {
    const double limit =
        std::max(flag_limits::SpikeNoise * a.baselineSd, flag_limits::SpikeShare * a.peakHeight);
    if (!(limit > 0)) return;
    const std::size_t nb = d.baseline.size();
    const std::size_t count = nb + d.tracing.size();
    const auto at = [&](std::size_t i) -> const CurvePoint& {
        return i < nb ? d.baseline[i] : d.tracing[i - nb];
    };
    for (std::size_t i = 1; i + 1 < count; ++i) {
        const double v = at(i).value;
        const double up = v - at(i - 1).value;
        const double down = v - at(i + 1).value;
        // The neighbours agree with each other better than with it: a sharp peak sampled
        // coarsely has neighbours far apart on its two flanks.
        const double jump = std::min(std::fabs(up), std::fabs(down));
        const bool sameSide = (up > 0 && down > 0) || (up < 0 && down < 0);
        if (sameSide && jump > limit && std::fabs(up - down) < jump / 2) {
            if (a.spikeCount++ == 0) first = at(i).when;
        }
    }
}

void judge(const PassageData& d, DischargeAnalysis& a) {
    namespace L = flag_limits;
    const auto flag = [&](FlagKind kind, const QString& text) { a.flags.push_back({kind, text}); };
    if (a.baselineCount < L::MinBaselineReadings)
        flag(FlagKind::ShortBaseline, QStringLiteral("base courte : ") +
                                          QString::number(a.baselineCount) +
                                          QStringLiteral(" mesures avant le tra\u00E7age"));

    // A slope within twice its standard error is noise, not drift.
    if (a.baselineCount >= 3 && d.area > 0 &&
        std::fabs(a.baselineSlope) > 2 * a.baselineSlopeError) {
        const double shift = std::fabs(a.baselineSlope) * d.tracedSeconds * d.tracedSeconds / 2 *
                             std::fabs(d.areaFactor);
        if (shift > L::DriftShare * d.area)
            flag(FlagKind::BaselineDrift, QStringLiteral("d\u00E9rive de la base : ") +
                                              percent(shift / d.area) +
                                              QStringLiteral(" de l'aire"));
    }

    const bool weak =
        !a.hasPeak || !(a.peakHeight > 0) || a.peakHeight < L::PeakOverNoise * a.baselineSd;
    if (weak) {
        const QString how = a.hasPeak && a.peakHeight > 0 && a.baselineSd > 0
                                ? FormatFixed(a.peakHeight / a.baselineSd, 0, 1) +
                                      QStringLiteral(" fois le bruit de la base")
                                : QStringLiteral("pas au-dessus de la base");
        flag(FlagKind::WeakPeak, QStringLiteral("pic faible : ") + how);
    }
    if (!weak && a.returnPercent < 100 * (1 - L::ReturnShare))
        flag(FlagKind::NoReturn, QStringLiteral("pas de retour \u00E0 la base : encore ") +
                                     percent(1 - a.returnPercent / 100) +
                                     QStringLiteral(" du pic"));

    std::optional<DateTime> firstSpike;
    findSpikes(d, a, firstSpike);
    if (a.spikeCount > 0)
        flag(FlagKind::Spikes,
             QStringLiteral("pointes isol\u00E9es : ") + QString::number(a.spikeCount) +
                 (firstSpike && *firstSpike > 0
                      ? QStringLiteral(" (1re \u00E0 ") + TimeText(*firstSpike) + QLatin1Char(')')
                      : QString()));
    // A hole in the readings (a clock that jumped, a meter that stopped) leaves the area wrong
    // however clean the curve looks.
    std::vector<double> steps;
    for (std::size_t i = 1; i < d.tracing.size(); ++i) steps.push_back(d.tracing[i].seconds - d.tracing[i - 1].seconds);
    if (steps.size() >= 3) {
        std::vector<double> sorted = steps;
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
        const double usual = sorted[sorted.size() / 2];
        const auto widest = std::max_element(steps.begin(), steps.end());
        if (*widest >= L::GapSeconds && *widest > L::GapSteps * usual) {
            const CurvePoint& after = d.tracing[static_cast<std::size_t>(widest - steps.begin()) + 1];
            flag(FlagKind::Gap, QStringLiteral("trou de ") + FormatFixed(*widest, 0, 0) +
                                    QStringLiteral(" s dans les mesures") +
                                    (after.when > 0 ? QStringLiteral(" \u00E0 ") + TimeText(after.when) : QString()));
        }
    }
    if (d.probeOut)
        flag(FlagKind::ProbeOut, QStringLiteral("sonde hors de l'eau ? la courbe tombe sous la base \u00E0 ") +
                                     (d.tracing.empty() || !(d.tracing.back().when > 0) ? QStringLiteral("la fin")
                                                                                       : TimeText(d.tracing.back().when)));
    if (!weak && a.readingsToReturn && *a.readingsToReturn < L::MinPassageReadings)
        flag(FlagKind::FewReadings, QStringLiteral("trop peu de mesures : ") +
                                        QString::number(*a.readingsToReturn) +
                                        QStringLiteral(" pendant le passage"));
}

void discharge(const PassageData& d, const SaltSettings& salt, std::optional<double> toMicro,
               DischargeAnalysis& a) {
    if (!toMicro) {
        a.noDischarge = QStringLiteral("unit\u00E9 non convertible en \u00B5S/cm");
        return;
    }
    a.areaMicro = d.area * *toMicro;
    if (!salt.massGrams || !(*salt.massGrams > 0)) {
        a.noDischarge = QStringLiteral("masse de sel non saisie");
        return;
    }
    if (!(salt.cf > 0)) {
        a.noDischarge = QStringLiteral("CF nul ou n\u00E9gatif");
        return;
    }
    if (d.tracing.empty()) {
        a.noDischarge = QStringLiteral("en attente du tra\u00E7age");
        return;
    }
    if (!std::isfinite(a.areaMicro)) {
        a.noDischarge = QStringLiteral("aire non finie (valeurs hors d'\u00E9chelle)");
        return;
    }
    if (!(a.areaMicro > 0)) {
        a.noDischarge = QStringLiteral("aire nulle ou n\u00E9gative");
        return;
    }
    const double mg = *salt.massGrams * 1000;
    const double q = mg / (salt.cf * a.areaMicro);
    // The area with the baseline one standard deviation lower (larger) and higher (smaller).
    // The meter's step is a floor: a baseline read flat at its resolution is known no better.
    const double dA = std::max(a.baselineSd, d.resolution) * d.tracedSeconds * std::fabs(d.areaFactor) * *toMicro;
    const double low = mg / (salt.cf * (a.areaMicro + dA));
    const double belowShare = 1 - low / q;
    const double u = std::fabs(salt.cfUncertaintyPercent) / 100;
    a.q = q;
    a.qLow = std::max(0.0, q * (1 - std::hypot(belowShare, u))); // an uncertainty of 100 % or more
    if (a.areaMicro - dA > 0) {
        const double high = mg / (salt.cf * (a.areaMicro - dA));
        a.qHigh = q * (1 + std::hypot(high / q - 1, u));
    } else {
        a.qHigh = std::numeric_limits<double>::infinity();
    }
}

} // namespace

std::optional<double> ToMicroSiemensPerCm(const QString& prefix, const QString& unit) {
    const QString p = prefix.trimmed();
    double scale = 0;
    if (p.isEmpty())
        scale = 1e6;
    else if (p == QStringLiteral("\u00B5") || p == QStringLiteral("\u03BC") ||
             p == QStringLiteral("u"))
        scale = 1;
    else if (p == QStringLiteral("m"))
        scale = 1e3;
    else if (p == QStringLiteral("k"))
        scale = 1e9;
    else if (p == QStringLiteral("n"))
        scale = 1e-3;
    else
        return std::nullopt;
    const QString u = unit.trimmed();
    if (u.compare(QStringLiteral("S/cm"), Qt::CaseInsensitive) == 0) return scale;
    if (u.compare(QStringLiteral("S/m"), Qt::CaseInsensitive) == 0) return scale / 100;
    return std::nullopt;
}

namespace {

// The passage cut at its end, or nothing when it runs to its last reading.
std::optional<PassageData> endedPassage(const PassageData& d) {
    const std::optional<PassageEnd> e = FindEndOfPassage(d);
    if (!e || e->end + 1 >= static_cast<int>(d.tracing.size())) return std::nullopt;
    PassageData cut = d;
    const auto keep = static_cast<std::size_t>(e->end + 1);
    long double dropped = 0;
    double seconds = 0;
    for (std::size_t i = keep; i < d.tracing.size(); ++i) {
        const double step = d.tracing[i].seconds - d.tracing[i - 1].seconds;
        dropped += (static_cast<long double>(d.tracing[i].value) - d.baselineMean) * step * d.areaFactor;
        seconds += step;
    }
    cut.tracing.resize(keep);
    cut.area = static_cast<double>(d.area - dropped);
    cut.tracedSeconds = d.tracedSeconds - seconds;
    cut.probeOut = e->probeOut;
    cut.endFixed = true;
    return cut;
}

} // namespace

std::optional<PassageEnd> FindEndOfPassage(const PassageData& d) {
    if (d.endFixed || d.baseline.empty() || d.tracing.size() < 2) return std::nullopt;
    std::vector<double> values;
    values.reserve(d.baseline.size() + d.tracing.size());
    for (const CurvePoint& p : d.baseline) values.push_back(p.value);
    for (const CurvePoint& p : d.tracing) values.push_back(p.value);
    const int mark = static_cast<int>(d.baseline.size()) - 1;
    PassageEnd e = FindPassageEnd(values, mark, static_cast<int>(values.size()) - 1, d.baselineMean,
                                  NoiseOf(values, 0, mark), std::max(d.resolution, Resolution(values)));
    if (!e.found) return std::nullopt;
    e.end -= mark + 1;
    return e;
}

bool IsTemperatureUnit(const QString& unit) {
    const QString u = unit.trimmed();
    return u == QStringLiteral("\u00B0C") ||
           u.compare(QStringLiteral("C"), Qt::CaseInsensitive) == 0 ||
           u.compare(QStringLiteral("degC"), Qt::CaseInsensitive) == 0;
}

bool HasTemperature(const PassageData& d) {
    const auto has = [](const CurvePoint& p) { return std::isfinite(p.temperature); };
    return !d.tracing.empty() && std::all_of(d.baseline.begin(), d.baseline.end(), has) &&
           std::all_of(d.tracing.begin(), d.tracing.end(), has);
}

PassageData CompensatedTo25(const PassageData& data, double coefficientPercent) {
    PassageData d = data;
    const auto refer = [&](CurvePoint& p) {
        p.value /= 1 + coefficientPercent / 100 * (p.temperature - 25);
    };
    long double sum = 0;
    for (CurvePoint& p : d.baseline) {
        refer(p);
        sum += p.value;
    }
    for (CurvePoint& p : d.tracing)
        refer(p);
    if (!d.baseline.empty())
        d.baselineMean = static_cast<double>(sum / static_cast<long double>(d.baseline.size()));
    // The same steps as the area was summed over; the first one is what the others leave of
    // the summed time.
    long double area = 0;
    for (std::size_t i = 0; i < d.tracing.size(); ++i) {
        const double step =
            i == 0 ? d.tracedSeconds - (d.tracing.back().seconds - d.tracing.front().seconds)
                   : d.tracing[i].seconds - d.tracing[i - 1].seconds;
        area +=
            (static_cast<long double>(d.tracing[i].value) - d.baselineMean) * step * d.areaFactor;
    }
    d.area = static_cast<double>(area);
    return d;
}

DischargeAnalysis AnalysePassage(const PassageData& given, const SaltSettings& salt,
                                 std::optional<double> toMicro) {
    const bool compensate = salt.rawConductivity && HasTemperature(given);
    const PassageData compensated =
        compensate ? CompensatedTo25(given, salt.temperatureCoefficient) : PassageData{};
    const PassageData& data = compensate ? compensated : given;
    const std::optional<PassageData> ended = endedPassage(data);
    const PassageData& d = ended ? *ended : data;
    DischargeAnalysis a;
    a.areaFactor = d.areaFactor;
    a.tracedSeconds = d.tracedSeconds;
    a.area = d.area;
    if (!d.tracing.empty()) a.passageEnd = d.tracing.back().when;
    baselineStatistics(d, a);
    if (!d.tracing.empty()) {
        const auto peak = std::max_element(
            d.tracing.begin(), d.tracing.end(),
            [](const CurvePoint& x, const CurvePoint& y) { return x.value < y.value; });
        a.hasPeak = true;
        a.peakValue = peak->value;
        a.peakHeight = peak->value - d.baselineMean;
        a.peakWhen = peak->when;
        a.peakAfterMark = d.mark > 0 && peak->when > 0
                              ? std::round((peak->when - d.mark) * kSecondsPerDay)
                              : peak->seconds - d.tracing.front().seconds;
        // Back or not is judged on the last readings: those after the end when it was found
        // where the curve is back, those before the fall when the probe came out.
        const std::vector<CurvePoint>& r = ended && !ended->probeOut ? data.tracing : d.tracing;
        const std::size_t k = std::min<std::size_t>(flag_limits::ReturnReadings, r.size());
        double last = 0;
        for (std::size_t i = r.size() - k; i < r.size(); ++i)
            last += r[i].value;
        last /= static_cast<double>(k);
        if (a.peakHeight > 0) {
            a.returnPercent = 100 * (1 - (last - d.baselineMean) / a.peakHeight);
            const double near = flag_limits::ReturnShare * a.peakHeight;
            for (auto it = peak; it != d.tracing.end(); ++it)
                if (it->value - d.baselineMean <= near) {
                    a.readingsToReturn = static_cast<int>(it - d.tracing.begin()) + 1;
                    break;
                }
        }
    }
    a.compensated = compensate;
    if (HasTemperature(d)) {
        double sum = 0, low = d.tracing.front().temperature, high = low;
        for (const CurvePoint& p : d.tracing) {
            sum += p.temperature;
            low = std::min(low, p.temperature);
            high = std::max(high, p.temperature);
        }
        a.temperatureMean = sum / static_cast<double>(d.tracing.size());
        a.temperatureLow = low;
        a.temperatureHigh = high;
    }
    discharge(d, salt, toMicro, a);
    if (!d.tracing.empty()) judge(d, a);
    namespace L = flag_limits;
    if (salt.massGrams && (*salt.massGrams < L::MassGramsLow || *salt.massGrams > L::MassGramsHigh))
        a.flags.push_back({FlagKind::ImplausibleInput,
                           QStringLiteral("masse de sel de %1 g invraisemblable (de 10 g \u00E0 500 kg)")
                               .arg(QString::number(*salt.massGrams, 'g', 6))});
    if (salt.massGrams && (salt.cf < L::CfLow || salt.cf > L::CfHigh))
        a.flags.push_back({FlagKind::ImplausibleInput,
                           QStringLiteral("CF de %1 invraisemblable (de 0.2 \u00E0 2 mg/L par \u00B5S/cm)")
                               .arg(QString::number(salt.cf, 'g', 6))});
    return a;
}

void Passage::Clear() {
    data_ = PassageData{};
    recent_.clear();
    seconds_ = 0;
    tracing_ = false;
    markIndex_ = -1;
    peakIndex_ = 0;
    peakValue_ = 0;
}

void Passage::Add(const SampleStore& store, const TracerAnalysis& tracer, int n, double value,
                  DateTime when, const QString& previousTime, DateTime markTime,
                  double temperature) {
    if (n == 1) {
        Clear();
        data_.start = when;
    }
    const double step = n == 1 ? 0 : StepSeconds(previousTime, store.Time(n).Text());
    seconds_ += step;
    const CurvePoint point{seconds_, value, when, temperature};
    const int m = store.TracingStartIndex;
    if (n >= m) {
        if (!tracing_ || m != markIndex_) {
            tracing_ = true;
            markIndex_ = m;
            data_.baseline.assign(recent_.begin(), recent_.end());
            data_.tracing.clear();
            data_.tracedSeconds = 0;
            data_.baselineMean = static_cast<double>(tracer.Baseline);
            data_.mark = markTime;
        }
        if (data_.tracing.empty() || value > peakValue_) {
            peakValue_ = value;
            peakIndex_ = n;
        }
        data_.tracing.push_back(point);
        data_.tracedSeconds += step;
        data_.area = static_cast<double>(tracer.Area);
        data_.areaFactor = tracer.AreaFactor;
    }
    recent_.push_back(point);
    if (static_cast<int>(recent_.size()) > BaselineReadings) recent_.pop_front();
}

QString NotBackQuestion(const DischargeAnalysis& a) {
    for (const QualityFlag& f : a.flags)
        if (f.kind == FlagKind::NoReturn)
            return QStringLiteral("La courbe n'est pas revenue \u00E0 la base (encore ") +
                   percent(1 - a.returnPercent / 100) + QStringLiteral(" du pic) : arr\u00EAter quand m\u00EAme ?");
    return {};
}

QString DischargeWaitingLine() {
    return QStringLiteral("Q = ---   (en attente du tra\u00E7age)");
}

QString DischargeLine(const DischargeAnalysis& a) {
    if (!a.q) return QStringLiteral("Q = ---   (") + a.noDischarge + QLatin1Char(')');
    const int d = flowDecimals(*a.q);
    const QString high =
        std::isfinite(*a.qHigh) ? FormatFixed(*a.qHigh, 0, d) : QStringLiteral("?");
    QString line = QStringLiteral("Q = ") + FormatFixed(*a.q, 0, d) + QStringLiteral(" L/s   (") +
                   FormatFixed(*a.qLow, 0, d) + QStringLiteral(" \u00E0 ") + high + QLatin1Char(')');
    // The parameters' area factor scales Q as CF does: a hydrologist must see it is there.
    if (a.areaFactor != 1)
        line += QStringLiteral("   aire x") + QString::number(a.areaFactor, 'g', 6).replace(QLatin1Char('.'), PcDecimalSign());
    return line;
}

QString FlagLines(const DischargeAnalysis& a) {
    QStringList lines;
    for (const QualityFlag& f : a.flags)
        lines << f.text;
    return lines.join(QLatin1Char('\n'));
}

} // namespace quovalis
