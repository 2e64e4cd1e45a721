#include "graph/plot_inputs.h"

#include "graph/passage_picture.h"

namespace quovalis {

namespace {

// The store's index of the live judgement's peak: its reading found again by its time (a
// referral to 25 °C may leave readings out of the series judged).
int storedPeak(const Runtime& rt, const GaugingResult& g) {
    if (g.peak.index < 0 || g.peak.index >= g.series.Size()) return 0;
    const double at = g.series.t[static_cast<std::size_t>(g.peak.index)];
    const Series& s = rt.passage.Readings();
    for (int k = 0; k < s.Size(); ++k)
        if (s.t[static_cast<std::size_t>(k)] == at)
            return rt.store.TracingStartIndex + k - rt.passage.MarkIndex();
    return 0;
}

} // namespace

PlotInputs PlotInputsOf(const Runtime& rt, const LiveGauging* live) {
    PlotInputs in;
    in.store = &rt.store;
    in.baseline = rt.tracer.Baseline;
    in.showQuantity2 = rt.options.showQuantity2;
    in.integralBars = rt.options.integralBars;
    in.background = rt.options.plotBackground;
    in.style1 = rt.plot.style1;
    in.style2 = rt.plot.style2;
    in.interval1 =
        rt.table.ActiveFieldInteger(rt.settings.ActiveRow, QStringLiteral("intervalle"), 1);
    if (in.showQuantity2)
        in.interval2 =
            rt.table.ActiveFieldInteger(rt.settings.ActiveRow, QStringLiteral("intervalle"), 2);
    if (rt.reopened.active) {
        if (rt.store.TracingStartIndex != NoTracingMark)
            in.passageMark = rt.store.TracingStartIndex;
        in.peakIndex = rt.reopened.peakIndex;
        if (rt.reopened.lastShown > 0) {
            in.firstShown = rt.reopened.firstShown;
            in.lastShown = rt.reopened.lastShown;
        }
        const auto& [from, to, end] = rt.reopened.guides;
        if (end > 0)
            in.guides = {{from, PictureBaselineColour},
                         {to, PictureBaselineColour},
                         {end, PictureEndColour}};
    } else if (rt.salt.Active() && rt.passage.Tracing()) {
        in.passageMark = rt.store.TracingStartIndex;
        if (live) in.peakIndex = storedPeak(rt, live->one);
        if (HasSecondProbe(rt) && rt.passage2.Tracing() && rt.passage2.MarkIndex() >= 0) {
            // The level of its readings up to the mark, as the window's baseline is the mean of
            // quantity 1's.
            const Series& s = rt.passage2.Readings();
            double sum = 0;
            for (int i = 0; i <= rt.passage2.MarkIndex(); ++i)
                sum += s.value[static_cast<std::size_t>(i)];
            in.passage2 = PlotInputs::SecondPassage{sum / (rt.passage2.MarkIndex() + 1),
                                                    rt.passage2.PeakIndex()};
        }
    }
    return in;
}

} // namespace quovalis
