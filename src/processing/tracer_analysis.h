#pragma once

#include "processing/sample_store.h"
#include "util/clock_step.h"

#include <QString>

namespace quovalis {

struct TracerAnalysis {
    long double Baseline = 0;
    long double Area = 0;
    double AreaFactor = 1.02;
};

// Mean of Value1 over the last k stored readings (fewer while fewer are stored).
double MeanOfLastValues(const SampleStore& store, int k);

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
