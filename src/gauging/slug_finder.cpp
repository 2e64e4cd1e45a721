#include "gauging/slug_finder.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quovalis {
namespace {

// The median of a few values, without a heap.
double medianOfFew(const double* first, int count) {
    std::array<double, 16> w{};
    count = std::min(count, 16);
    std::copy(first, first + count, w.begin());
    const auto mid = w.begin() + count / 2;
    std::nth_element(w.begin(), mid, w.begin() + count);
    return *mid;
}

double medianOf(std::vector<double> v) {
    if (v.empty()) return 0;
    const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

// The spread of values about their median, robust to a slug among them: the median absolute
// deviation, then again without what stands beyond four of it (a slug's own flanks).
double robustSpread(const std::vector<double>& v) {
    if (v.size() < 3) return 0;
    const double centre = medianOf(v);
    std::vector<double> d(v.size());
    for (std::size_t i = 0; i < v.size(); ++i)
        d[i] = std::fabs(v[i] - centre);
    double spread = medianOf(d) / 0.6745;
    std::vector<double> kept;
    kept.reserve(d.size());
    for (const double x : d)
        if (x <= 4 * spread) kept.push_back(x);
    if (kept.size() >= 3) spread = medianOf(kept) / 0.6745;
    return spread;
}

// The spread of values about their median as a root mean square, a lone spike left out (beyond
// eight robust spreads): the steps and swings of an unquiet background count in full.
double unrestOf(const std::vector<double>& v) {
    const double spread = robustSpread(v);
    const double centre = medianOf(v);
    long double sum = 0;
    int count = 0;
    for (const double x : v)
        if (std::fabs(x - centre) <= 8 * spread) {
            sum += (x - centre) * (x - centre);
            ++count;
        }
    return count > 0 ? std::sqrt(static_cast<double>(sum / count)) : spread;
}

// A reading, or two in a row, far under the readings around it: the probe lifted out
// for a moment, a bubble on the cell. What the search smooths takes the level around them.
void bridgeDrops(std::vector<double>& v, const Segment& g, double noise) {
    constexpr int half = 3, longest = 2;
    for (int i = g.first; i <= g.last; ++i) {
        // Only a reading under its neighbour before can begin a drop.
        if (i > g.first && !(v[static_cast<std::size_t>(i)] < v[static_cast<std::size_t>(i - 1)]))
            continue;
        const int a = std::max(g.first, i - half), b = std::min(g.last, i + half);
        const double level = medianOfFew(&v[static_cast<std::size_t>(a)], b - a + 1);
        const double drop = std::max(10 * noise, 0.1 * std::fabs(level));
        if (!(v[static_cast<std::size_t>(i)] < level - drop)) continue;
        int j = i;
        while (j + 1 <= g.last && v[static_cast<std::size_t>(j + 1)] < level - drop)
            ++j;
        if (j - i + 1 <= longest && i > g.first && j < g.last) {
            const double left = v[static_cast<std::size_t>(i - 1)];
            const double right = v[static_cast<std::size_t>(j + 1)];
            for (int k = i; k <= j; ++k)
                v[static_cast<std::size_t>(k)] = left + (right - left) * (k - i + 1) / (j - i + 2);
        }
        i = j;
    }
}

// The readings of stretch `g` taken out of the water: those that read nothing (within two
// steps of the meter), and those from a fall to under half the level before that stays
// there (a probe lifted out: a slug's tail comes back up, the air does not) to a rise to twice
// the level that stays (put in again). A stretch that begins with such a rise began in the air.
std::vector<char> outOfWater(const std::vector<double>& v, const Segment& g, const StepStats& stats,
                             const GaugingRules& r) {
    const int count = g.last - g.first + 1;
    std::vector<char> dry(static_cast<std::size_t>(count), 0);
    const auto at = [&](int i) { return v[static_cast<std::size_t>(g.first + i)]; };
    const double nothing = 2 * stats.resolution;
    const int shortRun = 5;
    const int stay = std::max(30, static_cast<int>(std::lround(600 / stats.medianStep)));
    const auto median = [&](int a, int b) {
        a = std::max(0, a);
        b = std::min(count - 1, b);
        if (b - a + 1 <= 16)
            return medianOfFew(&v[static_cast<std::size_t>(g.first + a)], b - a + 1);
        return medianOf(std::vector<double>(v.begin() + g.first + a, v.begin() + g.first + b + 1));
    };
    const double share = r.outOfWaterShare;
    // Where each transition is: -1 a fall out of the water, +1 a rise back in.
    std::vector<std::pair<int, int>> moves;
    for (int i = shortRun; i + stay <= count; ++i) {
        // Most readings are no transition: the medians only where one could be.
        double highBefore = at(i - 1), lowBefore = at(i - 1), highSoon = at(i);
        for (int k = 2; k <= shortRun; ++k) {
            highBefore = std::max(highBefore, at(i - k));
            lowBefore = std::min(lowBefore, at(i - k));
            highSoon = std::max(highSoon, at(i + k - 1));
        }
        if (!(at(i) < share * highBefore) && !(highSoon * share > lowBefore)) continue;
        const double before = median(i - shortRun, i - 1);
        const double soon = median(i, i + shortRun - 1);
        const bool falls = at(i) < share * before && soon < share * before;
        const bool rises = before >= 0 && soon * share > before;
        if (!falls && !rises) continue;
        const double held = median(i, i + stay - 1);
        if (falls && held < share * before) {
            moves.push_back({i, -1});
            i += shortRun;
        } else if (rises && held * share > before) {
            moves.push_back({i, +1});
            i += shortRun;
        }
    }
    bool out = !moves.empty() && moves.front().second > 0;
    std::size_t next = 0;
    for (int i = 0; i < count; ++i) {
        while (next < moves.size() && moves[next].first == i)
            out = moves[next++].second < 0;
        dry[static_cast<std::size_t>(i)] = out || std::fabs(at(i)) <= nothing;
    }
    return dry;
}

// A rise looked at: where the rise statistic of one scale stood above the noise.
struct Candidate {
    int n = 1;     // readings averaged
    int first = 0; // the run of readings where it stood clear
    int last = 0;
    int at = 0;       // where it stood highest
    double z = 0;     // there, in deviations of its noise
    double level = 0; // the mean of the readings before the window there
};

// The rises of stretch `g` at scale `n`, between `from` and `to`: the moving mean of n readings
// less the mean of the 2n before it, against that difference's own robust spread over the
// stretch (a creep shifts it evenly, a slug stands out of it). `clearest` keeps the rise that
// stands out most, however little, for a curve where none is a slug.
struct Clearest {
    RiseSeen rise;
    double z = -1;
};
std::vector<Candidate> risesAt(const Curve& c, const Segment& g, int n, int from, int to,
                               Clearest* clearest = nullptr) {
    const GaugingRules& r = c.rules;
    const View& v = c.Smoothed(n);
    const int lead = (n - 1) / 2, before = 2 * n;
    std::vector<long double> sum(static_cast<std::size_t>(g.last - g.first + 2), 0);
    for (int i = g.first; i <= g.last; ++i)
        sum[static_cast<std::size_t>(i - g.first + 1)] =
            sum[static_cast<std::size_t>(i - g.first)] + c.clean[static_cast<std::size_t>(i)];
    const auto meanOf = [&](int a, int b) {
        return static_cast<double>((sum[static_cast<std::size_t>(b - g.first + 1)] -
                                    sum[static_cast<std::size_t>(a - g.first)]) /
                                   (b - a + 1));
    };
    const int start = g.first + lead + before;
    if (start > g.last) return {};
    std::vector<double> d(static_cast<std::size_t>(g.last - start + 1), NoValue);
    std::vector<double> levels(d.size());
    std::vector<double> wet; // where the windows hold no reading out of the water
    for (int i = start; i <= g.last; ++i) {
        const int windowEnd = std::min(g.last, i - lead + n - 1);
        if (c.lastDry[static_cast<std::size_t>(windowEnd)] >= i - lead - before) continue;
        const double level = meanOf(i - lead - before, i - lead - 1);
        levels[static_cast<std::size_t>(i - start)] = level;
        d[static_cast<std::size_t>(i - start)] = v.m[static_cast<std::size_t>(i)] - level;
        wet.push_back(d[static_cast<std::size_t>(i - start)]);
    }
    if (wet.size() < 3) return {};
    const double centre = medianOf(wet);
    const double floor = v.noise[static_cast<std::size_t>(c.SegmentIndex(g.first))] *
                         std::sqrt(1 + static_cast<double>(n) / before);
    const double spread = std::max({robustSpread(wet), floor, 1e-12});
    std::vector<Candidate> out;
    Candidate run;
    bool open = false;
    const int a = std::max(start, from), b = std::min(g.last, to);
    for (int i = a; i <= b + 1; ++i) {
        const double di = i <= b ? d[static_cast<std::size_t>(i - start)] : NoValue;
        const double z = std::isfinite(di) ? (di - centre) / spread : -1;
        if (clearest && z > clearest->z) {
            const double sigma = c.noise[static_cast<std::size_t>(c.SegmentIndex(g.first))];
            clearest->z = z;
            clearest->rise = {i, di, sigma > 0 ? di / sigma : 0};
        }
        if (z > r.detectNoise / 2) {
            if (!open) run = {n, i, i, i, z, levels[static_cast<std::size_t>(i - start)]};
            open = true;
            run.last = i;
            if (z > run.z) {
                run.z = z;
                run.at = i;
                run.level = levels[static_cast<std::size_t>(i - start)];
            }
        } else if (open) {
            open = false;
            if (run.z >= r.detectNoise) out.push_back(run);
        }
    }
    return out;
}

// The scales looked at in a stretch: from about ten seconds to twenty minutes, each twice the
// last, while the stretch holds enough windows of it.
std::vector<int> scalesOf(const Curve& c, const Segment& g) {
    const GaugingRules& r = c.rules;
    std::vector<int> out;
    const int length = g.last - g.first + 1;
    for (double s = r.scaleFirstSeconds; s <= r.scaleLastSeconds * 1.001; s *= 2) {
        const int n = c.Readings(s);
        if (n * r.scaleWindows > length) break;
        if (out.empty() || n > out.back()) out.push_back(n);
    }
    return out;
}

int argmaxOf(const View& v, int a, int b) {
    int best = a;
    for (int i = a; i <= b; ++i)
        if (v.m[static_cast<std::size_t>(i)] > v.m[static_cast<std::size_t>(best)]) best = i;
    return best;
}

// How long the curve of `v` took to rise from a tenth to nine tenths of its peak at `p` above
// its foot, no further back than `lo`.
double riseSeconds(const Curve& c, const View& v, int lo, int p, double level) {
    const auto m = [&](int i) { return v.m[static_cast<std::size_t>(i)]; };
    const int foot = lo;
    const double height = m(p) - level;
    int i90 = p;
    while (i90 - 1 > foot && m(i90 - 1) >= level + 0.9 * height)
        --i90;
    int i10 = i90;
    while (i10 - 1 > foot && m(i10 - 1) > level + 0.1 * height)
        --i10;
    return std::max(c.T(i90) - c.T(i10), c.stats.medianStep);
}

// The scale a rise is judged at: readings averaged over a fraction of its own duration, found
// from the scale it was seen at and brought down to its own (a spike seen smoothed is a
// spike again). Its peak on that scale.
std::pair<int, int> ownScale(const Curve& c, int lo, int hi, int seenAt, int p, double level) {
    const GaugingRules& r = c.rules;
    const View& seen = c.Smoothed(seenAt);
    const int from = std::max(lo + 1, p - seenAt), to = std::min(hi, p + seenAt);
    p = argmaxOf(seen, from, to);
    const double rise = riseSeconds(c, seen, lo, p, level);
    const int n = std::clamp(c.Readings(rise / r.riseReadings), 1, seenAt);
    return {n, argmaxOf(c.Smoothed(n), from, to)};
}

// The steady stretch that ends at `e` (or a little before, when its last readings already
// rise): readings before it are taken while each stays within three bands of the straight line
// through those already taken.
std::pair<int, int> steadyStretch(const Curve& c, const View& v, int lo, int e, double band,
                                  int maxSteps) {
    const auto M = [&](int i) { return v.m[static_cast<std::size_t>(i)]; };
    int s = std::max(lo, e - 9);
    while (e - s >= 2) {
        const Line l = c.raw.Fit(s, e);
        int worst = s;
        double worstGap = -1;
        for (int j = s; j <= e; ++j) {
            const double gap = std::fabs(M(j) - l.At(c.T(j)));
            if (gap > worstGap) {
                worstGap = gap;
                worst = j;
            }
        }
        if (worstGap <= 3 * band) break;
        if (worst >= e - 2 && M(e) > M(e - 1))
            --e;
        else
            ++s;
    }
    while (s - 1 >= lo && e - s + 2 <= maxSteps) {
        const Line l = c.raw.Fit(s, e);
        const double at = e > s ? l.At(c.T(s - 1)) : M(e);
        if (std::fabs(M(s - 1) - at) > 3 * band) break;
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
Mark findMark(const Curve& c, const View& v, int lo, int valley, int peak, double noise,
              double level) {
    const GaugingRules& r = c.rules;
    const auto M = [&](int i) { return v.m[static_cast<std::size_t>(i)]; };
    const double band = c.Band(noise, v.n);
    const double height = M(peak) - level, base = level;
    int h = peak;
    while (h - 1 > lo && M(h - 1) >= base + 0.5 * height)
        --h;
    int i90 = h;
    while (i90 < peak && M(i90) < base + 0.9 * height)
        ++i90;
    int i10 = h;
    while (i10 - 1 > lo && M(i10) > base + 0.1 * height)
        --i10;
    // Down the rise to the level before, within its band.
    int f = i10;
    while (f - 1 > lo && M(f) > base + band)
        --f;
    const double rise = std::max(c.T(i90) - c.T(i10), c.stats.medianStep);
    const double riseSlope = 0.8 * height / rise;

    const int floor = std::max(lo, valley);
    int best = -1;
    int a = h - 1;
    for (int e = h - 1; e > floor; --e) {
        while (a > lo && (e - a + 1 < r.baselineMinSteps || c.T(e) - c.T(a) < rise))
            --a;
        if (e - a + 1 < 3) break;
        const Line l = v.sums.Fit(a, e);
        if (l.residual > band / 2 || M(e) - l.At(c.T(e)) > band) continue;
        // Its slope a small share of the rise's, or a creep that goes on as it did before it
        // (the foot of a rise bends up from what came before).
        bool quiet = l.slope <= std::max(r.creepShare * riseSlope, 2 * l.SlopeError(noise));
        const int before = std::max(lo, a - 2 * (e - a));
        if (!quiet && a - before >= 2 && l.slope <= r.trendShare * riseSlope) {
            const Line lb = v.sums.Fit(before, a);
            quiet = l.slope <= lb.slope + 2 * (lb.SlopeError(noise) + l.SlopeError(noise));
        }
        if (quiet) {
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
        while (j - 1 > std::max(a, floor) && M(j - 1) - l.At(c.T(j - 1)) > band)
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
        const double step = c.stats.resolution / 2 / std::sqrt(static_cast<double>(v.n));
        const double quiet = std::max(step, 2 * noise);
        const double quiet5 = std::max(step, 2 * noise / std::sqrt(5.0));
        const auto above = [&](int j) { return M(j) - l.At(c.T(j)); };
        const auto above5 = [&](int j) {
            return v.sums.Mean(std::max(a, j - 4), j) - l.At(c.T(std::max(a, j - 2)));
        };
        const int limit = std::max(mark - tail + 1, floor + 1);
        while (mark > limit && (above(mark) > quiet || above5(mark) > quiet5))
            --mark;
    }
    // A slow rise on a fine clock is read against as long a background as it took to rise.
    const int most = std::max(r.baselineMaxSteps, c.Readings(rise));
    const int grown = steadyStretch(c, v, lo, mark, band, most).first;
    return {mark, std::min(grown, std::max(a, mark - most + 1))};
}

// The background near the rise: a drifting one is read where it stood when the salt came.
int nearRise(const Curve& c, int n, double noise, int first, int mark, int top) {
    const GaugingRules& r = c.rules;
    const double res = c.stats.resolution;
    const double span =
        std::max(r.baselineRise * (c.T(top) - c.T(mark)), r.baselineMinSteps * c.stats.medianStep);
    while (first < mark - r.baselineMinSteps + 1 && c.T(mark) - c.T(first) > span)
        ++first;
    // Still drifting over the window (a logger settling after it went in): the readings nearest
    // the rise, where the drift is within the noise.
    for (;;) {
        const Line l = c.raw.Fit(first, mark);
        const double seconds = c.T(mark) - c.T(first);
        const double noiseHere = NoiseOf(c.level, first, mark, res);
        if (mark - first + 1 <= r.baselineMinSteps ||
            std::fabs(l.slope) * seconds <=
                std::max(c.Band(noise, n), 2 * l.SlopeError(noiseHere) * seconds))
            break;
        // Rising into the mark is the foot of the rise: its nearest readings are the worst.
        if (l.slope > 0 && c.raw.Fit(first + (mark - first) / 2, mark).slope > l.slope) break;
        first = std::min(mark - r.baselineMinSteps + 1, first + std::max(1, (mark - first) / 10));
    }
    return first;
}

// What a rise seen at `cand` is: a slug with its baseline, mark, peak and end, or nothing.
// `seen` keeps the largest rise looked at.
std::optional<FoundSlug> judgeRise(const Curve& c, const Segment& g, const Candidate& cand, int lo,
                                   RiseSeen& seen) {
    const GaugingRules& r = c.rules;
    // Nothing before the probe went into the water is its background.
    lo = std::max(lo, c.lastDry[static_cast<std::size_t>(cand.at)]);
    const double res = c.stats.resolution;
    const int si = c.SegmentIndex(g.first);
    const View& seenView = c.Smoothed(cand.n);
    const int p0 = argmaxOf(seenView, std::max(lo + 1, cand.first - cand.n),
                            std::min(g.last, cand.last + cand.n));
    // Named apart: a lambda below keeps `top`, and a structured binding cannot be captured.
    const std::pair<int, int> scaled = ownScale(c, lo, g.last, cand.n, p0, cand.level);
    const int n = scaled.first, top = scaled.second;
    const View& v = c.Smoothed(n);
    const auto M = [&](int i) { return v.m[static_cast<std::size_t>(i)]; };
    double noise = v.noise[static_cast<std::size_t>(si)];
    // The lowest point before the rise, over a few of its durations: the search's floor.
    const double rise0 = riseSeconds(c, v, lo, top, cand.level);
    int valley = top;
    for (int i = top; i > lo && c.T(top) - c.T(i) <= r.baselineRise * rise0; --i)
        if (M(i) < M(valley)) valley = i;
    Mark m = findMark(c, v, lo, valley, top, noise, cand.level);
    const auto note = [&](double height) {
        const double sigma = c.noise[static_cast<std::size_t>(si)];
        if (height > seen.height) seen = {top, height, sigma > 0 ? height / sigma : 0};
    };
    if (m.mark >= top) {
        note(M(top) - cand.level);
        return std::nullopt;
    }
    m.first = nearRise(c, n, noise, m.first, m.mark, top);
    const LevelBefore before = LevelOf(c, m.first, m.mark);
    const Rise rise = RiseOf(c, v, m.mark, g.last, before.value);
    double height = rise.height;
    // The rise that was seen, not a later one it leads into (a probe put into the water, then a
    // slug on the stream's level).
    if (rise.peak < cand.first - cand.n || rise.peak > cand.last + cand.n) return std::nullopt;
    note(height);
    // Judged against the curve's unrest where it rose, not only the stretch's: a bump among the
    // swings of a troubled hour is one of them.
    {
        const int reach = std::max(c.Readings(r.baselineRise * rise.seconds), 4 * n);
        std::vector<double> d;
        for (int i = std::max(lo, m.mark - reach) + n; i <= m.mark; ++i)
            d.push_back(M(i) - M(i - n));
        if (d.size() >= static_cast<std::size_t>(r.baselineMinSteps))
            noise = std::max(noise, unrestOf(d) / std::sqrt(2.0));
    }
    if (rise.seconds > r.maxRiseSeconds) return std::nullopt;
    // Most of the rise in one step of the clock: a jump (a probe knocked or moved), not a wave.
    {
        double jump = 0;
        for (int i = rise.onset + 1; i <= rise.peak; ++i)
            jump = std::max(jump, c.L(i) - c.L(i - 1));
        // Less what the noise of two readings makes of a step.
        jump -= 3 * std::sqrt(2.0) * c.noise[static_cast<std::size_t>(si)];
        if (jump > r.jumpShare * height) return std::nullopt;
    }
    if (before.Count() < r.baselineMinSteps) return std::nullopt;
    // The background moves little over the rise's time before it, and is known that long.
    const double riseTime = c.T(rise.peak) - c.T(m.mark);
    int from = m.mark;
    while (from - 1 >= lo && c.T(m.mark) - c.T(from - 1) <= riseTime)
        --from;
    // About its own trend: a creep is followed; a swing of a day's cycle, or one rising into the
    // rise, is no background. A rise stands out of a creep as much steeper, and its height is
    // what stands above where the creep led.
    Line trend;
    double trendNoise = 0;
    {
        const Line l = v.sums.Fit(from, m.mark);
        // The trend a creep follows, over as long as the background is known before the rise.
        int longFrom = from;
        while (longFrom - 1 >= std::max(lo, c.lastDry[static_cast<std::size_t>(m.mark)] + 1) &&
               c.T(m.mark) - c.T(longFrom - 1) <= r.baselineRise * rise.seconds)
            --longFrom;
        trend = c.raw.Fit(longFrom, m.mark);
        trendNoise = NoiseOf(c.level, longFrom, m.mark, res);
        const double moved = std::fabs(l.slope) * (c.T(m.mark) - c.T(from));
        const double riseSlope = 0.8 * height / rise.seconds;
        if (2 * l.residual > std::max(r.backgroundShare * height, c.Band(noise, n)) ||
            moved > r.creepMoved * height ||
            l.slope > r.trendShare * riseSlope + 2 * l.SlopeError(noise))
            return std::nullopt;
        if (l.slope > 0) height -= l.slope * riseTime;
    }
    if (c.T(m.mark) - c.T(lo) < r.backgroundRise * riseTime) return std::nullopt;
    // Above the noise at its own scale, the meter's step, and the spread of the readings it
    // stands on.
    if (height <
        std::max({r.slugNoise * noise, r.heightResolution * res, r.slugSpread * before.sd}))
        return std::nullopt;

    const PassageEnd end = FindPassageEnd(c, v, m.mark, before, rise);
    const int e = end.end;
    if (end.by == EndBy::Unbounded) return std::nullopt;
    // A blip of a few readings: a probe dipped into the salt.
    if (e - m.mark < r.minPassageSteps || c.T(e) - c.T(m.mark) < r.minPassageSeconds)
        return std::nullopt;
    int aboveHalf = 0;
    for (int i = m.mark + 1; i <= e; ++i)
        aboveHalf += M(i) >= before.value + height / 2 ? 1 : 0;
    if (aboveHalf < r.minPeakReadings) return std::nullopt;
    // A new level: a probe put into the water, a logger moved. (A creep goes on where its trend
    // before led, within what that trend is known to.)
    const auto stepped = [&](double level, double at) {
        const double error = trend.SlopeError(trendNoise);
        const bool trending = std::fabs(trend.slope) > 2 * error;
        const double known = 2 * error * std::fabs(at - trend.meanT);
        return std::fabs(level - before.value) > r.stepShare * height &&
               (!trending || std::fabs(level - trend.At(at)) > r.stepShare * height + known);
    };
    if (end.after && end.by == EndBy::Settled && stepped(end.after->value, end.after->time))
        return std::nullopt;
    // Held high to the end of the readings, or to the next rise. (Out of the water, the fall
    // says nothing of where the level would have gone.)
    if (end.by == EndBy::NextRise || end.by == EndBy::LastReading) {
        const double stays =
            end.by == EndBy::NextRise ? M(e) : c.raw.Mean(std::max(m.mark + 1, e - 4), e);
        if (stays - before.value > r.stepShare * height) return std::nullopt;
    }
    // The top: the readings within the noise, or a small share, of the peak.
    const double top3 = M(rise.peak) - std::max({r.plateauNoise * noise, r.plateauShare * height,
                                                 c.stats.resolution});
    int t0 = rise.peak, t1 = rise.peak;
    while (t0 - 1 > m.mark && M(t0 - 1) >= top3)
        --t0;
    while (t1 + 1 <= e && M(t1 + 1) >= top3)
        ++t1;
    // A slug comes down no faster than it rose: from its half height to its top, and back (the
    // top's middle: noise moves the highest reading about a broad top).
    if (end.by == EndBy::Returned || end.by == EndBy::Settled) {
        const double half = before.value + height / 2;
        int up = rise.peak, down = rise.peak;
        while (up - 1 > m.mark && M(up - 1) >= half)
            --up;
        while (down + 1 <= e && M(down + 1) >= half)
            ++down;
        const double topAt = (c.T(t0) + c.T(t1)) / 2;
        if (c.T(down) - topAt < r.fallRise * (topAt - c.T(up))) return std::nullopt;
    }
    // A top held flat longer than the rise took: a bucket's step, not a wave.
    int i90 = m.mark + 1;
    while (i90 < rise.peak && M(i90) < before.value + 0.9 * height)
        ++i90;
    int i10 = i90;
    while (i10 > m.mark && M(i10) > before.value + 0.1 * height)
        --i10;
    if (c.T(t1) - c.T(t0) >
        std::max(r.plateauRise * (c.T(i90) - c.T(i10)), r.plateauSteps * c.stats.medianStep))
        return std::nullopt;
    return FoundSlug{m.first, m.mark, rise.peak, n, end, height};
}

} // namespace

View::View(int readings, std::vector<double> mean, std::vector<double> noiseBySegment)
    : n(readings), m(std::move(mean)), sums(std::vector<double>(), std::vector<double>()),
      noise(std::move(noiseBySegment)) {}

Curve::Curve(const Series& s, const GaugingRules& r)
    : series(s), rules(r), stats(StepStatsOf(s)), segments(SplitSegments(s, stats, r)),
      level(s.value), clean(s.value), raw({}, {}) {
    for (const Segment& g : segments) {
        noise.push_back(NoiseOf(s.value, g.first, g.last, stats.resolution));
        bridgeDrops(level, g, noise.back());
        const std::vector<double> part(level.begin() + g.first, level.begin() + g.last + 1);
        const std::vector<double> m = MedianOfThree(part);
        std::copy(m.begin(), m.end(), clean.begin() + g.first);
    }
    raw = LineSums(s.t, level);
    lastDry.assign(level.size(), -1);
    for (std::size_t k = 0; k < segments.size(); ++k) {
        const std::vector<char> dry = outOfWater(level, segments[k], stats, r);
        int last = segments[k].first - 1;
        for (int i = segments[k].first; i <= segments[k].last; ++i) {
            if (dry[static_cast<std::size_t>(i - segments[k].first)]) last = i;
            lastDry[static_cast<std::size_t>(i)] = last;
        }
    }
}

double Curve::Band(double noise, int n) const {
    return std::max({rules.bandNoise * noise,
                     rules.bandResolution * stats.resolution / std::sqrt(static_cast<double>(n)),
                     1e-12});
}

int Curve::SegmentIndex(int i) const {
    for (std::size_t k = 0; k < segments.size(); ++k)
        if (segments[k].Contains(i)) return static_cast<int>(k);
    return segments.empty() ? 0 : static_cast<int>(segments.size()) - 1;
}

int Curve::Readings(double seconds) const {
    return std::max(1, static_cast<int>(std::lround(seconds / stats.medianStep)));
}

const View& Curve::Smoothed(int n) const {
    n = std::max(1, n);
    auto& slot = views_[n];
    if (slot) return *slot;
    std::vector<double> m(clean.size());
    std::vector<double> noiseBySegment;
    const int lead = (n - 1) / 2;
    for (const Segment& g : segments) {
        long double sum = 0;
        int a = g.first, b = g.first - 1; // the window [a, b] summed
        for (int i = g.first; i <= g.last; ++i) {
            const int wa = std::max(g.first, i - lead), wb = std::min(g.last, i - lead + n - 1);
            while (b < wb)
                sum += clean[static_cast<std::size_t>(++b)];
            while (a < wa)
                sum -= clean[static_cast<std::size_t>(a++)];
            m[static_cast<std::size_t>(i)] = static_cast<double>(sum / (b - a + 1));
        }
        // Windows n apart hold no reading in common: their differences show the noise at this
        // scale, a drift's share included.
        std::vector<double> d;
        for (int i = g.first + n; i <= g.last; ++i)
            d.push_back(m[static_cast<std::size_t>(i)] - m[static_cast<std::size_t>(i - n)]);
        const double sigma = noise[static_cast<std::size_t>(&g - segments.data())];
        // The median of three keeps about two thirds of white noise.
        const double white = 0.67 * sigma / std::sqrt(static_cast<double>(n));
        noiseBySegment.push_back(std::max(robustSpread(d) / std::sqrt(2.0), white));
    }
    slot = std::make_unique<View>(n, std::move(m), std::move(noiseBySegment));
    slot->sums = LineSums(series.t, slot->m);
    return *slot;
}

LevelBefore LevelOf(const Curve& c, int first, int last) {
    LevelBefore b;
    b.first = first;
    b.last = last;
    if (last < first) return b;
    b.mean = c.raw.Mean(first, last);
    b.value = b.mean;
    b.noise = NoiseOf(c.level, first, last, c.stats.resolution);
    long double ss = 0;
    for (int i = first; i <= last; ++i)
        ss += (c.L(i) - b.mean) * (c.L(i) - b.mean);
    b.sd = last > first ? std::sqrt(static_cast<double>(ss / (last - first))) : 0;
    b.trend = c.raw.Fit(first, last);
    return b;
}

Rise RiseOf(const Curve& c, const View& v, int mark, int last, double levelBefore) {
    const auto M = [&](int i) { return v.m[static_cast<std::size_t>(i)]; };
    Rise r;
    r.peak = std::min(mark + 1, last);
    const double noise = v.noise[static_cast<std::size_t>(c.SegmentIndex(std::max(mark, 0)))];
    const double band = c.Band(noise, v.n);
    // The first peak: the highest reading before the curve falls a slug's height below it, or
    // half its own height when that is less (a small slug followed by another).
    const double fall =
        std::max(c.rules.fallNoise * noise, c.rules.fallResolution * c.stats.resolution);
    for (int i = mark + 1; i <= last; ++i) {
        if (M(i) > M(r.peak)) {
            r.peak = i;
            continue;
        }
        const double here = std::max(band, std::min(fall, (M(r.peak) - levelBefore) / 2));
        if (M(r.peak) - M(i) >= here && M(r.peak) - levelBefore >= here) break;
    }
    r.height = M(r.peak) - levelBefore;
    int h = r.peak;
    while (h - 1 > mark && M(h - 1) >= levelBefore + r.height / 2)
        --h;
    int j = h;
    while (j - 1 > mark && M(j - 1) - levelBefore > band)
        --j;
    r.onset = j - 1 >= mark ? j - 1 : mark;
    // From a tenth of its height to nine: a duration a noiseless foot does not stretch.
    int i90 = h;
    while (i90 < r.peak && M(i90) < levelBefore + 0.9 * r.height)
        ++i90;
    int i10 = h;
    while (i10 > mark && M(i10) > levelBefore + 0.1 * r.height)
        --i10;
    r.seconds = std::max(c.T(i90) - c.T(i10), c.stats.medianStep);
    return r;
}

PassageEnd FindPassageEnd(const Curve& c, const View& v, int mark, const LevelBefore& before,
                          const Rise& rise) {
    const GaugingRules& r = c.rules;
    const auto M = [&](int i) { return v.m[static_cast<std::size_t>(i)]; };
    const Segment g = SegmentOf(c.segments, mark);
    const int b = g.last;
    const int p = rise.peak;
    PassageEnd none{b, EndBy::LastReading, std::nullopt};
    if (p <= mark || p >= b) return none;
    const double level = before.value, height = rise.height;
    const double noise = std::max(before.noise, c.stats.resolution / std::sqrt(12.0));
    const double res = c.stats.resolution;
    // The tail's own pace: as long as the rise, or as the fall from the peak to half its height
    // when that is longer (a quick rise, a long tail).
    int half = p;
    while (half < b && M(half) >= level + height / 2)
        ++half;
    const double pace = std::max(rise.seconds, (c.T(half) - c.T(p)) / 2);
    const double window0 =
        std::max(r.tailWindowSteps * c.stats.medianStep, r.tailWindowRise * pace);
    // Out of the water a probe reads near nothing: far below any stream's level, not a few steps
    // of the meter under it.
    const double below = std::max({4 * noise, 3 * res, r.outOfWaterShare * std::fabs(level)});
    const double nextRise = std::max(r.fallNoise * noise, r.fallResolution * res);
    const double maxTail = r.maxTailRise * rise.seconds;
    const double riseRate = 0.8 * height / rise.seconds;
    // Readings below the level out of the water, counted from the peak: any in a stretch at once.
    std::vector<int> outs(static_cast<std::size_t>(b - p + 2), 0);
    for (int i = p; i <= b; ++i)
        outs[static_cast<std::size_t>(i - p + 1)] =
            outs[static_cast<std::size_t>(i - p)] + (c.L(i) < level - below ? 1 : 0);
    const auto outside = [&](int i, int j) { // any of [i, j] out of the water
        return outs[static_cast<std::size_t>(j - p + 1)] - outs[static_cast<std::size_t>(i - p)] >
               0;
    };
    const auto out = [&](int i) { return c.L(i) < level - below; };
    // Out of the water, or another rise: where the passage stops.
    const auto stopAt = [&](int k, int& lowest) -> std::optional<PassageEnd> {
        if (out(k) && (k + 2 > b || (out(k + 1) && out(k + 2)))) {
            int end = k - 1;
            while (end > mark + 1 && c.L(end) < level)
                --end;
            return PassageEnd{std::max(end, mark + 1), EndBy::ProbeOut, std::nullopt};
        }
        if (M(k) < M(lowest)) lowest = k;
        // A rise as steep as a wave's, not a background creeping up after the passage.
        const double risen = M(k) - M(lowest);
        if (risen >= nextRise &&
            risen / std::max(c.T(k) - c.T(lowest), c.stats.medianStep) > r.creepShare * riseRate)
            return PassageEnd{lowest, EndBy::NextRise, std::nullopt};
        return std::nullopt;
    };
    const int returnSteps = r.returnSteps;
    const auto returned = [&](int k) {
        const int n = std::min(returnSteps, b - k + 1);
        if (n < std::min(returnSteps, 10) || c.L(k) >= level + height / 2) return false;
        // Within half a step of the meter, the noise of their mean, or a small share of the
        // height (the decimal's rounding aside).
        const auto within = [&](int count, double step) {
            return std::max({step, 2 * noise / std::sqrt(static_cast<double>(count)),
                             r.returnShare * height}) +
                   1e-9 * std::fabs(level);
        };
        if (outside(k, k + n - 1) || c.raw.Mean(k, k + n - 1) - level > within(n, res / 2))
            return false;
        // Its first readings too, within a step of the meter (a tail's mean over a window longer
        // than the tail is low).
        const int third = std::max(1, n / 3);
        return c.raw.Mean(k, k + third - 1) - level <= within(third, res);
    };
    const auto levelOf = [&](int first, int last, double value, double time) {
        return LevelAfter{first, last, value, time, NoiseOf(c.level, first, last, res)};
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
        if (ke <= b && !outside(k, ke) && c.L(k) < level + height / 2) {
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

SlugSearch FindSlugs(const Curve& c) {
    const GaugingRules& r = c.rules;
    SlugSearch found;
    RiseSeen seen;
    Clearest clearest;
    for (const Segment& g : c.segments) {
        if (g.last - g.first + 1 < 2 * r.baselineMinSteps) continue;
        std::vector<Candidate> candidates;
        for (const int n : scalesOf(c, g)) {
            const auto at = risesAt(c, g, n, g.first, g.last, &clearest);
            candidates.insert(candidates.end(), at.begin(), at.end());
        }
        // In the order the curve shows them. Where several scales see one rise, the clearest
        // first: the scale that matches it best.
        std::sort(candidates.begin(), candidates.end(),
                  [](const Candidate& a, const Candidate& b) { return a.at < b.at; });
        std::vector<char> tried(candidates.size(), 0);
        int lo = g.first;
        for (std::size_t k = 0; k < candidates.size(); ++k) {
            const Candidate& first = candidates[k];
            if (tried[k] || first.at <= lo) continue;
            std::vector<std::size_t> rise;
            for (std::size_t j = k; j < candidates.size(); ++j)
                if (!tried[j] && candidates[j].at > lo && candidates[j].first <= first.last &&
                    candidates[j].last >= first.first)
                    rise.push_back(j);
            std::sort(rise.begin(), rise.end(), [&](std::size_t a, std::size_t b) {
                return candidates[a].z > candidates[b].z;
            });
            for (const std::size_t j : rise) {
                tried[j] = 1;
                if (const auto slug = judgeRise(c, g, candidates[j], lo, seen)) {
                    found.slugs.push_back(*slug);
                    lo = slug->end.end;
                    break;
                }
            }
        }
    }
    if (seen.peak >= 0)
        found.largest = seen;
    else if (clearest.rise.peak >= 0 && clearest.rise.height > 0)
        found.largest = clearest.rise;
    return found;
}

std::optional<RiseAfterMark> FindRiseAfter(const Curve& c, int mark, int last) {
    if (c.series.Empty() || mark < 0 || mark >= c.series.Size()) return std::nullopt;
    const Segment g = SegmentOf(c.segments, mark);
    last = std::min(last, g.last);
    if (last <= mark) return std::nullopt;
    // The first rise after the mark, at the scale that shows it clearest.
    std::vector<Candidate> firsts;
    for (const int n : scalesOf(c, g))
        if (const auto at = risesAt(c, g, n, mark + 1, last); !at.empty())
            firsts.push_back(at.front());
    if (firsts.empty()) return std::nullopt;
    const Candidate earliest =
        *std::min_element(firsts.begin(), firsts.end(),
                          [](const Candidate& a, const Candidate& b) { return a.at < b.at; });
    std::optional<Candidate> first = earliest;
    for (const Candidate& f : firsts)
        if (f.first <= earliest.last && f.last >= earliest.first && f.z > first->z) first = f;
    if (!first) return std::nullopt;
    const View& seenView = c.Smoothed(first->n);
    const int p0 = argmaxOf(seenView, std::max(mark + 1, first->first - first->n),
                            std::min(last, first->last + first->n));
    const auto [n, peak] = ownScale(c, mark, last, first->n, p0, first->level);
    return RiseAfterMark{n, peak};
}

int SteadyBefore(const Curve& c, int mark, const RiseAfterMark& rise, int most) {
    const Segment g = SegmentOf(c.segments, mark);
    const int lo = std::max(g.first, c.lastDry[static_cast<std::size_t>(mark)]);
    const View& v = c.Smoothed(std::max(1, rise.smoothing));
    const double noise = v.noise[static_cast<std::size_t>(c.SegmentIndex(mark))];
    int first = steadyStretch(c, v, lo, mark, c.Band(noise, v.n), most).first;
    first = std::max(g.first, std::min(first, mark - c.rules.baselineMinSteps + 1));
    return nearRise(c, v.n, noise, first, mark, std::max(rise.peak, mark + 1));
}

} // namespace quovalis
