#pragma once

// CF measured in a bucket: known volumes of a salt solution poured into a known volume of the
// stream's water, the conductivity read after each. CF is the slope of the added concentration
// against the rise in conductivity.
#include "util/datetime.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quovalis {

struct CalibrationStep {
    double addedMl = 0;      // solution poured so far (the first step: 0, the bucket's own water)
    double conductivity = 0; // µS/cm
};

struct CalibrationSeries {
    double bucketLitres = 0;
    double solutionGramsPerLitre = 0;
    std::vector<CalibrationStep> steps;
};

struct CalibrationPoint {
    double rise = 0;          // µS/cm above the first step
    double concentration = 0; // mg/L of salt added
    bool offLine = false;
};

struct CalibrationFit {
    double cf = 0;                   // mg/L per µS/cm
    double cfUncertaintyPercent = 0; // standard error of the slope, relative
    double r2 = 0;
    std::vector<CalibrationPoint> points; // one per step
    QString error;                        // why the series cannot be used (nothing else is set)
};

// The salt added at a step, in mg/L of the bucket's water and solution together.
double AddedConcentration(const CalibrationSeries& s, double addedMl);
// Least squares with its intercept; a step whose distance to the line fitted without it is
// more than 3 of that fit's standard deviations and 2 % of its concentration is off the line.
CalibrationFit FitCalibration(const CalibrationSeries& s);

// Whether the last readings have settled: the mean of the last `SteadyReadings` when their
// spread is within 5 % of the rise since the step before (1 % of the level for the first
// step) or within the meter's step; nothing while they move.
constexpr int SteadyReadings = 10;
constexpr double SteadyShareOfStep = 0.05;
constexpr double SteadyShareOfLevel = 0.01;
struct SteadyLevel {
    std::optional<double> mean;
    double spread = 0;
    double allowed = 0;
};
SteadyLevel SteadyMean(const std::vector<double>& lastReadings, std::optional<double> previousStep);

// The file a calibration is kept in, "<date>_etalonnage.txt": the inputs, one line per step,
// then CF, its uncertainty and r2. Numbers with `decimalSign`.
QStringList CalibrationFileLines(const CalibrationSeries& s, const CalibrationFit& fit,
                                 DateTime when, QChar decimalSign, const QString& station);
QString CalibrationFileName(DateTime when);

struct CalibrationRead {
    CalibrationSeries series;
    QString error; // the line and the reason
};
// A file as written above, or a table (comma, semicolon or tab; either decimal sign) of added
// millilitres and µS/cm, one step a row, an optional header; the bucket and the solution of a
// table come from the arguments (a file's own stand unless they are given).
CalibrationRead ReadCalibrationText(const QString& text, std::optional<double> bucketLitres,
                                    std::optional<double> solutionGramsPerLitre);

// "étalonnage du dd.MM.yyyy (n ajouts, r² 0,9993)": what the salt settings keep of its origin,
// r² with the decimal sign of the windows it is shown in.
QString CalibrationOrigin(const CalibrationFit& fit, DateTime when, QChar decimalSign);

// Table salt in conductivity referred to 25 °C. A CF outside by more than twice its own
// standard error points to a slip (the bucket's volume, the solution, raw conductivity).
constexpr double UsualCfLow = 0.45;
constexpr double UsualCfHigh = 0.55;
bool UnusualCf(const CalibrationFit& fit);

} // namespace quovalis
