#include "decimal_sign.h"
#include "gauging/gauging.h"
#include "gauging/texts.h"
#include "processing/tracer_analysis.h"
#include "synthetic_slug.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quovalis;

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

constexpr double Hour = 3600;

// 100 readings at 100, a Gaussian slug of 200, then the stream at `after` (reached linearly
// over the tail), read to a hundredth every second.
Series gaussianOn(double after) {
    Series s;
    for (int t = 0; t < 1500; ++t) {
        const double stream = 100 + (after - 100) * std::clamp((t - 200) / 400.0, 0.0, 1.0);
        const double v = stream + 200 * std::exp(-0.5 * std::pow((t - 400) / 40.0, 2));
        s.Append(t, std::round(v * 100) / 100, NoValue, 0);
    }
    s.temperature.clear();
    s.prefix = u8("µ");
    s.unit = u8("S/cm");
    return s;
}

GaugingResult judged(const Series& s, const SaltSettings& salt = SaltSettings{1000.0, 0.5, 5}) {
    const Recording r(s, salt);
    return r.Judge(r.Select({}, 99), 1.0); // the mark at the last reading of the stream alone
}

// The background under the wave: flat at the level before when the tail comes back to it; the
// straight line from the level before (at the mark) to the level after (where the tail
// settled) when they differ beyond the noise.
TEST(Background, FlatWhenTheLevelsAgreeALineWhenTheyDiffer) {
    const GaugingResult back = judged(gaussianOn(100));
    EXPECT_EQ(back.background.end.by, EndBy::Returned);
    EXPECT_FALSE(back.background.sloped);
    EXPECT_DOUBLE_EQ(back.background.At(300), 100);
    EXPECT_NEAR(back.area.value, 200 * 40 * std::sqrt(2 * 3.14159265358979), 10);

    const GaugingResult moved = judged(gaussianOn(106));
    EXPECT_EQ(moved.background.end.by, EndBy::Settled);
    ASSERT_TRUE(moved.background.sloped);
    ASSERT_TRUE(moved.background.end.after);
    const LevelAfter& after = *moved.background.end.after;
    EXPECT_NEAR(after.value, 106, 0.1);
    EXPECT_DOUBLE_EQ(moved.background.At(moved.background.riseTime), moved.background.before.value);
    EXPECT_DOUBLE_EQ(moved.background.At(after.time), after.value);
    // The line is under the wave where the stream rose: the area above the stream within 1 %.
    EXPECT_NEAR(moved.area.value, back.area.value, 0.01 * back.area.value);
    EXPECT_GT(moved.area.flat, 1.05 * moved.area.value);
}

// One integrator: the live label's area, summed reading by reading as it comes, and the
// passage's, summed over the same readings at the same baseline, are the same number.
TEST(Area, TheLabelsSumAndThePassagesAreOne) {
    SampleStore store;
    TracerAnalysis tracer{0, 0, 1.02};
    Series s;
    const TracerView view{u8("1"), u8("µ"), u8("S/cm"), u8("1.02")};
    for (int n = 1; n <= 300; ++n) {
        const double v = n < 120 ? 100 + 0.3 * std::sin(n)
                                 : 100 + 50 * std::exp(-0.5 * std::pow((n - 180) / 20.0, 2));
        const QString previous = store.Time(n - 1).Text();
        store.SampleCount = n;
        store.Record(n).Value1 = v;
        store.Time(n).Set(QTime(10, 0).addSecs(2 * n).toString(u8("HH:mm:ss")));
        if (n == 120) store.TracingStartIndex = 120;
        UpdateTracerAnalysis(store, tracer, v, 0, previous, view);
        s.Append(2 * n, v, NoValue, 0);
    }
    Background flat;
    flat.before.value = static_cast<double>(tracer.Baseline);
    const Area a = Integrate(s, 118, 299, flat, 1.02);
    EXPECT_NEAR(a.value, static_cast<double>(tracer.Area), 1e-9 * std::fabs(a.value));
    EXPECT_EQ(a.seconds, 2 * 181);
    // Every other reading over two steps: a smooth curve sampled finely gives the same twice.
    EXPECT_NEAR(a.halves[0], a.halves[1], 1e-3 * a.value);
}

// Q's range from its parts, as docs/DISCHARGE.md gives it: the area's (background chosen,
// its noise and the meter's step over the passage, the clock's step) combined in quadrature,
// taken as an area larger or smaller, then combined with CF's and the mass's.
TEST(Discharge, ThePartsCombineAsTheNotesSay) {
    Area area;
    area.value = 1000;
    area.flat = 1100;
    area.sloped = 1000;
    area.seconds = 600;
    area.halves[0] = 990;
    area.halves[1] = 1010;
    Background b;
    b.sloped = true;
    b.end.after = LevelAfter{};
    const Discharge d = Divide(area, b, 0.1, 0.1, 1, SaltSettings{1000.0, 0.5, 5}, 1);
    ASSERT_TRUE(d.q);
    EXPECT_DOUBLE_EQ(*d.q, 2000);
    EXPECT_DOUBLE_EQ(d.budget.choice, 0.05);                              // 100 / 2 / 1000
    EXPECT_DOUBLE_EQ(d.budget.noise, 0.06);                               // 0.1 x 600 / 1000
    EXPECT_NEAR(d.budget.resolution, 0.1 / std::sqrt(12.0) * 0.6, 1e-12); // 0.1/√12 x 600 / 1000
    EXPECT_DOUBLE_EQ(d.budget.step, 0.01);                                // 20 / 2 / 1000
    EXPECT_NEAR(d.budget.Area(), 0.0806226, 1e-6);
    EXPECT_NEAR(*d.low, 1819.27, 0.01);
    EXPECT_NEAR(*d.high, 2202.88, 0.01);
    EXPECT_NEAR(d.budget.Total(), std::sqrt(0.0806226 * 0.0806226 + 0.05 * 0.05 + 0.01 * 0.01),
                1e-6);

    // A passage never bounded gives no number.
    b.end.by = EndBy::Unbounded;
    EXPECT_FALSE(Divide(area, b, 0.1, 0.1, 1, SaltSettings{1000.0, 0.5, 5}, 1).q);
}

