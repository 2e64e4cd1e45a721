#pragma once

// Recordings of salt slugs made by the tests: advection-dispersion curves of known area over a
// background of the test's choosing, read with noise at a meter's resolution and clock step.
#include "gauging/series.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace synthetic {

// The same noise every run, on every compiler.
class Noise {
  public:
    explicit Noise(std::uint64_t seed = 88172645463325252ull) : state_(seed) {}
    double Gauss() {
        const double a = uniform(), b = uniform();
        return std::sqrt(-2 * std::log(a)) * std::cos(2 * 3.14159265358979323846 * b);
    }

  private:
    double uniform() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return (static_cast<double>(state_ >> 11) + 0.5) / 9007199254740992.0;
    }
    std::uint64_t state_;
};

// A slug poured at `poured`, read `reach` m downstream in a stream of `velocity` m/s and
// dispersion `dispersion` m²/s, scaled to an area of `area` (value unit x s).
struct Slug {
    double poured, reach, velocity, dispersion, area;
    double Shape(double t) const {
        const double s = t - poured;
        if (s <= 0) return 0;
        return std::exp(-std::pow(reach - velocity * s, 2) / (4 * dispersion * s)) /
               std::sqrt(4 * 3.14159265358979323846 * dispersion * s);
    }
    // The curve at t: its shape scaled to its area (integrated finely once).
    double At(double t) const {
        if (scale_ == 0) {
            double sum = 0;
            for (double x = poured; x < poured + 50 * reach / velocity; x += 0.25)
                sum += Shape(x + 0.125) * 0.25;
            scale_ = area / sum;
        }
        return scale_ * Shape(t);
    }
    mutable double scale_ = 0;
};

struct Recording {
    quovalis::Series series;
    std::vector<double> areas; // each slug's, above the true background
};

// Readings every `step` s for `seconds` s: the background, the slugs above it, noise, the
// meter's resolution (0: none).
inline Recording Record(double step, double seconds, const std::vector<Slug>& slugs,
                        const std::function<double(double)>& background, double noise,
                        double resolution, std::uint64_t seed = 88172645463325252ull) {
    Recording r;
    Noise n(seed);
    for (double t = 0; t < seconds; t += step) {
        double v = background(t) + noise * n.Gauss();
        for (const Slug& s : slugs)
            v += s.At(t);
        if (resolution > 0) v = std::round(v / resolution) * resolution;
        r.series.Append(t, v, quovalis::NoValue, 46371 + t / 86400); // 15.12.2026
    }
    r.series.temperature.clear();
    r.series.prefix = QStringLiteral("\u00B5");
    r.series.unit = QStringLiteral("S/cm");
    for (const Slug& s : slugs)
        r.areas.push_back(s.area);
    return r;
}

} // namespace synthetic
