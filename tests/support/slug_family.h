#pragma once

// A family of recorded salt slugs made by the tests: shapes, heights in units of the noise,
// clock steps, rises and backgrounds, each a case whose truth (the noise-free curve) is known.
#include "synthetic_slug.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace family {

enum class Shape { Dispersion, Gaussian };
enum class Ground { Flat, Creeping, Stepped, Settling };

inline const char* NameOf(Shape s) {
    return s == Shape::Dispersion ? "dispersion" : "gaussian";
}
inline const char* NameOf(Ground g) {
    switch (g) {
    case Ground::Flat:
        return "flat";
    case Ground::Creeping:
        return "creeping";
    case Ground::Stepped:
        return "stepped";
    case Ground::Settling:
        return "settling";
    }
    return "";
}

// A slug's curve above the background, peak 1 at `peakAt`, rising from a tenth to nine tenths
// of its peak in `rise` seconds.
class Wave {
  public:
    Wave(Shape shape, double peakAt, double rise) : shape_(shape), peakAt_(peakAt) {
        if (shape == Shape::Gaussian) {
            width_ = rise / 1.6869; // 10 % to 90 % of a Gaussian: 1.6869 deviations
            return;
        }
        // Advection-dispersion from an instant pour, Peclet number 20 (a long tail): found in
        // units of the travel time, then scaled to the rise asked.
        travel_ = 1;
        const auto peakOf = [&] {
            double best = 0, at = 0;
            for (double x = 0.01; x < 3; x += 0.0005)
                if (unit(x) > best) best = unit(x), at = x;
            return std::pair{at, best};
        };
        const auto [at, top] = peakOf();
        double x10 = at, x90 = at;
        while (unit(x10) > 0.1 * top)
            x10 -= 0.0005;
        while (unit(x90) > 0.9 * top)
            x90 -= 0.0005;
        travel_ = rise / (x90 - x10);
        top_ = top;
        unitPeak_ = at;
    }
    double At(double t) const {
        if (shape_ == Shape::Gaussian) {
            const double z = (t - peakAt_) / width_;
            return std::fabs(z) > 12 ? 0 : std::exp(-0.5 * z * z);
        }
        // Poured `unitPeak_` travel times before the peak.
        const double x = (t - peakAt_) / travel_ + unitPeak_;
        return x <= 0 ? 0 : unit(x) / top_;
    }
    // When the curve first stands at `share` of its peak, and last does after it.
    double PeakAt() const { return peakAt_; }
    double Rising(double share) const { return crossing(share, -1); }
    double Falling(double share) const { return crossing(share, 1); }

  private:
    static double unit(double x) {
        constexpr double pe = 20;
        return std::exp(-pe * (1 - x) * (1 - x) / (4 * x)) / std::sqrt(x);
    }
    double crossing(double share, int side) const {
        double step = 1, t = peakAt_;
        while (At(t + side * step) >= share)
            t += side * step, step *= 2;
        for (; step > 1e-3; step /= 2)
            if (At(t + side * step) >= share) t += side * step;
        return t + side * step;
    }
    Shape shape_;
    double peakAt_;
    double width_ = 1, travel_ = 1, top_ = 1, unitPeak_ = 1;
};

struct Case {
    Shape shape;
    double peakOverNoise; // each slug's peak, in deviations of the readings' noise
    double step;          // seconds between readings
    double rise;          // seconds, a tenth to nine tenths of the peak
    Ground ground;
    int slugs;
    std::string Name() const {
        return std::string(NameOf(shape)) + ", " + std::to_string(int(peakOverNoise)) +
               " sigma, step " + std::to_string(int(step)) + " s, rise " +
               std::to_string(int(rise)) + " s, " + NameOf(ground) + ", " +
               std::to_string(slugs) + " slug(s)";
    }
};

struct Truth {
    double peakAt, onset, half, end; // seconds: the peak, 1 % and half of it rising, 1 % falling
    double area;                     // of the noise-free readings above the background
    double peak;                     // its height, in the readings' unit
};

struct Made {
    quovalis::Series series;
    std::vector<Truth> slugs;
    double noise, resolution;
    std::function<double(double)> background;
};

constexpr double Level = 120, Noise = 0.3, Resolution = 0.1;

// The case recorded: background, slugs and noise, at the meter's resolution.
inline Made Make(const Case& c, std::uint64_t seed = 88172645463325252ull) {
    Made m;
    m.noise = Noise;
    m.resolution = Resolution;
    const double height = c.peakOverNoise * Noise;
    std::vector<Wave> waves;
    // The first slug after an hour of stream, or several rises of it; each next one after the
    // last has passed and the stream has been quiet as long again.
    double start = std::max(3600.0, 10 * c.rise);
    if (c.ground == Ground::Stepped || c.ground == Ground::Settling)
        start += std::max(900.0, 3 * c.rise);
    double lastEnd = 0;
    for (int k = 0; k < c.slugs; ++k) {
        Wave probe(c.shape, 0, c.rise);
        const double lead = -probe.Rising(0.01), tail = probe.Falling(0.01);
        const double peakAt = k == 0 ? start + lead : lastEnd + std::max(1800.0, 3 * c.rise) + lead;
        waves.emplace_back(c.shape, peakAt, c.rise);
        lastEnd = peakAt + tail;
    }
    const double seconds = lastEnd + std::max(5400.0, 10 * c.rise);
    // The probe moved a few minutes before the first slug rose: a step of 30 deviations, then
    // its level settles by a third of it over a few minutes. A logger put into the water: the
    // air, then the stream's level approached from above.
    const double onset = waves.front().Rising(0.01);
    const double moved = onset - std::max(600.0, 3 * c.rise);
    const double immersed = onset - std::max(2400.0, 6 * c.rise);
    switch (c.ground) {
    case Ground::Flat:
        m.background = [](double) { return Level; };
        break;
    case Ground::Creeping:
        m.background = [](double t) { return Level + 2 * Noise * t / 3600; };
        break;
    case Ground::Stepped:
        m.background = [moved](double t) {
            return t < moved ? Level
                             : Level + 30 * Noise - 10 * Noise * (1 - std::exp(-(t - moved) / 180));
        };
        break;
    case Ground::Settling:
        m.background = [immersed](double t) {
            return t < immersed ? 0.0 : Level + 40 * Noise * std::exp(-(t - immersed) / 600);
        };
        break;
    }
    synthetic::Noise n(seed);
    std::vector<double> area(waves.size(), 0);
    for (double t = 0; t < seconds; t += c.step) {
        double v = m.background(t);
        for (std::size_t k = 0; k < waves.size(); ++k) {
            const double w = height * waves[k].At(t);
            v += w;
            area[k] += w * c.step;
        }
        if (m.background(t) > 0) v += Noise * n.Gauss(); // in the air a meter reads nothing
        v = std::round(v / Resolution) * Resolution;
        m.series.Append(t, v, quovalis::NoValue, 46371 + t / 86400); // 15.12.2026
    }
    m.series.temperature.clear();
    m.series.prefix = QStringLiteral("\u00B5");
    m.series.unit = QStringLiteral("S/cm");
    for (std::size_t k = 0; k < waves.size(); ++k)
        m.slugs.push_back({waves[k].PeakAt(), waves[k].Rising(0.01), waves[k].Rising(0.5),
                           waves[k].Falling(0.01), area[k], height});
    return m;
}

} // namespace family
