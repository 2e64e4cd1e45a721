/*
 * Cleans and measures stretches of readings given by inclusive indices. Building a LineSums walks
 * the readings once; each later fit or mean is then a difference of two running sums, however long
 * the stretch. Noise is estimated from successive differences instead, so a slow drift hardly
 * enters it.
 */
#include "gauging/curve_tools.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quovalis {

std::vector<double> MedianOfThree(const std::vector<double>& v) {
    std::vector<double> m = v;
    // The two end readings have one neighbour at most and stay as they are. Medians are taken from
    // v, not from m, so one replacement cannot influence the next: 5, 9, 6 gives 6.
    for (std::size_t i = 1; i + 1 < v.size(); ++i) {
        const double a = v[i - 1], b = v[i], c = v[i + 1];
        m[i] = std::max(std::min(a, b), std::min(std::max(a, b), c));
    }
    return m;
}

double Line::SlopeError(double sd) const {
    return sxx > 0 ? sd / std::sqrt(sxx) : std::numeric_limits<double>::infinity();
}

// Entry i holds the sum of the first i readings, hence the extra leading zero; v must be at least
// as long as t.
LineSums::LineSums(const std::vector<double>& t, const std::vector<double>& v)
    : origin_(t.empty() ? 0 : t.front()), level_(v.empty() ? 0 : v.front()), st_(t.size() + 1, 0),
      sv_(t.size() + 1, 0), stt_(t.size() + 1, 0), stv_(t.size() + 1, 0), svv_(t.size() + 1, 0) {
    for (std::size_t i = 0; i < t.size(); ++i) {
        const long double x = t[i] - origin_, y = v[i] - level_;
        st_[i + 1] = st_[i] + x;
        sv_[i + 1] = sv_[i] + y;
        stt_[i + 1] = stt_[i] + x * x;
        stv_[i + 1] = stv_[i] + x * y;
        svv_[i + 1] = svv_[i] + y * y;
    }
}

// An empty stretch gives a zero line with count 0. For t = 0, 1, 2 and v = 1, 3, 5: sxx = 2, sxy =
// 4, slope 2, residual 0.
Line LineSums::Fit(int first, int last) const {
    Line l;
    if (last < first) return l;
    const auto a = static_cast<std::size_t>(first), b = static_cast<std::size_t>(last) + 1;
    const long double n = last - first + 1;
    const long double mt = (st_[b] - st_[a]) / n, mv = (sv_[b] - sv_[a]) / n;
    const long double sxx = (stt_[b] - stt_[a]) - n * mt * mt;
    const long double sxy = (stv_[b] - stv_[a]) - n * mt * mv;
    l.count = last - first + 1;
    l.meanT = static_cast<double>(mt) + origin_;
    l.meanV = static_cast<double>(mv) + level_;
    // Below a rounding of the sums, the stretch is one instant.
    l.sxx = sxx > 1e-9L * n ? static_cast<double>(sxx) : 0;
    l.slope = l.sxx > 0 ? static_cast<double>(sxy / sxx) : 0;
    const long double syy = (svv_[b] - svv_[a]) - n * mv * mv;
    const long double ss = l.sxx > 0 ? syy - sxy * sxy / sxx : syy;
    // Rounding can leave a perfect fit slightly below zero, which has no square root.
    l.residual = ss > 0 ? std::sqrt(static_cast<double>(ss / n)) : 0;
    return l;
}

double LineSums::Mean(int first, int last) const {
    if (last < first) return 0;
    return static_cast<double>(
               (sv_[static_cast<std::size_t>(last) + 1] - sv_[static_cast<std::size_t>(first)]) /
               (last - first + 1)) +
           level_;
}

double NoiseOf(const std::vector<double>& v, int first, int last, double resolution) {
    const double floor = resolution / std::sqrt(12.0);
    if (last - first < 2) return floor;
    std::vector<double> d;
    d.reserve(static_cast<std::size_t>(last - first));
    for (int i = first + 1; i <= last; ++i)
        d.push_back(std::fabs(v[static_cast<std::size_t>(i)] - v[static_cast<std::size_t>(i - 1)]));
    std::sort(d.begin(), d.end());
    const double median = d[d.size() / 2] / 0.954;
    // Of ten differences, seven 0 and three 1, nine are kept: the median is 0 but the RMS is 0.33.
    const std::size_t k = std::max<std::size_t>(1, d.size() * 9 / 10);
    long double squares = 0;
    for (std::size_t i = 0; i < k; ++i)
        squares += static_cast<long double>(d[i]) * d[i];
    // Halved because a difference of two independent readings has twice the variance of one.
    const double rms = std::sqrt(static_cast<double>(squares / k) / 2);
    return std::max({median, rms, floor});
}

} // namespace quovalis
