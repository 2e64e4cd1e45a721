#include "decimal_sign.h"
#include "gauging/texts.h"
#include "gauging/units.h"
#include "processing/live_passage.h"
#include "processing/tracer_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

using namespace quovalis;

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

QString clock(int seconds) {
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600 % 24, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

constexpr double Pi = 3.14159265358979323846;
constexpr int Start = 10 * 3600; // 10:00:00

// A test as the processing runs it: each reading stored, the area updated, the passage fed.
class Gauging : public ::testing::Test {
  protected:
    void add(double v) {
        const int n = ++store.SampleCount;
        const QString previous = store.Time(n - 1).Text();
        store.Record(n).Value1 = v;
        store.Time(n).Set(clock(Start + seconds));
        UpdateTracerAnalysis(store, tracer, v, 0, previous, view);
        passage.Add(store, n, v, day + (Start + seconds) * OneSecond, previous, markTime,
                    temperature ? temperature(seconds) : NoValue);
        seconds += step;
    }
    void mark() {
        store.TracingStartIndex = store.SampleCount;
        markTime =
            day + (Start + seconds - step) * OneSecond; // at the last baseline reading's second
    }
    // `baseline` readings, the mark, then f(t) for `length` seconds after it.
    void run(int baseline, const std::function<double(int)>& before, int length,
             const std::function<double(double)>& f) {
        for (int i = 0; i < baseline; ++i)
            add(before(i));
        mark();
        for (int t = step; t <= length; t += step)
            add(f(t));
    }
    GaugingResult analyse() {
        return AnalyseLive(passage, view.initialPrefix, view.unit1, salt, tracer.AreaFactor);
    }
    static std::vector<FlagCode> kinds(const GaugingResult& g) {
        std::vector<FlagCode> k;
        for (const Flag& f : g.flags)
            k.push_back(f.code);
        return k;
    }
    void restart() {
        store = SampleStore{};
        tracer = TracerAnalysis{0, 0, 1.0};
        passage.Clear();
        seconds = 0;
    }

    DecimalSignScope sign{QLatin1Char(',')};
    SampleStore store;
    TracerAnalysis tracer{0, 0, 1.0};
    LivePassage passage;
    SaltSettings salt{1000.0, 0.5, 5};
    TracerView view{u8("1"), u8("µ"), u8("S/cm"), u8("1")};
    DateTime day = 46371; // 15.12.2026
    DateTime markTime = 0;
    int seconds = 0;
    int step = 1;
    std::function<double(int)> temperature; // quantity 2 in °C at each second, when it is one
};

// A slug as a Gaussian of height h, centre c and spread s seconds after the mark.
std::function<double(double)> gaussian(double base, double h, double c, double s) {
    return [=](double t) { return base + h * std::exp(-(t - c) * (t - c) / (2 * s * s)); };
}

// The fast demo's readings come many to a clock second: once they outrun the clock, no
// discharge, and why, the curve's budget kept; at one a second, or on a meter's own clock,
// the discharge stands.
TEST_F(Gauging, ReadingsOutrunningAClockThatMayLagGiveNoDischarge) {
    struct Case {
        int perSecond;
        bool mayLag;
        bool discharge;
    };
    for (const Case c : {Case{1, true, true}, Case{10, false, true}, Case{10, true, false}}) {
        SCOPED_TRACE(std::to_string(c.perSecond) + (c.mayLag ? " a second, lagging" : " a second"));
        restart();
        step = 0;
        const auto slug = gaussian(100, 200, 300, 40);
        int i = 0;
        for (; i < 120 * c.perSecond; ++i) {
            seconds = i / c.perSecond;
            add(100);
        }
        mark();
        for (int k = 1; k <= 900 * c.perSecond; ++k, ++i) {
            seconds = i / c.perSecond;
            add(slug(static_cast<double>(k) / c.perSecond));
        }
        const GaugingResult g =
            AnalyseLive(passage, view.initialPrefix, view.unit1, salt, tracer.AreaFactor, c.mayLag);
        EXPECT_EQ(g.discharge.q.has_value(), c.discharge) << DischargeLine(g).toStdString();
        if (c.discharge) continue;
        EXPECT_EQ(g.discharge.why, NoDischarge::FastDemo);
        EXPECT_GT(g.discharge.budget.Area(), 0);
    }
}

TEST_F(Gauging, DischargeOfAKnownPassageInEveryUnitThePrefixGives) {
    struct Case {
        const char* prefix;
        const char* unit;
        double scale; // of a µS/cm value into the test's unit
    };
    for (const Case& c : {Case{"µ", "S/cm", 1}, Case{"m", "S/cm", 1e-3}, Case{"", "S/cm", 1e-6},
                          Case{"µ", "S/m", 100}}) {
        SCOPED_TRACE(c.prefix + std::string(c.unit));
        restart();
        view.initialPrefix = u8(c.prefix);
        view.unit1 = u8(c.unit);
        const double s = c.scale;
        run(
            120, [&](int) { return 100 * s; }, 1500, gaussian(100 * s, 200 * s, 400, 60));
        const double integral = 200 * 60 * std::sqrt(2 * Pi); // µS/cm·s
        const double expected = 1000 * 1000 / (0.5 * integral);
        const GaugingResult g = analyse();
        ASSERT_TRUE(g.discharge.q) << NoDischargeText(g.discharge.why).toStdString();
        EXPECT_NEAR(*g.discharge.q, expected, 0.005 * expected);
        EXPECT_NEAR(g.discharge.areaMicro, integral, 0.005 * integral);
        // A smooth curve on a flat baseline: the range is the mass's and CF's alone.
        EXPECT_LT(g.discharge.budget.Area(), 1e-3);
        const double inputs = std::hypot(0.05, 0.01);
        EXPECT_NEAR(*g.discharge.low, *g.discharge.q * (1 - inputs), 2e-3 * *g.discharge.q);
        EXPECT_NEAR(*g.discharge.high, *g.discharge.q * (1 + inputs), 2e-3 * *g.discharge.q);
        EXPECT_TRUE(g.flags.empty()) << FlagLines(g).toStdString();
        EXPECT_EQ(g.background.end.by, EndBy::Returned);
        EXPECT_FALSE(g.background.sloped);
        EXPECT_EQ(g.peak.afterMark, 400);
        EXPECT_NEAR(g.peak.height, 200 * s, 1e-9);
    }
}

TEST_F(Gauging, TheRangeWidensWithTheNoiseOfTheBaseline) {
    double previousWidth = 0;
    for (double noise : {0.0, 0.3, 1.0, 3.0}) {
        SCOPED_TRACE(noise);
        restart();
        std::mt19937 rng(7);
        std::normal_distribution<double> jitter(0, 1);
        run(
            100, [&](int) { return 100 + noise * jitter(rng); }, 1200, gaussian(100, 200, 400, 60));
        const GaugingResult g = analyse();
        ASSERT_TRUE(g.discharge.q);
        EXPECT_NEAR(g.background.before.noise, noise, 0.25 * noise + 1e-6);
        EXPECT_LT(*g.discharge.low, *g.discharge.q);
        EXPECT_GT(*g.discharge.high, *g.discharge.q);
        const double width = *g.discharge.high - *g.discharge.low;
        EXPECT_GT(width, previousWidth);
        previousWidth = width;
        // The background's noise over the passage's time, against the area: its part of Q's
        // uncertainty; summed to the end of the passage, found where the curve is back.
        const double T = g.area.seconds;
        EXPECT_LT(g.End(), passage.Readings().Size() - 1);
        if (noise > 0)
            EXPECT_NEAR(g.discharge.budget.noise, noise * T / g.area.value,
                        0.25 * g.discharge.budget.noise);
        else
            EXPECT_LT(g.discharge.budget.noise, 1e-3);
    }
}

TEST_F(Gauging, EachFlagOnACurveThatShowsIt) {
    struct Case {
        const char* name;
        int step;
        int baseline;
        std::function<double(int)> before;
        int length;
        std::function<double(double)> curve;
        std::vector<FlagCode> kinds;
        const char* text; // the start of the first flag's line
    };
    const auto flat = [](int) { return 100.0; };
    const auto clean = gaussian(100, 200, 400, 60);
    std::mt19937 rng(3);
    std::normal_distribution<double> jitter(0, 1);
    const std::vector<Case> cases{
        // A drifting baseline and no level after the passage yet to say where it led.
        {"drift",
         1,
         100,
         [](int i) { return 100 + 0.02 * i; },
         500,
         clean,
         {FlagCode::BaselineDrift, FlagCode::NoReturn},
         "dérive de la base : "},
        // The same drift over too few readings to judge it: said as such, never as a drift.
        {"drift on a short baseline",
         1,
         20,
         [](int i) { return 100 + 0.02 * i; },
         500,
         clean,
         {FlagCode::DriftUnjudged, FlagCode::NoReturn},
         "base trop courte pour juger une dérive : 20 mesures avant le traçage"},
        {"drift on a very short baseline",
         1,
         6,
         [](int i) { return 100 + 0.02 * i; },
         500,
         clean,
         {FlagCode::ShortBaseline, FlagCode::NoReturn},
         "base courte : 6 mesures avant le traçage"},
        {"weak",
         1,
         100,
         [&](int) { return 100 + 2 * jitter(rng); },
         1200,
         gaussian(100, 12, 400, 60),
         {FlagCode::WeakPeak},
         "pic faible : "},
        {"no return",
         1,
         100,
         flat,
         500,
         clean,
         {FlagCode::NoReturn},
         "pas de retour à la base : encore "},
        {"spike",
         1,
         100,
         flat,
         1200,
         [&](double t) { return clean(t) + (t == 500 ? 60 : 0); },
         {FlagCode::Spikes},
         "pointes isolées : 1 (1re à 10:09:59)"},
        {"few readings",
         10,
         100,
         flat,
         1200,
         gaussian(100, 200, 150, 40),
         {FlagCode::FewReadings},
         "trop peu de mesures : "},
        {"short baseline",
         1,
         6,
         flat,
         1200,
         clean,
         {FlagCode::ShortBaseline},
         "base courte : 6 mesures"},
        // The stream rising 10 µS/cm while the salt passes, read to a tenth.
        {"a new level",
         1,
         100,
         flat,
         1800,
         [&](double t) {
             return std::round(10 * (clean(t) + 10 * std::clamp((t - 200) / 500, 0.0, 1.0))) / 10;
         },
         {FlagCode::BaseMoved},
         "la base a bougé pendant le passage : +"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        step = c.step;
        run(c.baseline, c.before, c.length, c.curve);
        const GaugingResult g = analyse();
        ASSERT_EQ(kinds(g), c.kinds) << FlagLines(g).toStdString();
        EXPECT_TRUE(FlagText(g.flags[0], g).startsWith(u8(c.text)))
            << FlagText(g.flags[0], g).toStdString();
    }
}

// A probe lifted out of the water before Stop + save: after the curve was back, the discharge
// is what it was; in the tail, the passage ends before the fall and the fall is flagged.
TEST_F(Gauging, AProbeLiftedOutBeforeStopDoesNotSpoilTheDischarge) {
    const auto slug = gaussian(100, 200, 400, 60);
    run(
        100, [](int) { return 100.0; }, 1200, slug);
    const GaugingResult back = analyse();
    ASSERT_TRUE(back.discharge.q);
    for (int i = 0; i < 60; ++i)
        add(0.1);
    const GaugingResult lifted = analyse();
    ASSERT_TRUE(lifted.discharge.q);
    EXPECT_DOUBLE_EQ(*lifted.discharge.q, *back.discharge.q);
    EXPECT_TRUE(lifted.flags.empty()) << FlagLines(lifted).toStdString();

    restart();
    run(
        100, [](int) { return 100.0; }, 480, slug); // 80 s past the peak: 41 % of it left
    for (int i = 0; i < 30; ++i)
        add(0.1);
    const GaugingResult tail = analyse();
    EXPECT_EQ(kinds(tail), (std::vector<FlagCode>{FlagCode::NoReturn, FlagCode::ProbeOut}))
        << FlagLines(tail).toStdString();
    EXPECT_TRUE(FlagText(tail.flags.back(), tail)
                    .startsWith(u8("sonde hors de l'eau ? la courbe tombe sous la base à ")));
    // The area to the last reading in the water, none of those out of it: the label's, less
    // what the readings out of the water took off it.
    EXPECT_NEAR(tail.area.value, static_cast<double>(tracer.Area) + 30 * (100 - 0.1), 1e-6);
}

TEST_F(Gauging, NoReturnHoldsUntilTheCurveIsBackAndGivesTheShareLeft) {
    run(
        100, [](int) { return 100.0; }, 460, gaussian(100, 200, 400, 60));
    GaugingResult g = analyse();
    ASSERT_EQ(kinds(g), std::vector<FlagCode>{FlagCode::NoReturn});
    // The last ten readings, 51 to 60 s past the peak, stand at 65.2 % of its height on average.
    EXPECT_EQ(FlagText(g.flags[0], g), u8("pas de retour à la base : encore 65 % du pic"));
    EXPECT_NEAR(g.peak.returnPercent, 34.8, 0.05);
    const auto tail = gaussian(100, 200, 400, 60);
    int t = 460;
    for (; t < 1200 && !kinds(g).empty(); ++t) {
        add(tail(t + 1));
        g = analyse();
    }
    // Back within 5 % of the peak on the mean of the last ten: near 2.45 spreads after it.
    EXPECT_NEAR(t - 400, 2.45 * 60, 10);
    EXPECT_GE(g.peak.returnPercent, 95);
    ASSERT_TRUE(g.peak.readingsToReturn);
    EXPECT_NEAR(*g.peak.readingsToReturn, 400 + 2.45 * 60, 10);
}

// Before the top has passed there is no peak to give a share of: the flag and the stop
// question say the curve still rises; a few readings down, they give the share left.
TEST_F(Gauging, WhileTheCurveRisesNoShareOfThePeakIsGiven) {
    const struct {
        int length;
        FlagCode flag;
        const char* text;
        const char* question;
    } cases[] = {
        {300, FlagCode::StillRising, "pas de retour à la base : la courbe monte encore",
         "La courbe monte encore : arrêter quand même ?"},
        {401, FlagCode::StillRising, "pas de retour à la base : la courbe monte encore",
         "La courbe monte encore : arrêter quand même ?"},
        // The last ten readings, 21 to 30 s past the top, stand at 91.3 % of it on average.
        {430, FlagCode::NoReturn, "pas de retour à la base : encore 91 % du pic",
         "La courbe n'est pas revenue à la base (encore 91 % du pic) : arrêter quand même ?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        restart();
        run(
            100, [](int) { return 100.0; }, c.length, gaussian(100, 200, 400, 60));
        const GaugingResult g = analyse();
        ASSERT_EQ(kinds(g), std::vector<FlagCode>{c.flag});
        EXPECT_EQ(FlagText(g.flags[0], g), u8(c.text));
        EXPECT_EQ(NotBackQuestion(g), u8(c.question));
    }
}

TEST_F(Gauging, NoDischargeAndWhy) {
    run(
        50, [](int) { return 100.0; }, 100, [](double) { return 90.0; });
    EXPECT_EQ(DischargeLine(analyse()), u8("Q = ---   (aire nulle ou négative)"));
    view.unit1 = u8("°C");
    EXPECT_EQ(DischargeLine(analyse()), u8("Q = ---   (unité non convertible en µS/cm)"));
    EXPECT_EQ(DischargeWaitingLine(), u8("Q = ---   (en attente du traçage)"));
}

// Values beyond what a sum can hold give no discharge rather than a discharge of zero.
TEST_F(Gauging, AnAreaBeyondTheNumbersGivesNoDischarge) {
    run(
        50, [](double) { return 100.0; }, 100, [](double t) { return t > 50 ? 1e308 : 100.0; });
    const GaugingResult g = analyse();
    EXPECT_FALSE(g.discharge.q);
    EXPECT_EQ(DischargeLine(g), u8("Q = ---   (aire non finie (valeurs hors d'échelle))"));
}

// A clock that jumps, or a meter that stops, inside the passage: flagged with its length and
// the time it ends, whatever the rest of the curve; a pause of a few of the meter's steps is
// not a hole.
TEST_F(Gauging, AHoleInThePassageIsFlagged) {
    const auto curve = gaussian(100, 200, 400, 60);
    for (const auto& [hole, flagged] :
         {std::pair{7200, true}, std::pair{49, true}, std::pair{4, false}}) {
        SCOPED_TRACE(hole);
        restart();
        for (int i = 0; i < 100; ++i)
            add(100);
        mark();
        int at = 0;
        for (int t = 1; t <= 1200; ++t) {
            if (t == 300) {
                seconds += hole;
                at = Start + seconds;
            }
            add(curve(t));
        }
        const GaugingResult g = analyse();
        const std::vector<FlagCode> k = kinds(g);
        const bool gap = std::find(k.begin(), k.end(), FlagCode::Gap) != k.end();
        EXPECT_EQ(gap, flagged) << FlagLines(g).toStdString();
        if (flagged) {
            EXPECT_TRUE(FlagLines(g).contains(
                QStringLiteral("trou de %1 s dans les mesures à ").arg(hole + 1) + clock(at)))
                << FlagLines(g).toStdString();
        }
    }
}

TEST_F(Gauging, TheLineShowsThreeFiguresAndAnOpenRangeWhenTheAreaIsNoSurerThanItsNoise) {
    run(
        100, [](int i) { return 100.0 + (i % 2 ? 5 : -5); }, 1200, gaussian(100, 3, 400, 60));
    GaugingResult g = analyse();
    ASSERT_TRUE(g.discharge.q);
    EXPECT_TRUE(std::isinf(*g.discharge.high));
    salt.cfUncertaintyPercent = 150; // the lower end stops at zero
    EXPECT_EQ(analyse().discharge.low, 0.0);
    salt.cfUncertaintyPercent = 5;
    g = analyse();
    EXPECT_TRUE(DischargeLine(g).endsWith(u8(" à ?)"))) << DischargeLine(g).toStdString();

    g.areaFactor = 1;
    g.discharge.q = 12.3456;
    g.discharge.low = 11.02;
    g.discharge.high = 13.7;
    EXPECT_EQ(DischargeLine(g), u8("Q = 12,3 L/s   (11,0 à 13,7)"));
    g.discharge.q = 0.4567;
    g.discharge.low = 0.41;
    g.discharge.high = 0.5;
    EXPECT_EQ(DischargeLine(g), u8("Q = 0,457 L/s   (0,410 à 0,500)"));
    g.areaFactor = 1.02; // in the area Q is drawn from: said
    EXPECT_EQ(DischargeLine(g), u8("Q = 0,457 L/s   (0,410 à 0,500)   aire x1,02"));
}

TEST(DischargeUnits, ConductivityUnitsOnly) {
    struct Case {
        const char* prefix;
        const char* unit;
        std::optional<double> factor;
    };
    for (const Case& c :
         {Case{"µ", "S/cm", 1}, Case{"m", "S/cm", 1e3}, Case{"", "S/cm", 1e6}, Case{"µ", "s/CM", 1},
          Case{"m", "S/m", 10}, Case{"k", "S/cm", 1e9}, Case{"µ", "°C", std::nullopt},
          Case{"x", "S/cm", std::nullopt}, Case{"µ", "", std::nullopt}}) {
        EXPECT_EQ(ToMicroSiemensPerCm(QString::fromUtf8(c.prefix), QString::fromUtf8(c.unit)),
                  c.factor)
            << c.prefix << c.unit;
    }
}

} // namespace

namespace {

// A meter that does not refer its conductivity to 25 °C reads less in colder water. The same
// slug in water at 10 °C warming to 13 °C during the passage, read raw, referred reading by
// reading, gives the discharge of its twin read at 25 °C.
TEST_F(Gauging, ARawCurveReferredTo25DegreesGivesTheDischargeOfItsTwin) {
    const auto at25 = gaussian(100, 200, 400, 60);
    run(
        120, [&](int) { return 100.0; }, 1500, at25);
    const GaugingResult twin = analyse();
    ASSERT_TRUE(twin.discharge.q);
    EXPECT_FALSE(twin.temperature); // no temperature, nothing said of it
    EXPECT_FALSE(twin.compensated);

    const auto water = [](int s) {
        return s < 120 ? 10.0 : 10.0 + 3.0 * std::min(1.0, (s - 120) / 1500.0);
    };
    const double c = 2.2; // %/°C
    const auto raw = [&](double v, int s) { return v * (1 + c / 100 * (water(s) - 25)); };
    for (const bool referred : {true, false}) {
        SCOPED_TRACE(referred ? "referred" : "taken as it is");
        restart();
        temperature = water;
        salt.rawConductivity = referred;
        salt.temperatureCoefficient = c;
        run(
            120, [&](int i) { return raw(100, i * step); }, 1500,
            [&](double t) { return raw(at25(t), 119 + static_cast<int>(t)); });
        const GaugingResult g = analyse();
        ASSERT_TRUE(g.discharge.q);
        EXPECT_EQ(g.compensated, referred);
        ASSERT_TRUE(g.temperature);
        // Over the passage, to its end.
        const int end =
            static_cast<int>(std::lround(g.series.t[static_cast<std::size_t>(g.End())])) + 0;
        EXPECT_NEAR(g.temperature->low, water(120), 0.01);
        EXPECT_NEAR(g.temperature->high, water(end), 0.01);
        EXPECT_GT(g.temperature->mean, g.temperature->low);
        EXPECT_LT(g.temperature->mean, g.temperature->high);
        if (referred) {
            EXPECT_NEAR(*g.discharge.q, *twin.discharge.q, 1e-6 * *twin.discharge.q);
            EXPECT_NEAR(g.background.before.value, 100, 1e-9);
            EXPECT_NEAR(*g.discharge.low, *twin.discharge.low, 1e-6 * *twin.discharge.low);
        } else {
            // Taken as it is, the colder curve is lower and the warming water lifts it off
            // its baseline: Q is far off.
            EXPECT_GT(std::abs(*g.discharge.q / *twin.discharge.q - 1), 0.05);
        }
    }
}

} // namespace
