#include "gauging/texts.h"
#include "gauging/two_probes.h"
#include "synthetic_slug.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quovalis;

namespace {

GaugingResult withDischarge(std::optional<double> q, double areaPart, double cfPart,
                            double massPart) {
    GaugingResult g;
    g.discharge.q = q;
    g.discharge.budget.choice = areaPart;
    g.discharge.budget.cf = cfPart;
    g.discharge.budget.mass = massPart;
    return g;
}

// The verdict weighs each probe's own area and CF; the mass, poured once for both, cancels in
// their ratio and must not widen what is allowed.
TEST(TwoProbes, TheVerdictWeighsWhatEachProbeOwns) {
    struct Case {
        const char* what;
        std::optional<double> q1, q2;
        double area, cf, mass;
        bool agree;
        double difference, allowed;
    };
    const double both = 2 * std::sqrt(2 * (0.02 * 0.02 + 0.01 * 0.01)) * 100;
    for (const Case& c : {
             Case{"equal", 100, 100, 0.02, 0.01, 0.05, true, 0, both},
             Case{"a tenth apart, the mass's 5 % left out", 100, 90, 0.02, 0.01, 0.05, false,
                  10 / 0.95, both},
             Case{"within the ranges", 100, 97, 0.02, 0.01, 0.05, true, 3 / 0.985, both},
             Case{"wide CFs allow more", 100, 90, 0.02, 0.05, 0.0, true, 10 / 0.95,
                  2 * std::sqrt(2 * (0.02 * 0.02 + 0.05 * 0.05)) * 100},
         }) {
        SCOPED_TRACE(c.what);
        const ProbeAgreement a = CompareProbes(withDischarge(c.q1, c.area, c.cf, c.mass),
                                               withDischarge(c.q2, c.area, c.cf, c.mass));
        ASSERT_TRUE(a.mean);
        EXPECT_DOUBLE_EQ(*a.mean, (*c.q1 + *c.q2) / 2);
        EXPECT_NEAR(a.differencePercent, c.difference, 1e-9);
        EXPECT_NEAR(a.allowedPercent, c.allowed, 1e-9);
        EXPECT_EQ(a.agree, c.agree);
        EXPECT_EQ(
            MixingText(a, QLatin1Char(',')).startsWith(QStringLiteral("m\u00E9lange incomplet ?")),
            !c.agree);
    }
    const ProbeAgreement none =
        CompareProbes(withDischarge(100, 0.02, 0.01, 0), withDischarge({}, 0, 0, 0));
    EXPECT_FALSE(none.mean);
    EXPECT_FALSE(none.agree);
    EXPECT_EQ(MixingText(none, QLatin1Char(',')),
              QStringLiteral("non jug\u00E9 : une sonde sans d\u00E9bit"));
    EXPECT_EQ(MixingText(CompareProbes(withDischarge(100, 0.001, 0.001, 0),
                                       withDischarge(88, 0.001, 0.001, 0)),
                         QLatin1Char(',')),
              QStringLiteral("m\u00E9lange incomplet ? les deux sondes diff\u00E8rent de 12,8 %"));
}

// Two slugs in a day, seen by probe 1 and by probe 2 further down (later, lower, wider): each
// of probe 1's paired with its own; a slug probe 2 missed has no partner; a recording of
// elapsed seconds cannot be paired with a dated one.
TEST(TwoProbes, EachSlugPairedWithTheOneThatRoseNearestInTime) {
    const auto background = [](double) { return 120.0; };
    const std::vector<synthetic::Slug> near = {{1800, 300, 0.5, 4, 60000},
                                               {9000, 300, 0.5, 4, 60000}};
    const std::vector<synthetic::Slug> far = {{1800, 500, 0.5, 6, 60000},
                                              {9000, 500, 0.5, 6, 60000}};
    const SaltSettings salt{1000.0, 0.5, 5};
    const Recording one(synthetic::Record(1, 14400, near, background, 0.2, 0.1).series, salt);
    const Recording two(synthetic::Record(1, 14400, far, background, 0.2, 0.1, 7).series, salt);
    ASSERT_EQ(one.Slugs().size(), 2u);
    ASSERT_EQ(two.Slugs().size(), 2u);
    for (int k = 1; k <= 2; ++k) {
        Picks p;
        p.slug = k;
        const GaugingResult g = one.Judge(one.Select(p), 1.0);
        EXPECT_EQ(PairedSlug(one, g, two), k);
    }

    const Recording onlySecond(
        synthetic::Record(1, 14400, {far[1]}, background, 0.2, 0.1, 7).series, salt);
    Picks first;
    first.slug = 1;
    EXPECT_FALSE(PairedSlug(one, one.Judge(one.Select(first), 1.0), onlySecond));

    Series elapsed = synthetic::Record(1, 14400, far, background, 0.2, 0.1, 7).series;
    elapsed.clock = ClockKind::Elapsed;
    EXPECT_FALSE(PairedSlug(one, one.Judge(one.Select(first), 1.0), Recording(elapsed, salt)));
}

} // namespace