// The same slug over a stream that moves gives a wider range than over a steady one: the
// choice of its background is part of what Q is known to.
TEST(Discharge, AMovingBackgroundWidensTheRange) {
    const GaugingResult steady = judged(gaussianOn(100));
    const GaugingResult moving = judged(gaussianOn(106));
    ASSERT_TRUE(steady.discharge.q && moving.discharge.q);
    const auto width = [](const GaugingResult& g) {
        return (*g.discharge.high - *g.discharge.low) / *g.discharge.q;
    };
    EXPECT_GT(width(moving), width(steady) + 0.01);
    EXPECT_GT(moving.discharge.budget.choice, 0.02);
    EXPECT_EQ(steady.discharge.budget.choice, 0);
}

// Every flag's words, from its code and measure, in the computer's decimal sign.
TEST(Texts, EachFlagSaysWhatItMeasured) {
    DecimalSignScope pc{QLatin1Char(',')};
    GaugingResult g;
    g.series.prefix = u8("m");
    g.series.unit = u8("S/cm");
    g.toMicro = 1000;
    const struct {
        Flag flag;
        const char* text;
    } cases[] = {
        {{FlagCode::ShortBaseline, 0, 6, {}}, "base courte : 6 mesures avant le traçage"},
        {{FlagCode::BaselineDrift, 0.123, 0, {}}, "dérive de la base : 12 % de l'aire"},
        {{FlagCode::DriftUnjudged, 0, 12, {}},
         "base trop courte pour juger une dérive : 12 mesures avant le traçage"},
        {{FlagCode::BaseMoved, 0.0018, 0, {}}, "la base a bougé pendant le passage : +1,80 µS/cm"},
        {{FlagCode::BaseMoved, -0.0004, 0, {}},
         "la base a bougé pendant le passage : -0,400 µS/cm"},
        {{FlagCode::WeakPeak, 6.42, 0, {}}, "pic faible : 6,4 fois le bruit de la base"},
        {{FlagCode::WeakPeak, 0, 0, {}}, "pic faible : pas au-dessus de la base"},
        {{FlagCode::NoReturn, 0.652, 0, {}}, "pas de retour à la base : encore 65 % du pic"},
        {{FlagCode::StillRising, 0, 0, {}}, "pas de retour à la base : la courbe monte encore"},
        {{FlagCode::NextSlug, 0, 0, u8("10:11:30")},
         "passage suivant avant le retour à la base (à 10:11:30)"},
        {{FlagCode::Unbounded, 5400, 0, {}},
         "fin du passage non trouvée : pas de niveau stable 90 min après le pic"},
        {{FlagCode::Spikes, 0, 2, u8("09:07:21")}, "pointes isolées : 2 (1re à 09:07:21)"},
        {{FlagCode::Gap, 50, 0, u8("10:05:00")}, "trou de 50 s dans les mesures à 10:05:00"},
        {{FlagCode::ProbeOut, 0, 0, u8("16:10:45")},
         "sonde hors de l'eau ? la courbe tombe sous la base à 16:10:45"},
        {{FlagCode::FewReadings, 0, 12, {}}, "trop peu de mesures : 12 pendant le passage"},
        {{FlagCode::ImplausibleMass, 3, 0, {}},
         "masse de sel de 3 g invraisemblable (de 10 g à 500 kg)"},
        {{FlagCode::ImplausibleCf, 0.0004, 0, {}},
         "CF de 0,0004 invraisemblable (de 0,2 à 2 mg/L par µS/cm)"},
        {{FlagCode::ImplausibleMass, 2.5, 0, {}},
         "masse de sel de 2,5 g invraisemblable (de 10 g à 500 kg)"},
        {{FlagCode::RangeChanged, 0, 1, u8("10:05:00")},
         "changement de gamme du conductimètre pendant le passage (à 10:05:00) : mesures "
         "converties, résolution différente"},
        {{FlagCode::RangeChanged, 0, 2, u8("10:05:00")},
         "2 changements de gamme du conductimètre pendant le passage (1er à 10:05:00) : mesures "
         "converties, résolution différente"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FlagText(c.flag, g), u8(c.text));
}

// A recording read at a coarse clock keeps the peak it can see: the half-sampled areas differ,
// and the range says so.
TEST(Discharge, ACoarseClockIsPartOfTheRange) {
    const synthetic::Slug river{4 * Hour, 3000, 0.5, 20, 2e6};
    const auto fine = synthetic::Record(
        30, 20 * Hour, {river}, [](double) { return 100.0; }, 0.1, 0.1);
    const auto coarse = synthetic::Record(
        300, 20 * Hour, {river}, [](double) { return 100.0; }, 0.1, 0.1);
    const Recording f(fine.series, SaltSettings{1000.0, 0.5, 5}),
        c(coarse.series, SaltSettings{1000.0, 0.5, 5});
    const GaugingResult gf = f.Judge(f.Select({}), 1), gc = c.Judge(c.Select({}), 1);
    ASSERT_TRUE(gf.discharge.q && gc.discharge.q);
    EXPECT_LT(gf.discharge.budget.step, 0.002);
    EXPECT_GT(gc.discharge.budget.step, 5 * gf.discharge.budget.step);
}

} // namespace
