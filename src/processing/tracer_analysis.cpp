/*
 * Turns stored readings into the running baseline, the area above it and the label texts that show
 * them. Before the tracing index each reading recomputes the baseline; from that index on the
 * baseline is left alone and the area accumulates in the caller's TracerAnalysis. A reading must
 * be in the store before its update is called.
 */
#include "processing/tracer_analysis.h"

#include "gauging/area.h"

#include "util/clock_step.h"
#include "util/numformat.h"
#include "util/textfields.h"


namespace quovalis {
namespace {

QString B(double x, const QString& decimals) {
    return FormatFixed(x, 5, decimals) + QLatin1Char(' ');
}
QString A(double x) {
    return FormatFixed(x, 8, 1) + QLatin1Char(' ');
}

} // namespace

double MeanOfLastValues(const SampleStore& store, int k) {
    const int n = store.SampleCount;
    // With 3 readings stored and k = 100, m is 3 and records 3, 2 and 1 are averaged; an empty
    // store gives 0 instead of dividing by zero.
    const int m = std::min(k, n);
    if (m <= 0) return 0;
    double sum = 0;
    for (int i = n; i > n - m; --i)
        sum += store.Record(i).Value1;
    return sum / m;
}

QString UpdateTracerAnalysis(const SampleStore& store, TracerAnalysis& tracer, double value,
                             double highest, const QString& previousTime, const TracerView& view) {
    const int n = store.SampleCount;
    const QString& d = view.displayDecimals;
    if (n < store.TracingStartIndex) {
        tracer.Baseline = MeanOfLastValues(store, 100);
        // Zeroed on each baseline reading, so the area starts from nothing at the first tracing
        // one.
        tracer.Area = 0;
        return QStringLiteral("base = ") + B(static_cast<double>(tracer.Baseline), d) +
               QStringLiteral("   Hmax = ") + B(highest, d);
    }
    AddToArea(tracer.Area, value, tracer.Baseline, StepSeconds(previousTime, store.Time(n).Text()),
              tracer.AreaFactor);
    return TracingLabel(static_cast<double>(tracer.Baseline), highest,
                        static_cast<double>(tracer.Area), view);
}

QString TracingLabel(double base, double highest, double area, const TracerView& view) {
    const QString& d = view.displayDecimals;
    return QStringLiteral("base = ") + B(base, d) + QStringLiteral("   dhMAX = ") +
           B(highest - base, d) + QStringLiteral("   hMAX = ") + B(highest, d) +
           QStringLiteral("   aire[") + view.initialPrefix + view.unit1 + QStringLiteral(".s]x") +
           TrimBoth(view.factorText) + QStringLiteral(" = ") + A(area);
}

QString SurfaceLabel(const SampleStore& store, const TracerAnalysis& tracer) {
    return QStringLiteral("(moy. des 60 der. val.) - base = ") +
           A(MeanOfLastValues(store, 60) - static_cast<double>(tracer.Baseline));
}

} // namespace quovalis
