#include "processing/runtime.h"

#include "gauging/texts.h"
#include "gauging/units.h"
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

namespace {

// The fast demo makes its curve from its own count of readings, many to a second of the
// clock the area counts.
bool clockMayLag(const Runtime& rt) {
    return rt.options.demo && rt.options.demoFast;
}

} // namespace

GaugingResult AnalyseLivePassage(const Runtime& rt) {
    // Quantity 2's temperature goes with the readings only when it is one.
    return AnalyseLive(rt.passage, rt.processing.InitialPrefix, rt.settings.Unit1, rt.salt,
                       rt.tracer.AreaFactor, clockMayLag(rt));
}

bool HasSecondProbe(const Runtime& rt) {
    return UnitToMicroSiemensPerCm(rt.settings.Unit2).has_value();
}

std::optional<GaugingResult> AnalyseSecondProbe(const Runtime& rt) {
    if (!HasSecondProbe(rt) || !rt.passage2.Tracing()) return std::nullopt;
    const QString unit = rt.settings.Unit2.trimmed();
    // Its unit as written, split as the first probe's is: a prefix, then S/cm or S/m. The
    // meter's own prefix on its lines, when it writes one, is the readings' (a base unit in the
    // table, or a range the meter chose).
    const bool whole = ToMicroSiemensPerCm(QString(), unit).has_value();
    const QString prefix = !rt.processing.InitialPrefix2.isEmpty() ? rt.processing.InitialPrefix2
                           : whole                                 ? QString()
                                                                   : unit.left(1);
    return AnalyseLive(rt.passage2, prefix, whole ? unit : unit.mid(1), rt.salt.ForProbe2(),
                       rt.tracer.AreaFactor, clockMayLag(rt));
}

std::optional<LiveGauging> JudgeLive(const Runtime& rt) {
    if (!rt.salt.Active() || !rt.passage.Tracing()) return std::nullopt;
    return LiveGauging{AnalyseLivePassage(rt), AnalyseSecondProbe(rt)};
}

LiveInputs LiveInputsOf(const Runtime& rt) {
    const auto passage = [](const LivePassage& p) {
        LiveInputs::Passage out;
        out.tracing = p.Tracing();
        const Series& s = p.Readings();
        out.size = s.Size();
        out.mark = p.MarkIndex();
        out.start = p.Start();
        out.markTime = p.MarkTime();
        if (!s.t.empty()) {
            out.lastT = s.t.back();
            out.lastValue = s.value.back();
        }
        return out;
    };
    LiveInputs in;
    in.one = passage(rt.passage);
    in.two = passage(rt.passage2);
    in.salt = rt.salt;
    in.areaFactor = rt.tracer.AreaFactor;
    in.unit1 = rt.settings.Unit1;
    in.unit2 = rt.settings.Unit2;
    in.prefix1 = rt.processing.InitialPrefix;
    in.prefix2 = rt.processing.InitialPrefix2;
    in.clockMayLag = clockMayLag(rt);
    return in;
}

DischargeTexts LiveDischargeTexts(const LiveGauging* live) {
    if (!live) return {DischargeWaitingLine(), QString(), QString()};
    const GaugingResult& g = live->one;
    if (const auto& two = live->two) {
        const QString notBack = NotBackQuestion(g);
        return {TwoProbeDischargeLine(g, *two), TwoProbeFlagLines(g, *two),
                notBack.isEmpty() ? NotBackQuestion(*two) : notBack};
    }
    return {DischargeLine(g), FlagLines(g), NotBackQuestion(g)};
}

} // namespace quovalis
