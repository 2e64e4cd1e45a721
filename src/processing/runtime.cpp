#include "processing/runtime.h"

namespace quovalis {

PlotInputs PlotInputsOf(const Runtime& rt) {
    PlotInputs in;
    in.store = &rt.store;
    in.baseline = rt.tracer.Baseline;
    in.showQuantity2 = rt.options.showQuantity2;
    in.integralBars = rt.options.integralBars;
    in.background = rt.options.plotBackground;
    in.style1 = rt.plot.style1;
    in.style2 = rt.plot.style2;
    in.interval1 = rt.table.ActiveFieldInteger(rt.settings.ActiveRow, QStringLiteral("intervalle"), 1);
    if (in.showQuantity2)
        in.interval2 = rt.table.ActiveFieldInteger(rt.settings.ActiveRow, QStringLiteral("intervalle"), 2);
    if (rt.reopened.active) {
        if (rt.store.TracingStartIndex != NoTracingMark) in.passageMark = rt.store.TracingStartIndex;
        in.peakIndex = rt.reopened.peakIndex;
    } else if (rt.salt.Active() && rt.passage.Tracing()) {
        in.passageMark = rt.store.TracingStartIndex;
        in.peakIndex = rt.passage.PeakIndex();
    }
    return in;
}

DischargeAnalysis AnalyseLivePassage(const Runtime& rt) {
    DischargeAnalysis a = AnalysePassage(rt.passage.Data(), rt.salt,
                                         ToMicroSiemensPerCm(rt.processing.InitialPrefix, rt.settings.Unit1));
    // The fast demo makes its curve from its own count of readings, many to a second of the
    // clock the area counts: once they part, its area, and so a discharge, mean nothing.
    const std::vector<CurvePoint>& t = rt.passage.Data().tracing;
    const bool demoOutrunsClock = rt.options.demo && rt.options.demoFast && t.size() >= 3 &&
                                  static_cast<double>(t.size()) > 2 * (t.back().seconds - t.front().seconds + 1);
    if (demoOutrunsClock && a.q) {
        a.q.reset();
        a.qLow.reset();
        a.qHigh.reset();
        a.noDischarge = QStringLiteral("d\u00E9mo rapide : le temps de la d\u00E9mo n'est pas celui de l'horloge");
    }
    return a;
}

std::pair<QString, QString> DischargeTexts(const Runtime& rt) {
    if (!rt.passage.Tracing()) return {DischargeWaitingLine(), QString()};
    const DischargeAnalysis a = AnalyseLivePassage(rt);
    return {DischargeLine(a), FlagLines(a)};
}

} // namespace quovalis
