/*
 * Checks the salt calibration from synthetic bucket series whose true CF is known in advance. A
 * series goes through FitCalibration, which returns either a CF with its uncertainty, r2 and one
 * point per step, or an error text. Further tests cover the steadiness rule that turns raw
 * readings into one level, and the text format: a series and its fit are written as lines, read
 * back and fitted again. Expected messages are French and matched by fragment or prefix, so
 * rewording them in the processing code breaks these tests.
 */
#include "processing/calibration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace quovalis;

namespace {

// The literals hold UTF-8 bytes, so accents and µ must be decoded this way before they are
// compared with the program's texts.
QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// A bucket of 10 L, a solution of 20 g/L poured 5 mL at a time: the conductivity each step
// gives with `cf`, plus the meter's noise.
CalibrationSeries bucket(double cf, double noise, unsigned seed, int additions = 6) {
    // Volumes in mL times g/L give mg, so dividing by litres gives mg/L, and dividing that by cf
    // gives µS/cm. With cf 0.5, the second addition is 200 mg in 10.010 L, or 19.98 mg/L, which
    // reads 85 + 39.96 = 124.96.
    CalibrationSeries s{10, 20, {}};
    std::mt19937 random(seed);
    std::normal_distribution<double> n(0, noise);
    // Step 0 is the bucket's own water, so the series holds additions + 1 steps and index k is
    // also the number of the addition.
    for (int k = 0; k <= additions; ++k) {
        const double ml = 5.0 * k;
        // With noise 0 nothing is drawn and the seed has no effect; otherwise the same seed
        // repeats the same noise.
        s.steps.push_back({ml, 85 + AddedConcentration(s, ml) / cf + (noise > 0 ? n(random) : 0)});
    }
    return s;
}

TEST(Calibration, AddedConcentrationCountsTheSolutionInTheVolume) {
    const CalibrationSeries s{10, 20, {}};
    // 5 mL of 20 g/L is 100 mg, in 10.005 L.
    EXPECT_NEAR(AddedConcentration(s, 5), 100 / 10.005, 1e-12);
    EXPECT_EQ(AddedConcentration(s, 0), 0);
}

TEST(Calibration, ANoiselessSeriesGivesItsCfExactly) {
    const CalibrationFit f = FitCalibration(bucket(0.48, 0, 1));
    ASSERT_TRUE(f.error.isEmpty()) << f.error.toStdString();
    EXPECT_NEAR(f.cf, 0.48, 1e-9);
    EXPECT_NEAR(f.r2, 1, 1e-12);
    EXPECT_LT(f.cfUncertaintyPercent, 1e-6);
    for (const CalibrationPoint& p : f.points)
        EXPECT_FALSE(p.offLine);
}

// The standard error is honest: across many buckets with the meter's noise, the true CF lies
// within one standard error about two times in three, and within three nearly always.
TEST(Calibration, NoisySeriesGiveTheirCfBackWithinTheirOwnStandardError) {
    const double cf = 0.51;
    int withinOne = 0, withinThree = 0;
    constexpr int Buckets = 200;
    for (unsigned seed = 1; seed <= Buckets; ++seed) {
        const CalibrationFit f = FitCalibration(bucket(cf, 0.8, seed));
        ASSERT_TRUE(f.error.isEmpty()) << f.error.toStdString();
        // The uncertainty is a percentage of the fitted CF, so it is turned back into CF units
        // before being compared with the error: 1 % of 0.51 is 0.0051.
        const double se = f.cf * f.cfUncertaintyPercent / 100;
        ASSERT_GT(se, 0);
        if (std::abs(f.cf - cf) <= se) ++withinOne;
        if (std::abs(f.cf - cf) <= 3 * se) ++withinThree;
        EXPECT_GT(f.r2, 0.99);
    }
    // Student's t with 5 degrees of freedom: 64 % within one, 97 % within three.
    EXPECT_GT(withinOne, Buckets * 0.55);
    // The upper bound matters as much as the lower one: a standard error reported too large would
    // also catch the true CF, but too often. Of 200 buckets, between 110 and 150 must fall within
    // one.
    EXPECT_LT(withinOne, Buckets * 0.75);
    EXPECT_GT(withinThree, Buckets * 0.94);
}

TEST(Calibration, AStepOffTheLineIsShownAndOnlyIt) {
    CalibrationSeries s = bucket(0.5, 0.3, 7);
    // Index 4 is the 20 mL step. The shift of 8 dwarfs the noise of 0.3, yet it also pulls the
    // fitted line, and the neighbouring steps must still not be marked.
    s.steps[4].conductivity += 8; // read before the salt had mixed
    const CalibrationFit f = FitCalibration(s);
    ASSERT_TRUE(f.error.isEmpty());
    for (std::size_t i = 0; i < f.points.size(); ++i)
        EXPECT_EQ(f.points[i].offLine, i == 4) << i;
    // A clean series of the same noise has no step off the line.
    for (const CalibrationPoint& p : FitCalibration(bucket(0.5, 0.3, 7)).points)
        EXPECT_FALSE(p.offLine);
}

TEST(Calibration, SeriesItCannotUseAreRefusedWithTheirReason) {
    struct Case {
        const char* what;
        CalibrationSeries series;
        const char* reason;
    };
    // Each series below starts from a noiseless one that would fit and gets a single defect, so
    // the message can be traced to that defect.
    CalibrationSeries falling = bucket(0.5, 0, 1);
    // One less than the 124.96 of step 2 gives the 123.96 expected in the message, which numbers
    // the step by its addition.
    falling.steps[3].conductivity = falling.steps[2].conductivity - 1;
    CalibrationSeries zeroVolume = bucket(0.5, 0, 1);
    for (CalibrationStep& s : zeroVolume.steps)
        s.addedMl = 0;
    CalibrationSeries noWater = bucket(0.5, 0, 1);
    // Six steps remain, enough for a line, so the refusal comes from the series starting at 5 mL
    // instead of 0.
    noWater.steps.erase(noWater.steps.begin());
    CalibrationSeries noBucket = bucket(0.5, 0, 1);
    noBucket.bucketLitres = 0;
    CalibrationSeries noSolution = bucket(0.5, 0, 1);
    noSolution.solutionGramsPerLitre = 0;
    const Case cases[] = {
        {"one step", bucket(0.5, 0, 1, 0), "il en faut au moins trois"},
        {"one addition", bucket(0.5, 0, 1, 1), "il en faut au moins trois"},
        {"zero volume", zeroVolume, "ne cro\xC3\xAEt pas"},
        {"falling conductivity", falling, "ajout 3 : la conductivit\xC3\xA9 (123.96"},
        {"no bucket water first", noWater, "l'eau du seau"},
        {"no bucket", noBucket, "volume du seau"},
        {"no solution", noSolution, "concentration de la solution"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CalibrationFit f = FitCalibration(c.series);
        EXPECT_TRUE(f.error.contains(u8(c.reason))) << f.error.toStdString();
        // A refusal leaves no partial result behind: the CF stays at zero and there are no points
        // to draw.
        EXPECT_EQ(f.cf, 0);
        EXPECT_TRUE(f.points.empty());
    }
}

TEST(Calibration, SteadyOnlyOnceTheSpreadIsASmallShareOfTheStep) {
    std::vector<double> rising;
    for (int i = 0; i < 12; ++i)
        rising.push_back(120 + 2.0 * i); // still mixing
    // An empty mean is how SteadyMean says the level is not settled yet; the second argument is
    // the level of the step before.
    EXPECT_FALSE(SteadyMean(rising, 100).mean);
    // The mean is exactly 140.0 and the spread is highest minus lowest, 140.2 - 139.8 = 0.4.
    // Against a previous level of 100 that is well under the allowance; against 136 the same share
    // of the step, 5 % of 4, allows just 0.2.
    const std::vector<double> settled{139.9, 140.1, 140.0, 140.2, 139.9,
                                      140.0, 140.1, 140.0, 139.8, 140.0};
    const SteadyLevel s = SteadyMean(settled, 100); // 40 µS/cm above the step before: 2 allowed
    ASSERT_TRUE(s.mean);
    EXPECT_NEAR(*s.mean, 140.0, 1e-9);
    EXPECT_NEAR(s.spread, 0.4, 1e-9);
    // The same wobble on a step of 4 µS/cm is too much.
    EXPECT_FALSE(SteadyMean(settled, 136).mean);
    // A meter that shows whole µS/cm flickers by its step: that is steady.
    EXPECT_TRUE(SteadyMean({140, 141, 140, 140, 141, 140, 141, 141, 140, 140}, 139).mean);
    // The bucket's own water, with nothing before it: 1 % of its level.
    EXPECT_TRUE(
        SteadyMean({85, 85.3, 85.1, 85.2, 85, 85.1, 85.2, 85.3, 85.1, 85}, std::nullopt).mean);
    EXPECT_FALSE(SteadyMean({85, 86, 87}, std::nullopt).mean); // too few readings
}

TEST(Calibration, TheWrittenFileIsReadBackToTheSameFit) {
    CalibrationSeries s = bucket(0.49, 0.5, 3);
    // One step is put off the line so that the written mark and r2 below 1 can be checked too.
    s.steps[5].conductivity += 6;
    const CalibrationFit f = FitCalibration(s);
    ASSERT_TRUE(f.error.isEmpty()) << f.error.toStdString();
    // A DateTime counts days, so the half is noon.
    const DateTime when = 46372 + 0.5; // 16.12.2026 12:00
    // Both decimal signs must survive the round trip, whichever one the file was written with.
    for (const QChar sign : {QLatin1Char(','), QLatin1Char('.')}) {
        const QStringList lines = CalibrationFileLines(s, f, when, sign, u8("Val Roseg"));
        EXPECT_EQ(lines.front(), u8("étalonnage\t16.12.2026 12:00:00"));
        EXPECT_TRUE(lines.contains(u8("station\tVal Roseg")));
        EXPECT_TRUE(lines.back().startsWith(u8("r2\t0") + sign));
        // The CF is looked up by its place from the end, so adding or moving a closing line of the
        // file means changing this index.
        EXPECT_EQ(lines[lines.size() - 3],
                  u8("CF [mg/L par µS/cm]\t") + QString::number(f.cf, 'f', 4).replace('.', sign));
        EXPECT_TRUE(lines[4 + 1 + 5].endsWith(u8("\toui")))
            << lines[10].toStdString(); // after 5 heading lines
        // No bucket volume or solution strength is passed in, so both have to come from the file's
        // own heading lines.
        const CalibrationRead r =
            ReadCalibrationText(lines.join(QStringLiteral("\r\n")), std::nullopt, std::nullopt);
        ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        EXPECT_EQ(r.series.bucketLitres, 10);
        EXPECT_EQ(r.series.solutionGramsPerLitre, 20);
        ASSERT_EQ(r.series.steps.size(), s.steps.size());
        const CalibrationFit again = FitCalibration(r.series);
        ASSERT_EQ(again.points.size(), s.steps.size()) << again.error.toStdString();
        EXPECT_NEAR(again.cf, f.cf, 1e-4); // the file keeps two decimals of each reading
        // The mark is worked out again by the second fit from the steps read back, so two decimals
        // must be enough to keep it.
        EXPECT_TRUE(again.points[5].offLine);
    }
    EXPECT_EQ(CalibrationFileName(when), u8("2026-12-16_12h00_etalonnage.txt"));
}

TEST(Calibration, TablesOfEveryUsualShapeAreRead) {
    struct Case {
        const char* what;
        const char* text;
    };
    // The separator and the decimal sign have to be told apart: a comma is a decimal sign in the
    // semicolon tables and a separator in the second one. Headings and blank lines must not count
    // as steps, which leaves three in every case.
    const Case cases[] = {
        {"semicolons, decimal comma, header",
         "ajout (mL);conductivit\xC3\xA9 (\xC2\xB5S/cm)\r\n0;85,0\r\n5;105,8\r\n10;126,6\r\n"},
        {"commas, decimal point", "volume,EC\n0,85.0\n5,105.8\n10,126.6\n"},
        {"tabs, no header, blank lines", "0\t85\n\n5\t105.8\n10\t126.6\n\n"},
        {"quoted cells", "\"ml\";\"uS/cm\"\n\"0\";\"85\"\n\"5\";\"105,8\"\n\"10\";\"126,6\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // These tables hold nothing but the two columns, so the bucket's 10 L and the solution's
        // 20 g/L are supplied by the caller.
        const CalibrationRead r = ReadCalibrationText(u8(c.text), 10, 20);
        ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        ASSERT_EQ(r.series.steps.size(), 3u);
        EXPECT_EQ(r.series.steps[1].addedMl, 5);
        EXPECT_NEAR(r.series.steps[2].conductivity, 126.6, 1e-9);
    }
    const auto error = [](const char* text, std::optional<double> bucket,
                          std::optional<double> solution) {
        return ReadCalibrationText(u8(text), bucket, solution).error;
    };
    // Text that is no number is accepted as a heading on the first line, but further down it is an
    // error that quotes the line and its number.
    EXPECT_TRUE(error("0;85\n5;10S,8\n10;126\n", 10, 20)
                    .startsWith(u8("ligne 2 <5;10S,8> : nombre illisible")));
    EXPECT_TRUE(error("0;85\n5\n", 10, 20).contains(u8("deux colonnes")));
    EXPECT_TRUE(error("0;85\n5;-3\n", 10, 20).contains(u8("négative")));
    EXPECT_TRUE(error("0;85\n5;105\n", std::nullopt, 20).contains(u8("--bucket")));
    // A table with a heading alone is reported as having no measurement, not as an unreadable
    // number.
    EXPECT_TRUE(error("ml;uS\n", 10, 20).contains(u8("aucune mesure")));
}

} // namespace
