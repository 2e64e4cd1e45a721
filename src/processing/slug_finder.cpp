#include "processing/slug_finder.h"

#include <algorithm>
#include <cmath>

namespace quovalis {
namespace {

namespace L = slug_limits;

double medianOf(std::vector<double> v) {
    if (v.empty()) return 0;
    const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

// Sums for the mean of any stretch in constant time.
struct Sums {
    explicit Sums(const std::vector<double>& v) : sum(v.size() + 1, 0) {
        for (std::size_t i = 0; i < v.size(); ++i)
            sum[i + 1] = sum[i] + static_cast<long double>(v[i]);
    }
    double mean(int first, int last) const {
        return static_cast<double>(
            (sum[static_cast<std::size_t>(last) + 1] - sum[static_cast<std::size_t>(first)]) /
            (last - first + 1));
    }
    std::vector<long double> sum;
};

// Readings [first, last] all within tol of their median; the median on `level`.
bool steady(const std::vector<double>& v, int first, int last, double tol, double& level) {
    level = medianOf(std::vector<double>(v.begin() + first, v.begin() + last + 1));
    for (int i = first; i <= last; ++i)
        if (std::fabs(v[static_cast<std::size_t>(i)] - level) > tol) return false;
    return true;
}

int sessionLast(const CurveSeries& s, std::size_t k) {
    return k + 1 < s.sessionStarts.size() ? s.sessionStarts[k + 1] - 1
                                          : static_cast<int>(s.values.size()) - 1;
}

// After a rise from `level`, a new level held: a step (a probe put into the water), not a
// slug. Held a minute when it is well below the highest reading; near the top (a broad peak
// is flat for a while too) held as long as the rise took. Its first reading, or -1.
int stepAfter(const CurveSeries& s, int mark, int end, double level, double tol) {
    const auto& v = s.values;
    const auto t = [&](int i) { return s.seconds[static_cast<std::size_t>(i)]; };
    double highest = level;
    for (int j = mark + 1; j <= end; ++j) {
        highest = std::max(highest, v[static_cast<std::size_t>(j)]);
        const double here = v[static_cast<std::size_t>(j)];
        if (std::fabs(here - level) <= std::max(3 * tol, 0.05 * (highest - level))) continue;
        const bool nearTop = here > level + 0.5 * (highest - level);
        const double hold =
            nearTop ? std::max(L::NewLevelSeconds, t(j) - t(mark)) : L::NewLevelSeconds;
        int k = j;
        while (k <= end && t(k) - t(j) < hold)
            ++k;
        if (k > end) return -1;
        double held = 0;
        if (!steady(v, j, k, tol, held) ||
            !(std::fabs(held - level) > std::max(3 * tol, 0.05 * (highest - level))))
            continue;
        // A slow tail is flat for a minute too, but it keeps coming down the next minute.
        int k2 = k;
        while (k2 <= end && t(k2) - t(k) < hold)
            ++k2;
        if (k2 <= end) {
            const double next = medianOf(std::vector<double>(v.begin() + k, v.begin() + k2 + 1));
            if (std::fabs(next - level) < std::fabs(held - level) - tol / 2) continue;
        }
        return j;
    }
    return -1;
}

} // namespace

double Resolution(const std::vector<double>& values) {
    double r = 0;
    for (std::size_t i = 1; i < values.size(); ++i) {
        const double d = std::fabs(values[i] - values[i - 1]);
        // Below a millionth of the value is the decimal's rounding, not a step of the meter.
        if (d > 1e-9 * std::max(1.0, std::fabs(values[i])) && (r == 0 || d < r)) r = d;
    }
    return r;
}

double NoiseOf(const std::vector<double>& values, int first, int last) {
    std::vector<double> d;
    for (int i = first + 1; i <= last; ++i)
        d.push_back(std::fabs(values[static_cast<std::size_t>(i)] -
                              values[static_cast<std::size_t>(i - 1)]));
    // For Gaussian noise the median absolute difference of successive readings is 0.954 σ.
    return medianOf(d) / 0.954;
}

PassageEnd FindPassageEnd(const std::vector<double>& v, int mark, int last, double level,
                          double noise, double resolution) {
    PassageEnd e{last, false, false};
    if (mark >= last) return e;
    const Sums sums(v);
    // Out of the water a probe reads near nothing: far below any stream's level, not a few
    // steps of the meter under it.
    const double below = std::max({4 * noise, 3 * resolution, 0.1 * std::fabs(level)});
    const double risen = 3 * std::max(resolution, noise);
    double highest = level;
    const auto at = [&](int i) { return v[static_cast<std::size_t>(i)]; };
    for (int j = mark + 1; j <= last; ++j) {
        highest = std::max(highest, at(j));
        // Out of the water: three readings clearly below the baseline. The passage ends at the
        // last reading before the fall.
        if (at(j) < level - below &&
            (j + 2 > last || (at(j + 1) < level - below && at(j + 2) < level - below))) {
            int end = j - 1;
            while (end > mark + 1 && at(end) < level)
                --end;
            return {std::max(end, mark + 1), true, true};
        }
        const double height = highest - level;
        if (!(height > risen) || !(at(j) < highest)) continue;
        const int n = std::min(L::ReturnWindow, last - j + 1);
        if (n < std::min(L::ReturnWindow, 10)) continue;
        const double within =
            std::max({resolution / 2, 2 * noise / std::sqrt(static_cast<double>(n)),
                      L::ReturnShare * height});
        // A window reaching past a fall out of the water says nothing of a return.
        bool fallen = false;
        for (int k = j; k < j + n && !fallen; ++k)
            fallen = at(k) < level - below;
        if (!fallen && sums.mean(j, j + n - 1) - level <= within) return {j, true, false};
    }
    return e;
}

std::vector<FoundSlug> FindSlugs(const CurveSeries& s) {
    std::vector<FoundSlug> found;
    const auto& v = s.values;
    const auto at = [&](int i) { return v[static_cast<std::size_t>(i)]; };
    const double res = Resolution(v);
    const Sums sums(v);
    for (std::size_t k = 0; k < s.sessionStarts.size(); ++k) {
        const int a = s.sessionStarts[k];
        const int b = sessionLast(s, k);
        if (b - a + 1 < L::SteadyReadings) continue;
        const double noise = NoiseOf(v, a, b);
        double tol = std::max(2 * res, 4 * noise);
        if (!(tol > 0)) tol = 1e-9 * std::max(1.0, std::fabs(at(a)));
        int i = a;
        while (i + L::SteadyReadings - 1 <= b) {
            double level = 0;
            if (!steady(v, i, i + L::SteadyReadings - 1, tol, level)) {
                ++i;
                continue;
            }
            // The stretch goes on while each reading stays near the mean of the last ones; a
            // lone reading out of it (a spike) does not end it.
            int last = i + L::SteadyReadings - 1;
            while (last < b) {
                const double lvl = sums.mean(std::max(i, last - L::SteadyReadings + 1), last);
                if (std::fabs(at(last + 1) - lvl) <= tol) {
                    ++last;
                } else if (last + 2 <= b && std::fabs(at(last + 2) - lvl) <= tol) {
                    last += 2;
                } else {
                    break;
                }
            }
            if (last >= b) break;
            const double lvl = sums.mean(std::max(i, last - L::SteadyReadings + 1), last);
            if (at(last + 1) < lvl) { // a fall: the next level is looked for after it
                i = last + 1;
                continue;
            }
            // The stretch follows a slow drift, and so the first readings of a slow rise too:
            // the mark is found back from the rise, against the level of the readings before
            // the break (their median), where a reading and the mean of five are both back.
            int top = last + 1;
            for (int j = last + 1; j <= b && at(j) >= at(top); ++j)
                top = j;
            const int from = std::max(i, last - L::BaselineReadings + 1);
            const double level0 =
                medianOf(std::vector<double>(v.begin() + from, v.begin() + last + 1));
            const double quiet = std::max(res / 2, 2 * noise);
            const double quiet5 = std::max(res / 2, 2 * noise / std::sqrt(5.0));
            const auto backFrom = [&](int m, double lv) {
                while (m > i &&
                       (at(m) - lv > quiet || sums.mean(std::max(i, m - 4), m) - lv > quiet5))
                    --m;
                return m;
            };
            int mark = backFrom(top - 1, level0);
            // A slow rise may have been followed for a hundred readings: the level is taken
            // again from the readings before those, and the mark found again against it.
            if (mark - i >= 2 * L::BaselineReadings)
                mark = backFrom(mark, medianOf(std::vector<double>(
                                          v.begin() + mark - 2 * L::BaselineReadings + 1,
                                          v.begin() + mark - L::BaselineReadings + 1)));
            const int first = std::max(i, mark - L::BaselineReadings + 1);
            const double base = sums.mean(first, mark);
            const int step = stepAfter(s, mark, b, base, tol);
            const PassageEnd end = FindPassageEnd(v, mark, step >= 0 ? step : b, base, noise, res);
            if (step >= 0 && (!end.found || end.end >= step)) {
                i = step;
                continue;
            }
            int peak = mark + 1;
            for (int j = mark + 1; j <= end.end; ++j)
                if (at(j) > at(peak)) peak = j;
            const double height = at(peak) - base;
            // Cut short by the end of the readings, the curve must at least be on its way down:
            // a level held to the end is a step.
            const int tail = std::max(peak, end.end - 9);
            const bool decays = end.found || sums.mean(tail, end.end) < base + height / 2;
            const bool slug = height >= std::max(5 * tol, 10 * res) && decays &&
                              end.end - mark >= L::MinPassageReadings &&
                              s.seconds[static_cast<std::size_t>(end.end)] -
                                      s.seconds[static_cast<std::size_t>(mark)] >=
                                  L::MinPassageSeconds &&
                              mark - first + 1 >= L::SteadyReadings / 2;
            if (slug) found.push_back({first, mark, peak, end.end, end.probeOut});
            // A rise that was no slug and has no end of its own: look on from where it began.
            i = slug || end.found ? std::max(end.end, last) + 1 : last + 1;
        }
    }
    return found;
}

} // namespace quovalis
