#pragma once

#include "processing/sample_store.h"

#include <QString>

namespace quovalis {

struct TracerAnalysis {
    long double Baseline = 0;
    long double Area = 0;
    double AreaFactor = 1.02;
};

// Mean of Value1 over the last k stored readings (fewer while fewer are stored).
double MeanOfLastValues(const SampleStore& store, int k);

// Seconds between two clock times ("hh:mm:ss"). A predecessor without a time (the empty
// record 0) gives 0, and a step across midnight gets its day back. Any other step back (the
// PC's clock set back during a test) gives 0: see ClockWentBack.
double StepSeconds(const QString& before, const QString& now);
// The clock went back between two readings by more than a midnight crossing explains.
bool ClockWentBack(const QString& before, const QString& now);

struct TracerView {
    QString displayDecimals; // screen decimals of quantity 1
    QString initialPrefix;
    QString unit1;
    QString factorText; // as typed in the parameters window
};

// One reading's update: in the baseline phase the baseline follows the last 100 readings;
// in the tracing phase it is frozen and the area grows. `highest` is the highest value read
// before this reading; `previousTime` the clock time of the reading before it (past the store
// limit the last record is replaced, so the store no longer holds it). Returns the text of
// Label_zero.
QString UpdateTracerAnalysis(const SampleStore& store, TracerAnalysis& tracer, double value, double highest,
                             const QString& previousTime, const TracerView& view);

// Label_zero in the tracing phase.
QString TracingLabel(double baseline, double highest, double area, const TracerView& view);

// "(moy. des 60 der. val.) - base = " and the mean of the last 60 readings above the baseline.
QString SurfaceLabel(const SampleStore& store, const TracerAnalysis& tracer);

} // namespace quovalis
