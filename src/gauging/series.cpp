#include "gauging/series.h"

#include <algorithm>
#include <cmath>

namespace quovalis {

bool Series::HasTemperature() const {
    return std::any_of(temperature.begin(), temperature.end(),
                       [](double c) { return std::isfinite(c); });
}

void Series::Append(double seconds, double v, double temperatureC, DateTime at) {
    t.push_back(seconds);
    value.push_back(v);
    temperature.push_back(temperatureC);
    when.push_back(at);
}

double ResolutionOf(const std::vector<double>& values) {
    double r = 0;
    for (std::size_t i = 1; i < values.size(); ++i) {
        const double d = std::fabs(values[i] - values[i - 1]);
        // Below a millionth of the value is the decimal's rounding, not a step of the meter.
        if (d > 1e-9 * std::max(1.0, std::fabs(values[i])) && (r == 0 || d < r)) r = d;
    }
    return r;
}

StepStats StepStatsOf(const Series& s) {
    StepStats st;
    std::vector<double> steps;
    steps.reserve(s.t.size());
    for (std::size_t i = 1; i < s.t.size(); ++i)
        if (s.t[i] > s.t[i - 1]) steps.push_back(s.t[i] - s.t[i - 1]);
    if (!steps.empty()) {
        const auto mid = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2);
        std::nth_element(steps.begin(), mid, steps.end());
        st.medianStep = *mid;
    }
    st.resolution = ResolutionOf(s.value);
    return st;
}

std::vector<Segment> SplitSegments(const Series& s, const StepStats& stats,
                                   const GaugingRules& rules) {
    std::vector<Segment> out;
    if (s.Empty()) return out;
    const double hole = rules.holeSteps * stats.medianStep;
    Segment current{0, 0};
    for (int i = 1; i < s.Size(); ++i) {
        const double step = s.t[static_cast<std::size_t>(i)] - s.t[static_cast<std::size_t>(i - 1)];
        if (step < 0 || step > hole) {
            current.last = i - 1;
            out.push_back(current);
            current = Segment{i, i};
        }
    }
    current.last = s.Size() - 1;
    out.push_back(current);
    return out;
}

Segment SegmentOf(const std::vector<Segment>& segments, int i) {
    for (const Segment& g : segments)
        if (g.Contains(i)) return g;
    return segments.empty() ? Segment{} : segments.back();
}

Series ReferredTo25(const Series& s, double coefficientPercent, std::vector<int>* kept) {
    Series r;
    r.clock = s.clock;
    r.prefix = s.prefix;
    r.unit = s.unit;
    r.rangeChanges = s.rangeChanges;
    r.clockMayLag = s.clockMayLag;
    if (kept) kept->clear();
    for (int i = 0; i < s.Size(); ++i) {
        const auto k = static_cast<std::size_t>(i);
        const double c = k < s.temperature.size() ? s.temperature[k] : NoValue;
        if (!std::isfinite(c)) continue;
        r.Append(s.t[k], s.value[k] / (1 + coefficientPercent / 100 * (c - 25)), c, s.when[k]);
        if (kept) kept->push_back(i);
    }
    return r;
}

} // namespace quovalis
