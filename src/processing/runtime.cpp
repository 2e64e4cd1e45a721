#include "processing/runtime.h"

#include "gauging/texts.h"
#include "gauging/units.h"

namespace quovalis {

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
