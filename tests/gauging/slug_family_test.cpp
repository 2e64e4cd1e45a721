// A family of slugs made here, across shapes, heights in units of the noise, clock steps, rises
// and backgrounds: each must be found once, near its rise, and its area measured within what
// its readings can tell. The truth is the noise-free curve.
#include "gauging/gauging.h"
#include "gauging/texts.h"
#include "slug_family.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <map>
#include <sstream>

using namespace quovalis;
using namespace family;

namespace {

struct Outcome {
    bool found = false; // once, near its rise, and measured
    std::string why;    // else what went wrong
};

// How far a measured area may stand from the truth, from the noise, the step and the passage:
// the readings' noise summed over the passage and the baseline's over its length (three
// deviations); the slug's head and tail under the noise of a mean; the foot a baseline may hold
// where the slug does not yet stand clear of readings averaged over a quarter of its rise; and
// the background's own movement under the wave (what the choice between a flat and a sloped
// background leaves open, and its bend from a straight line).
double toleranceOf(const Case& c, const Made& m, const Truth& t) {
    const double sigma = m.noise, step = c.step;
    const Wave w(c.shape, t.peakAt, c.rise);
    const double floor = 2 * sigma / std::sqrt(std::min(30.0, std::max(1.0, c.rise / (4 * step))));
    const double seen = std::max(floor, 4 * sigma / std::sqrt(std::max(1.0, c.rise / (4 * step))));
    const double from = w.Rising(floor / t.peak), to = w.Falling(floor / t.peak);
    const double passage = to - t.onset;
    double unseen = 0;
    const double first = std::max(m.series.t.front(), w.Rising(1e-7)), last = w.Falling(1e-7);
    for (double x = first; x < last; x += step)
        if (x < from || x > to) unseen += t.peak * w.At(x) * step;
    double foot = 0;
    int count = 0;
    const double clear = w.Rising(std::min(0.5, 2 * seen / t.peak));
    for (double x = clear - c.rise; x <= clear; x += step, ++count)
        foot += t.peak * w.At(x);
    foot /= std::max(1, count);
    const double b0 = m.background(t.onset), b1 = m.background(to);
    double bend = 0;
    for (double x = t.onset; x < to; x += step)
        bend += (m.background(x) - (b0 + (b1 - b0) * (x - t.onset) / passage)) * step;
    const double baseline = std::clamp(c.rise / step, 10.0, 100.0);
    const double noise = std::sqrt(sigma * sigma * passage * step +
                                   std::pow(sigma / std::sqrt(baseline) * passage, 2));
    return 3 * noise + unseen + foot * passage + std::fabs(b1 - b0) * passage / 2 + std::fabs(bend);
}

Outcome judge(const Case& c) {
    const Made m = Make(c);
    const Recording r(m.series, SaltSettings{1000.0, 0.5, 5});
    std::vector<int> hits(m.slugs.size(), 0);
    std::ostringstream why;
    for (int k = 1; k <= static_cast<int>(r.Slugs().size()); ++k) {
        Picks p;
        p.slug = k;
        const GaugingResult g = r.Judge(r.Select(p), 1.0);
        const double mark = g.series.t[static_cast<std::size_t>(g.Mark())];
        const double end = g.series.t[static_cast<std::size_t>(g.End())];
        int which = -1;
        for (std::size_t j = 0; j < m.slugs.size(); ++j)
            if (mark <= m.slugs[j].half && end >= m.slugs[j].peakAt) which = static_cast<int>(j);
        if (which < 0) {
            why << " a slug found where there is none (mark at " << mark << " s);";
            continue;
        }
        const Truth& t = m.slugs[static_cast<std::size_t>(which)];
        ++hits[static_cast<std::size_t>(which)];
        // Near its rise: not before it by more than a few rises (or two minutes), nor past
        // half its height.
        const double early = std::max(3 * c.rise, 120.0) + 3 * c.step;
        if (mark < t.onset - early || mark > t.half)
            why << " slug " << which + 1 << " marked at " << mark << " s, its rise at " << t.onset
                << " s;";
        const double tolerance = toleranceOf(c, m, t);
        if (!(std::fabs(g.area.value - t.area) <= tolerance))
            why << " slug " << which + 1 << " area " << g.area.value << " against " << t.area
                << " (within " << tolerance << ");";
    }
    for (std::size_t j = 0; j < hits.size(); ++j)
        if (hits[j] != 1) why << " slug " << j + 1 << " found " << hits[j] << " times;";
    return {why.str().empty(), why.str()};
}

// Every case of a shape a hydrologist could read: the passage holds five readings above half
// its height (fewer cannot be told from a spike).
void runFamily(Shape shape) {
    const double heights[] = {10, 20, 50, 200};
    int cases = 0, found = 0;
    std::map<std::pair<double, double>, std::pair<int, int>> table; // height, step: found, cases
    for (const double height : heights)
        for (const double step : {1.0, 10.0, 60.0})
            for (const double rise : {20.0, 120.0, 1200.0})
                for (const Ground ground :
                     {Ground::Flat, Ground::Creeping, Ground::Stepped, Ground::Settling})
                    for (const int slugs : {1, 3}) {
                        const Wave w(shape, 0, rise);
                        if ((w.Falling(0.5) - w.Rising(0.5)) / step < 5) continue;
                        const Case c{shape, height, step, rise, ground, slugs};
                        const Outcome o = judge(c);
                        auto& [hit, all] = table[{height, step}];
                        hit += o.found ? 1 : 0;
                        ++all;
                        if (height == heights[0]) {
                            ++cases;
                            found += o.found ? 1 : 0;
                            if (!o.found)
                                std::cout << "missed: " << c.Name() << ":" << o.why << "\n";
                        } else {
                            EXPECT_TRUE(o.found) << c.Name() << ":" << o.why;
                        }
                    }
    // What the documentation quotes: found and measured, by height and step.
    for (const auto& [key, count] : table)
        std::cout << NameOf(shape) << ", " << key.first << " sigma, step " << key.second
                  << " s: " << count.first << " of " << count.second << "\n";
    // At ten deviations a few slugs may sink into a background that moves as much.
    EXPECT_GE(found, std::ceil(0.95 * cases)) << found << " of " << cases << " found at 10 sigma";
}

// A mark given by hand a few seconds before a small slug that rises while the probe's level
// still settles after a move: the passage starts at the mark and runs past the slug's peak,
// never cut at its own rise as the next one.
TEST(SlugFamily, HandMarkJustBeforeTheRiseIsHonoured) {
    for (const Shape shape : {Shape::Dispersion, Shape::Gaussian})
        for (const double height : {10.0, 20.0, 50.0})
            for (const double step : {1.0, 10.0})
                for (const double rise : {20.0, 240.0})
                    for (const double lead : {2.0, 30.0}) {
                        const Case c{shape, height, step, rise, Ground::Stepped, 1};
                        const Wave w(shape, 0, rise);
                        if ((w.Falling(0.5) - w.Rising(0.5)) / step < 5) continue;
                        const Made m = Make(c);
                        const Truth& t = m.slugs.front();
                        const Recording r(m.series, SaltSettings{1000.0, 0.5, 5});
                        Picks p;
                        const int at = static_cast<int>(std::floor(t.onset - lead));
                        p.mark = TimePick(at % 86400);
                        const GaugingResult g = r.Judge(r.Select(p), 1.0);
                        const std::string name =
                            c.Name() + ", mark " + std::to_string(int(lead)) + " s before";
                        const double mark = g.series.t[static_cast<std::size_t>(g.Mark())];
                        EXPECT_LE(mark, at) << name;
                        EXPECT_GT(mark, at - step - 1e-9) << name;
                        EXPECT_GE(g.series.t[static_cast<std::size_t>(g.End())],
                                  Wave(shape, t.peakAt, rise).Falling(0.5))
                            << name;
                        EXPECT_FALSE(g.Has(FlagCode::NextSlug)) << name;
                        const double tolerance = toleranceOf(c, m, t);
                        EXPECT_NEAR(g.area.value, t.area, tolerance)
                            << name << " base " << g.series.t[g.selection.baselineFirst] << ".."
                            << mark << " = " << g.background.before.value << " end "
                            << g.series.t[g.End()] << " by " << int(g.background.end.by)
                            << " sloped " << g.background.sloped << " truth onset " << t.onset
                            << " end " << t.end << " bg " << m.background(t.onset) << " .. "
                            << m.background(t.end);
                    }
}

// A long-tailed slug 50 deviations high read every second (rising in about four minutes on
// 120 ± 0.3 µS/cm, resolution 0.1): found and measured as it is, and with the probe lifted out
// of the water once the tail is back, or while it still falls.
TEST(SlugFamily, ALongTailReadEverySecondWithTheProbeLiftedOut) {
    const Case c{Shape::Dispersion, 50, 1, 240, Ground::Flat, 1};
    const Wave w(c.shape, 0, c.rise);
    for (const double lifted : {0.0, 0.01, 0.1}) { // share of the peak left when lifted out
        SCOPED_TRACE(lifted);
        Made m = Make(c);
        const Truth& t = m.slugs.front();
        const double out = lifted > 0 ? Wave(c.shape, t.peakAt, c.rise).Falling(lifted) : 0;
        double cut = 0; // what the lifted probe leaves unread
        if (out > 0)
            for (std::size_t i = 0; i < m.series.t.size(); ++i)
                if (m.series.t[i] > out) {
                    cut += (m.series.value[i] - Level) * c.step;
                    m.series.value[i] = 0;
                }
        const Recording r(m.series, SaltSettings{1000.0, 0.5, 5});
        ASSERT_EQ(r.Slugs().size(), 1u);
        const GaugingResult g = r.Judge(r.Select(Picks{}), 1.0);
        EXPECT_LE(g.series.t[static_cast<std::size_t>(g.Mark())], t.half);
        // Lifted well above the noise, the passage ends there; lifted once back, at the return.
        if (lifted == 0 || lifted >= 0.1) {
            EXPECT_EQ(g.background.end.by == EndBy::ProbeOut, lifted >= 0.1);
        }
        const double expected = out > 0 ? t.area - cut : t.area;
        EXPECT_NEAR(g.area.value, expected, toleranceOf(c, m, t));
        ASSERT_TRUE(g.discharge.q);
    }
}

TEST(SlugFamily, DispersionCurvesFoundAndMeasured) {
    runFamily(Shape::Dispersion);
}

TEST(SlugFamily, GaussianCurvesFoundAndMeasured) {
    runFamily(Shape::Gaussian);
}

} // namespace
