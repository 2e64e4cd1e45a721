#include "gauging/slug_finder.h"

#include <algorithm>
#include <cmath>

namespace quovalis {
namespace {

struct Swing {
    int valley = 0, top = 0;
    int confirmed = 0; // where the curve fell a swing below the top
};

// Alternating valleys and peaks whose swings are at least `swing`: the rises worth a look.
std::vector<Swing> risesOf(const std::vector<double>& m, int a, int b, double swing) {
    std::vector<Swing> out;
    int lo = a, hi = a;
    int state = 0; // 1: rising to a peak, -1: falling to a valley
    const auto at = [&](int i) { return m[static_cast<std::size_t>(i)]; };
    for (int i = a + 1; i <= b; ++i) {
        const double x = at(i);
        if (state == 0) {
            if (x > at(hi)) hi = i;
            if (x < at(lo)) lo = i;
            if (x - at(lo) >= swing) {
                state = 1;
                hi = i;
            } else if (at(hi) - x >= swing) {
                state = -1;
                lo = i;
            }
        } else if (state == 1) {
            if (x > at(hi)) {
                hi = i;
            } else if (at(hi) - x >= swing) {
                out.push_back({lo, hi, i});
                state = -1;
                lo = i;
            }
        } else if (x < at(lo)) {
            lo = i;
        } else if (x - at(lo) >= swing) {
            state = 1;
            hi = i;
        }
    }
    if (state == 1) out.push_back({lo, hi, b});
    return out;
}

// The steady stretch that ends at `e` (or a little before, when its last readings already
// rise): readings before it are taken while each stays within three bands of the straight line
// through those already taken.
std::pair<int, int> steadyStretch(const Curve& c, int lo, int e, double band, int maxSteps) {
    int s = std::max(lo, e - 9);
    while (e - s >= 2) {
        const Line l = c.raw.Fit(s, e);
        int worst = s;
        double worstGap = -1;
        for (int j = s; j <= e; ++j) {
            const double gap = std::fabs(c.M(j) - l.At(c.T(j)));
            if (gap > worstGap) {
                worstGap = gap;
                worst = j;
            }
        }
        if (worstGap <= 3 * band) break;
        if (worst >= e - 2 && c.M(e) > c.M(e - 1))
            --e;
        else
            ++s;
    }
    while (s - 1 >= lo && e - s + 2 <= maxSteps) {
        const Line l = c.raw.Fit(s, e);
        const double at = e > s ? l.At(c.T(s - 1)) : c.M(e);
        if (std::fabs(c.M(s - 1) - at) > 3 * band) break;
        --s;
    }
    return {s, e};
}

struct Mark {
    int mark = 0;
    int first = 0; // of the baseline window
};

// The mark: the last reading of a straight, quiet stretch at least as long as the rise, whose
// slope is a small share of the rise's (a creeping background is followed, not taken for the
// wave); then moved back while the readings before it still stand above that stretch's line.
Mark findMark(const Curve& c, int lo, int valley, int peak, double noise) {
    const GaugingRules& r = c.rules;
    const double band = c.Band(noise);
    // Down the rise to where the readings stop falling, going back.
    int f = peak;
    double low = c.M(peak);
    while (f - 1 > lo && c.M(f - 1) <= low + band) {
        --f;
        low = std::min(low, c.M(f));
    }
    const double height = c.M(peak) - low, base = low;
    int i90 = f;
    while (i90 < peak && c.M(i90) < base + 0.9 * height)
        ++i90;
    int i10 = i90;
    while (i10 > f && c.M(i10) > base + 0.1 * height)
        --i10;
    const double rise = std::max(c.T(i90) - c.T(i10), c.stats.medianStep);
    const double riseSlope = 0.8 * height / rise;
    int h = i90;
    while (h - 1 > f && c.M(h - 1) >= base + 0.5 * height)
        --h;

    const int floor = std::max(lo, valley);
    int best = -1;
    int a = h - 1;
    for (int e = h - 1; e > floor; --e) {
        while (a > lo && (e - a + 1 < r.baselineMinSteps || c.T(e) - c.T(a) < rise))
            --a;
        if (e - a + 1 < 3) break;
        const Line l = c.shape.Fit(a, e);
        if (l.residual <= band / 2 && c.M(e) - l.At(c.T(e)) <= band &&
            l.slope <= std::max(r.creepShare * riseSlope, 2 * l.SlopeError(noise))) {
            best = e;
            break;
        }
    }
    if (best < 0) {
        best = std::max(f, floor);
        a = std::max(lo, best - r.baselineMinSteps + 1);
    }
    int mark = best;
    for (int round = 0; round < 50 && mark - a >= 2; ++round) {
        const Line l = c.raw.Fit(a, mark);
        int j = h;
        while (j - 1 > std::max(a, floor) && c.M(j - 1) - l.At(c.T(j - 1)) > band)
            --j;
        if (j - 1 >= mark) break;
        const int shift = mark - (j - 1);
        mark = j - 1;
        a = std::max(lo, a - shift);
    }
    // The foot of the rise, within the band, is no background: back to where a reading and the
    // mean of five are both within the noise of the line before them.
    if (mark - a >= 2 * r.baselineMinSteps) {
        const int tail = std::max(r.baselineMinSteps, (mark - a) / 5);
        const Line l = c.raw.Fit(a, mark - tail);
        const double quiet = std::max(c.stats.resolution / 2, 2 * noise);
        const double quiet5 = std::max(c.stats.resolution / 2, 2 * noise / std::sqrt(5.0));
        const auto above = [&](int j) { return c.M(j) - l.At(c.T(j)); };
        const auto above5 = [&](int j) {
            return c.raw.Mean(std::max(a, j - 4), j) - l.At(c.T(std::max(a, j - 2)));
        };
        const int limit = std::max(mark - tail + 1, floor + 1);
        while (mark > limit && (above(mark) > quiet || above5(mark) > quiet5))
            --mark;
    }
    const int grown = steadyStretch(c, lo, mark, band, r.baselineMaxSteps).first;
    return {mark, std::min(grown, std::max(a, mark - r.baselineMaxSteps + 1))};
}

} // namespace

Curve::Curve(const Series& s, const GaugingRules& r)
    : series(s), rules(r), stats(StepStatsOf(s)), segments(SplitSegments(s, stats, r)),
      smooth(s.value), raw(s.t, s.value), shape(s.t, s.value) {
    for (const Segment& g : segments) {
        const std::vector<double> part(s.value.begin() + g.first, s.value.begin() + g.last + 1);
        const std::vector<double> m = MedianOfThree(part);
        std::copy(m.begin(), m.end(), smooth.begin() + g.first);
    }
    shape = LineSums(s.t, smooth);
}

double Curve::Band(double noise) const {
    return std::max({rules.bandNoise * noise, rules.bandResolution * stats.resolution, 1e-12});
}

LevelBefore LevelOf(const Curve& c, int first, int last) {
    LevelBefore b;
    b.first = first;
    b.last = last;
    if (last < first) return b;
    b.mean = c.raw.Mean(first, last);
    b.value = b.mean;
    b.noise = NoiseOf(c.series.value, first, last, c.stats.resolution);
    long double ss = 0;
    for (int i = first; i <= last; ++i)
        ss += (c.V(i) - b.mean) * (c.V(i) - b.mean);
    b.sd = last > first ? std::sqrt(static_cast<double>(ss / (last - first))) : 0;
    b.trend = c.raw.Fit(first, last);
    return b;
}

Rise RiseOf(const Curve& c, int mark, int last, double levelBefore, double noise) {
    Rise r;
    r.peak = std::min(mark + 1, last);
    // The first peak: the highest reading before the curve falls a slug's height below it.
    const double fall =
        std::max(c.rules.heightNoise * noise, c.rules.heightResolution * c.stats.resolution);
    for (int i = mark + 1; i <= last; ++i) {
        if (c.M(i) > c.M(r.peak))
            r.peak = i;
        else if (c.M(r.peak) - c.M(i) >= fall && c.M(r.peak) - levelBefore >= fall)
            break;
    }
    r.height = c.M(r.peak) - levelBefore;
    const double band = c.Band(noise);
    int h = r.peak;
    while (h - 1 > mark && c.M(h - 1) >= levelBefore + r.height / 2)
        --h;
    int j = h;
    while (j - 1 > mark && c.M(j - 1) - levelBefore > band)
        --j;
    r.onset = j - 1 >= mark ? j - 1 : mark;
    // From a tenth of its height to nine: a duration a noiseless foot does not stretch.
    int i90 = h;
    while (i90 < r.peak && c.M(i90) < levelBefore + 0.9 * r.height)
        ++i90;
    int i10 = h;
    while (i10 > mark && c.M(i10) > levelBefore + 0.1 * r.height)
        --i10;
    r.seconds = std::max(c.T(i90) - c.T(i10), c.stats.medianStep);
    return r;
}

PassageEnd FindPassageEnd(const Curve& c, int mark, const LevelBefore& before, const Rise& rise) {
    const GaugingRules& r = c.rules;
    const Segment g = SegmentOf(c.segments, mark);
    const int b = g.last;
    const int p = rise.peak;
    PassageEnd none{b, EndBy::LastReading, std::nullopt};
    if (p <= mark || p >= b) return none;
    const double level = before.value, height = rise.height;
    const double noise = std::max(before.noise, c.stats.resolution / std::sqrt(12.0));
    const double res = c.stats.resolution;
    const double window0 =
        std::max(r.tailWindowSteps * c.stats.medianStep, r.tailWindowRise * rise.seconds);
    // Out of the water a probe reads near nothing: far below any stream's level, not a few steps
    // of the meter under it.
    const double below = std::max({4 * noise, 3 * res, 0.1 * std::fabs(level)});
    const double nextRise = std::max(r.heightNoise * noise, r.heightResolution * res);
    const double maxTail = r.maxTailRise * rise.seconds;
    const double riseRate = 0.8 * height / rise.seconds;
    // Readings below the level out of the water, counted from the peak: any in a stretch at once.
    std::vector<int> outs(static_cast<std::size_t>(b - p + 2), 0);
    for (int i = p; i <= b; ++i)
        outs[static_cast<std::size_t>(i - p + 1)] =
            outs[static_cast<std::size_t>(i - p)] + (c.V(i) < level - below ? 1 : 0);
    const auto outside = [&](int i, int j) { // any of [i, j] out of the water
        return outs[static_cast<std::size_t>(j - p + 1)] - outs[static_cast<std::size_t>(i - p)] >
               0;
    };
    const auto out = [&](int i) { return c.V(i) < level - below; };
    // Out of the water, or another rise: where the passage stops.
    const auto stopAt = [&](int k, int& lowest) -> std::optional<PassageEnd> {
        if (out(k) && (k + 2 > b || (out(k + 1) && out(k + 2)))) {
            int end = k - 1;
            while (end > mark + 1 && c.V(end) < level)
                --end;
            return PassageEnd{std::max(end, mark + 1), EndBy::ProbeOut, std::nullopt};
        }
        if (c.M(k) < c.M(lowest)) lowest = k;
        // A rise as steep as a wave's, not a background creeping up after the passage.
        const double risen = c.M(k) - c.M(lowest);
        if (risen >= nextRise &&
            risen / std::max(c.T(k) - c.T(lowest), c.stats.medianStep) > r.creepShare * riseRate)
            return PassageEnd{lowest, EndBy::NextRise, std::nullopt};
        return std::nullopt;
    };
    const int returnSteps = r.returnSteps;
    const auto returned = [&](int k) {
        const int n = std::min(returnSteps, b - k + 1);
        if (n < std::min(returnSteps, 10) || c.V(k) >= level + height / 2) return false;
        const double within = std::max(
            {res / 2, 2 * noise / std::sqrt(static_cast<double>(n)), r.returnShare * height});
        return !outside(k, k + n - 1) && c.raw.Mean(k, k + n - 1) - level <= within;
    };
    const auto levelOf = [&](int first, int last, double value, double time) {
        return LevelAfter{first, last, value, time, NoiseOf(c.series.value, first, last, res)};
    };
    int lowest = p;
    int ke = p;
    for (int k = p + 1; k <= b; ++k) {
        if (const auto stop = stopAt(k, lowest)) return *stop;
        if (returned(k)) {
            const int last = std::min(b, k + returnSteps - 1);
            const Line l = c.raw.Fit(k, last);
            const LevelAfter after = levelOf(k, last, l.meanV, l.meanT);
            // Through the level before and settling clearly under it: the background went down.
            const double agree = std::max(2 * noise * std::sqrt(2.0 / (last - k + 1)), res);
            return {k, after.value < level - agree ? EndBy::Settled : EndBy::Returned, after};
        }
        while (ke <= b && c.T(ke) - c.T(k) < window0)
            ++ke;
        if (ke <= b && !outside(k, ke) && c.V(k) < level + height / 2) {
            const Line l = c.raw.Fit(k, ke);
            const auto coming = [&](const Line& part, double seconds) {
                return part.slope * seconds <
                       -std::max(r.flatShare * height, 2 * part.SlopeError(noise) * seconds);
            };
            // No longer coming down, over the window nor its first half (a rising background
            // after the tail would hide a tail still falling): what follows is the background's
            // own. Nor rising by a slug's height: the next one is coming.
            const int middle = k + (ke - k) / 2;
            if (!coming(l, window0) && !coming(c.raw.Fit(k, middle), c.T(middle) - c.T(k)) &&
                l.slope * window0 < nextRise) {
                const double after = l.At(c.T(k));
                const double agree = std::max(2 * noise * std::sqrt(2.0 / (ke - k + 1)), res);
                const LevelAfter settled = levelOf(k, ke, after, c.T(k));
                if (std::fabs(after - level) <= agree) return {k, EndBy::Returned, settled};
                // Still on its way back to the level before: looked for as long again.
                int lowestAhead = lowest;
                const double horizon = c.T(k) + (c.T(k) - c.T(p));
                for (int j = k + 1; j <= b && c.T(j) <= horizon; ++j) {
                    if (stopAt(j, lowestAhead)) break;
                    if (returned(j)) {
                        const int last = std::min(b, j + returnSteps - 1);
                        return {j, EndBy::Returned, levelOf(j, last, c.raw.Mean(j, last), c.T(j))};
                    }
                }
                return {k, EndBy::Settled, settled};
            }
        }
        if (c.T(k) - c.T(p) > maxTail) return {k, EndBy::Unbounded, std::nullopt};
    }
    return none;
}

std::vector<FoundSlug> FindSlugs(const Curve& c) {
    const GaugingRules& r = c.rules;
    const double res = c.stats.resolution;
    std::vector<FoundSlug> found;
    for (const Segment& g : c.segments) {
        const int a = g.first, b = g.last;
        if (b - a + 1 < 2 * r.baselineMinSteps) continue;
        const double noise = NoiseOf(c.series.value, a, b, res);
        const double swing = std::max(r.heightNoise * noise, r.heightResolution * res);
        int lo = a;
        for (const auto& [valley, top, confirmed] : risesOf(c.smooth, a, b, swing)) {
            if (top <= lo) continue;
            Mark m = findMark(c, lo, valley, top, noise);
            // The background near the rise: a drifting one is read where it stood when the salt
            // came.
            const double span = std::max(r.baselineRise * (c.T(top) - c.T(m.mark)),
                                         r.baselineMinSteps * c.stats.medianStep);
            while (m.first < m.mark - r.baselineMinSteps + 1 && c.T(m.mark) - c.T(m.first) > span)
                ++m.first;
            // Still drifting over the window (a logger settling after it went in): the readings
            // nearest the rise, where the drift is within the noise.
            for (;;) {
                const Line l = c.raw.Fit(m.first, m.mark);
                const double seconds = c.T(m.mark) - c.T(m.first);
                const double noiseHere = NoiseOf(c.series.value, m.first, m.mark, res);
                if (m.mark - m.first + 1 <= r.baselineMinSteps ||
                    std::fabs(l.slope) * seconds <=
                        std::max(c.Band(noiseHere), 2 * l.SlopeError(noiseHere) * seconds))
                    break;
                m.first = std::min(m.mark - r.baselineMinSteps + 1,
                                   m.first + std::max(1, (m.mark - m.first) / 10));
            }
            const LevelBefore before = LevelOf(c, m.first, m.mark);
            const Rise rise = RiseOf(c, m.mark, confirmed, before.value, before.noise);
            const double height = rise.height;
            if (before.Count() < r.baselineMinSteps) continue;
            // The background moves little over the rise's time before it, and is known that long.
            const double riseTime = c.T(rise.peak) - c.T(m.mark);
            int from = m.mark;
            while (from - 1 >= lo && c.T(m.mark) - c.T(from - 1) <= riseTime)
                --from;
            const auto [lowest, highest] =
                std::minmax_element(c.smooth.begin() + from, c.smooth.begin() + m.mark + 1);
            if (*highest - *lowest > r.backgroundShare * height) continue;
            if (c.T(m.mark) - c.T(lo) < r.backgroundRise * riseTime) continue;
            if (height < std::max(r.heightNoise * before.noise, r.heightResolution * res)) continue;

            const PassageEnd end = FindPassageEnd(c, m.mark, before, rise);
            const int e = end.end;
            if (end.by == EndBy::Unbounded) continue;
            // A blip of a few readings: a probe dipped into the salt.
            if (e - m.mark < r.minPassageSteps || c.T(e) - c.T(m.mark) < r.minPassageSeconds)
                continue;
            int aboveHalf = 0;
            for (int i = m.mark + 1; i <= e; ++i)
                aboveHalf += c.M(i) >= before.value + height / 2 ? 1 : 0;
            if (aboveHalf < r.minPeakReadings) continue;
            // A new level: a probe put into the water, a logger moved.
            if (end.after && end.by == EndBy::Settled &&
                std::fabs(end.after->value - before.value) > r.stepShare * height)
                continue;
            // Held high to the end of the readings, or to the next rise. (Out of the water, the
            // fall says nothing of where the level would have gone.)
            if (end.by == EndBy::NextRise || end.by == EndBy::LastReading) {
                const double stays =
                    end.by == EndBy::NextRise ? c.M(e) : c.raw.Mean(std::max(m.mark + 1, e - 4), e);
                if (stays - before.value > r.stepShare * height) continue;
            }
            // A slug comes down no faster than it rose: from its half height to its peak, and back.
            if (end.by == EndBy::Returned || end.by == EndBy::Settled) {
                const double half = before.value + height / 2;
                int up = rise.peak, down = rise.peak;
                while (up - 1 > m.mark && c.M(up - 1) >= half)
                    --up;
                while (down + 1 <= e && c.M(down + 1) >= half)
                    ++down;
                if (c.T(down) - c.T(rise.peak) < r.fallRise * (c.T(rise.peak) - c.T(up))) continue;
            }
            // A top held flat longer than the rise took: a bucket's step, not a wave.
            const double top3 =
                c.M(rise.peak) - std::max(2 * c.Band(before.noise), r.plateauShare * height);
            int t0 = rise.peak, t1 = rise.peak;
            while (t0 - 1 > m.mark && c.M(t0 - 1) >= top3)
                --t0;
            while (t1 + 1 <= e && c.M(t1 + 1) >= top3)
                ++t1;
            int i90 = m.mark + 1;
            while (i90 < rise.peak && c.M(i90) < before.value + 0.9 * height)
                ++i90;
            int i10 = i90;
            while (i10 > m.mark && c.M(i10) > before.value + 0.1 * height)
                --i10;
            if (c.T(t1) - c.T(t0) > std::max(r.plateauRise * (c.T(i90) - c.T(i10)),
                                             r.plateauSteps * c.stats.medianStep))
                continue;
            found.push_back({m.first, m.mark, rise.peak, end});
            lo = e;
        }
    }
    return found;
}

} // namespace quovalis
