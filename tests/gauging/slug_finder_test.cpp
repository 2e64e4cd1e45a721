#include "gauging/gauging.h"
#include "gauging/texts.h"
#include "synthetic_slug.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quovalis;
using synthetic::Slug;

namespace {

constexpr double Hour = 3600;

// What a recording's slugs come to, found without a pick: each judged as it would be filed.
std::vector<GaugingResult> judgedSlugs(const Series& s) {
    const Recording r(s, SaltSettings{1000.0, 0.5, 5});
    std::vector<GaugingResult> out;
    for (int k = 1; k <= static_cast<int>(r.Slugs().size()); ++k) {
        Picks p;
        p.slug = k;
        out.push_back(r.Judge(r.Select(p), 1.0));
    }
    return out;
}

const Slug Brook{Hour, 200, 0.5, 2, 4e4};       // a passage of ten minutes or so
const Slug River{4 * Hour, 3000, 0.5, 20, 2e6}; // of a few hours

// Curves of known area above a background of the test's choice: found without a pick, each
// area within 1 % of the truth, on a clock of one second, a minute or five.
TEST(SlugFinder, KnownAreasFoundAboveTheirBackground) {
    const auto flat = [](double) { return 100.0; };
    // A creep of 0.3 µS/cm every ten minutes, through the passage and after it.
    const auto creeping = [](double t) { return 100 + 0.3 * t / 600; };
    // A tail settling 1 % of the peak above the level before: the stream changed, steadily,
    // while the salt passed.
    const Slug wide{Hour, 1500, 0.5, 6, 3e5};
    double peak = 0;
    for (double t = Hour; t < 10 * Hour; t += 10)
        peak = std::max(peak, wide.At(t));
    const double height = 0.01 * peak;
    const auto settling = [&](double t) {
        return 100 + height * std::clamp((t - Hour - 2200) / 3000, 0.0, 1.0);
    };
    // A logger put into the water 40 minutes before the salt: reading the air, then settling
    // from 8 µS/cm above the stream's level.
    const auto immersed = [](double t) {
        return t < 1200 ? 0.0 : 100 + 8 * std::exp(-(t - 1200) / 900);
    };
    struct Case {
        const char* what;
        double step;
        double seconds;
        Slug slug;
        std::function<double(double)> background;
        bool sloped; // the background under the wave a line to the level after
    };
    const Case cases[] = {
        {"brook, one a second", 1, 3 * Hour, Brook, flat, false},
        {"brook, every five seconds", 5, 3 * Hour, Brook, flat, false},
        {"river, one a second", 1, 20 * Hour, River, flat, false},
        {"river, one a minute", 60, 20 * Hour, River, flat, false},
        {"river, every five minutes", 300, 20 * Hour, River, flat, false},
        {"creeping background, one a second", 1, 10 * Hour, wide, creeping, true},
        {"creeping background, one a minute", 60, 10 * Hour, wide, creeping, true},
        {"tail settling above, one a second", 1, 10 * Hour, wide, settling, true},
        {"tail settling above, one a minute", 60, 10 * Hour, wide, settling, true},
        {"a logger settling after it went in, one a second", 1, 10 * Hour, wide, immersed, false},
        {"a logger settling after it went in, one a minute", 60, 10 * Hour, wide, immersed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const synthetic::Recording r =
            synthetic::Record(c.step, c.seconds, {c.slug}, c.background, 0.1, 0.1);
        const std::vector<GaugingResult> found = judgedSlugs(r.series);
        ASSERT_EQ(found.size(), 1u); // not the logger going into the water
        const GaugingResult& g = found.front();
        ASSERT_TRUE(g.discharge.q) << NoDischargeText(g.discharge.why).toStdString();
        EXPECT_EQ(g.background.sloped, c.sloped) << FlagLines(g).toStdString();
        EXPECT_NEAR(g.area.value, r.areas.front(), 0.01 * r.areas.front());
        // The mark stands where the salt begins to show (under a hundredth of the peak above
        // the background), after it was poured.
        const double markedAt = g.series.t[static_cast<std::size_t>(g.Mark())];
        EXPECT_LT(c.slug.At(markedAt), 0.01 * g.peak.height);
        EXPECT_GT(markedAt, c.slug.poured);
    }
}

// What is no slug: a probe put into the water (a step that stays), a bucket calibration's
// flat steps, a probe dipped into the salt bucket (a blip of seconds), a day's slow cycle.
TEST(SlugFinder, NoSlugWhereThereIsNone) {
    const auto series = [](double step, double seconds, const std::function<double(double)>& f) {
        return synthetic::Record(step, seconds, {}, f, 0.05, 0.1).series;
    };
    struct Case {
        const char* what;
        Series s;
    };
    const Case cases[] = {
        {"into the water",
         series(1, Hour,
                [](double t) { return t < 600 ? 0.5 : 270 + 2 * std::exp(-(t - 600) / 900); })},
        {"a bucket's steps", series(1, Hour,
                                    [](double t) {
                                        const double steps[] = {2, 28, 8, 53, 15, 110, 43, 155};
                                        const int k = static_cast<int>((t - 1200) / 60);
                                        return t < 1200 || k >= 8 ? 0.0 : steps[k];
                                    })},
        {"dipped into the salt",
         series(1, Hour, [](double t) { return t >= 1200 && t < 1205 ? 40.0 : 2.3; })},
        {"a day's cycle, one a minute", series(60, 5 * 24 * Hour,
                                               [](double t) {
                                                   return 280 + 12 * std::sin(2 * 3.14159265358979 *
                                                                              t / (24 * Hour));
                                               })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(judgedSlugs(c.s).empty());
    }
}

// A day of seven slugs, the next poured while the last one's tail still fell: each found, its
// mark after the slug before it ended, its area within 2 % (a tail cut by the next rise is
// said so).
TEST(SlugFinder, SevenSlugsInADay) {
    std::vector<Slug> slugs;
    for (int k = 0; k < 7; ++k)
        slugs.push_back({Hour + k * 1500.0, 200, 0.5, 2, 4e4 * (1 + 0.2 * k)});
    const synthetic::Recording r = synthetic::Record(
        1, 5 * Hour, slugs, [](double) { return 100.0; }, 0.1, 0.1);
    const std::vector<GaugingResult> found = judgedSlugs(r.series);
    ASSERT_EQ(found.size(), 7u);
    for (std::size_t k = 0; k < found.size(); ++k) {
        SCOPED_TRACE(k + 1);
        EXPECT_NEAR(found[k].area.value, r.areas[k], 0.02 * r.areas[k]);
        if (k > 0) {
            EXPECT_GE(found[k].Mark(), found[k - 1].End());
        }
        EXPECT_GT(found[k].series.t[static_cast<std::size_t>(found[k].Mark())], slugs[k].poured);
    }
}

// How a passage ends when the tail is cut: the probe lifted out, the next slug poured before
// the curve was back, the readings stopping. Each is said, and the passage ends there.
TEST(SlugFinder, ATailCutShortIsSaidHowItEnded) {
    const auto flat = [](double) { return 100.0; };
    {
        synthetic::Recording r = synthetic::Record(1, 2 * Hour, {Brook}, flat, 0.1, 0.1);
        for (std::size_t i = 0; i < r.series.value.size(); ++i)
            if (r.series.t[i] >= Hour + 480) r.series.value[i] = 0.1;
        const std::vector<GaugingResult> found = judgedSlugs(r.series);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].background.end.by, EndBy::ProbeOut);
        EXPECT_LT(found[0].series.t[static_cast<std::size_t>(found[0].End())], Hour + 480);
        EXPECT_TRUE(found[0].Has(FlagCode::ProbeOut));
        EXPECT_TRUE(found[0].Has(FlagCode::NoReturn));
    }
    {
        // Poured before the first was back: the second has no background of its own and is
        // not judged; the first ends where it rose.
        const Slug next{Hour + 600, 200, 0.5, 2, 4e4};
        const synthetic::Recording r =
            synthetic::Record(1, 3 * Hour, {Brook, next}, flat, 0.1, 0.1);
        const std::vector<GaugingResult> found = judgedSlugs(r.series);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].background.end.by, EndBy::NextRise);
        EXPECT_TRUE(found[0].Has(FlagCode::NextSlug));
        EXPECT_LT(found[0].series.t[static_cast<std::size_t>(found[0].End())],
                  next.poured + next.reach / next.velocity);
    }
}

} // namespace
