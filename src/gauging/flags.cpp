#include "gauging/flags.h"

#include <algorithm>
#include <cmath>

namespace quovalis {

PeakFacts PeakOf(const Curve& c, const Selection& s, const Background& b, const GaugingRules& r) {
    PeakFacts p;
    const int end = b.end.end;
    if (end <= s.mark) return p;
    p.index = s.mark + 1;
    for (int i = s.mark + 1; i <= end; ++i)
        if (c.V(i) > c.V(p.index)) p.index = i;
    p.value = c.V(p.index);
    p.height = p.value - b.At(c.T(p.index));
    p.afterMark = c.T(p.index) - c.T(s.mark);
    if (!(p.height > 0)) return p;
    // Back or not is judged on the last readings: those after the end where the curve is back,
    // those to the end when it was cut (out of the water, the next rise, the last reading).
    const Segment g = SegmentOf(c.segments, s.mark);
    const bool back = b.end.by == EndBy::Returned || b.end.by == EndBy::Settled;
    const int k = r.notBackReadings;
    int first = back ? end : end - k + 1;
    int last = back ? std::min(g.last, end + k - 1) : end;
    first = std::max(first, s.mark + 1);
    double excess = 0;
    for (int i = first; i <= last; ++i)
        excess += c.V(i) - b.At(c.T(i));
    excess /= std::max(1, last - first + 1);
    p.returnPercent = 100 * (1 - excess / p.height);
    p.rising = !back && end - p.index < 3;
    const double near = r.notBackShare * p.height;
    for (int i = p.index; i <= end; ++i)
        if (c.V(i) - b.At(c.T(i)) <= near) {
            p.readingsToReturn = i - s.mark;
            break;
        }
    return p;
}

std::vector<Flag> JudgeGauging(const Curve& c, const Selection& s, const Background& b,
                               const Area& area, const PeakFacts& peak, const SaltSettings& salt,
                               double factor) {
    const GaugingRules& r = c.rules;
    std::vector<Flag> flags;
    const LevelBefore& before = b.before;
    if (before.Count() < r.shortBaseline)
        flags.push_back({FlagCode::ShortBaseline, 0, before.Count(), {}});

    // A slope within twice its standard error is noise, not drift. With a level after the
    // passage there is no need to guess where a drift led: the levels say it (BaseMoved).
    if (!b.end.after && before.Count() >= 3 && area.value > 0 && before.trend.sxx > 0) {
        const int n = before.Count();
        const double error =
            n > 2 ? before.trend.residual * std::sqrt(n / (n - 2.0)) / std::sqrt(before.trend.sxx)
                  : 0;
        const double slope = std::fabs(before.trend.slope);
        const double shift = slope * area.seconds * area.seconds / 2 * std::fabs(factor);
        if (slope > 2 * error && shift > r.driftShare * area.value) {
            if (n >= r.driftReadings)
                flags.push_back({FlagCode::BaselineDrift, shift / area.value, 0, {}});
            else if (n >= r.shortBaseline) // fewer: "base courte" says it already
                flags.push_back({FlagCode::DriftUnjudged, 0, n, {}});
        }
    }
    const bool weak =
        peak.index < 0 || !(peak.height > 0) || peak.height < r.peakOverNoise * before.sd;
    // Against a peak lost in the noise, a level cannot be said to have moved.
    if (!weak && b.end.after && std::fabs(b.Moved()) > r.baseMovedShare * peak.height)
        flags.push_back({FlagCode::BaseMoved, b.Moved(), 0, {}});

    if (weak)
        flags.push_back(
            {FlagCode::WeakPeak,
             peak.index >= 0 && peak.height > 0 && before.sd > 0 ? peak.height / before.sd : 0,
             0,
             {}});
    if (!weak && peak.returnPercent < 100 * (1 - r.notBackShare)) {
        if (peak.rising)
            flags.push_back({FlagCode::StillRising, 0, 0, {}});
        else
            flags.push_back({FlagCode::NoReturn, 1 - peak.returnPercent / 100, 0, {}});
    }
    if (b.end.by == EndBy::NextRise)
        flags.push_back({FlagCode::NextSlug, 0, 0, ReadingClockText(c.series, b.end.end)});
    if (b.end.by == EndBy::Unbounded)
        flags.push_back({FlagCode::Unbounded, c.T(b.end.end) - c.T(b.rise.peak), 0, {}});

    // A reading standing out from both neighbours on the same side, by more than noise and a
    // share of the peak explain, while they agree with each other.
    const double limit = std::max(r.spikeNoise * before.sd, r.spikeShare * peak.height);
    if (limit > 0) {
        int count = 0;
        QString first;
        for (int i = s.baselineFirst + 1; i < b.end.end; ++i) {
            if (i > s.baselineLast && i <= s.mark) continue;
            const double v = c.V(i);
            const double up = v - c.V(i - 1), down = v - c.V(i + 1);
            // A sharp peak sampled coarsely has neighbours far apart on its two flanks.
            const double jump = std::min(std::fabs(up), std::fabs(down));
            const bool sameSide = (up > 0 && down > 0) || (up < 0 && down < 0);
            if (sameSide && jump > limit && std::fabs(up - down) < jump / 2)
                if (count++ == 0) first = ReadingClockText(c.series, i);
        }
        if (count > 0) flags.push_back({FlagCode::Spikes, 0, count, first});
    }
    // A hole right after the passage: the readings stop, and what follows is no tail of it.
    const Segment g = SegmentOf(c.segments, s.mark);
    if (b.end.end == g.last && g.last + 1 < c.series.Size())
        flags.push_back({FlagCode::Gap, c.T(g.last + 1) - c.T(g.last), 0,
                         ReadingClockText(c.series, g.last + 1)});
    if (b.end.by == EndBy::ProbeOut)
        flags.push_back({FlagCode::ProbeOut, 0, 0, ReadingClockText(c.series, b.end.end)});
    // Converted, but read from there at another resolution: the operator should know.
    {
        int count = 0;
        QString first;
        for (const double t : c.series.rangeChanges) {
            if (!(t > c.T(s.mark) && t <= c.T(b.end.end))) continue;
            if (count++ == 0) {
                int i = s.mark + 1;
                while (i < b.end.end && c.T(i) < t)
                    ++i;
                first = ReadingClockText(c.series, i);
            }
        }
        if (count > 0) flags.push_back({FlagCode::RangeChanged, 0, count, first});
    }
    if (!weak && peak.readingsToReturn && *peak.readingsToReturn < r.fewReadings)
        flags.push_back({FlagCode::FewReadings, 0, *peak.readingsToReturn, {}});
    if (salt.massGrams && (*salt.massGrams < r.massLow || *salt.massGrams > r.massHigh))
        flags.push_back({FlagCode::ImplausibleMass, *salt.massGrams, 0, {}});
    if (salt.massGrams && (salt.cf < r.cfLow || salt.cf > r.cfHigh))
        flags.push_back({FlagCode::ImplausibleCf, salt.cf, 0, {}});
    return flags;
}

} // namespace quovalis
