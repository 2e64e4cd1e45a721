#include "processing/axis_autorange.h"

#include "util/numformat.h"

#include <algorithm>

namespace quovalis {
namespace {

double larger(double a, double b) { return a > b ? a : b; }
double smaller(double a, double b) { return a < b ? a : b; }

void graduation1(double q1, AxisRange& a, AxisDisplay& d) {
    a.graduation = static_cast<double>(GraduationFromSpan(larger(a.max, q1), smaller(a.min, q1)));
    d.ShowAxisValue(AxisField::Graduation1, FloatToStr(a.graduation));
}

void graduation2(double q2, AxisRange& a, AxisDisplay& d) {
    if (a.graduation == 0) a.graduation = 10;
    const double r = (larger(a.max, q2) - smaller(a.min, q2)) / a.graduation;
    if (r > 6 || r < 3) {
        a.graduation = static_cast<double>(GraduationFromSpan(larger(a.max, q2), smaller(a.min, q2)));
        d.ShowAxisValue(AxisField::Graduation2, FloatToStr(a.graduation));
    }
}

} // namespace

double StepUpTo(double start, double step, double target) {
    if (!(step > 0)) return start;
    double v = start;
    while (v < target) {
        const double next = v + step;
        if (next == v) break;
        v = next;
    }
    return v;
}

double StepDownTo(double start, double step, double target) {
    if (!(step > 0)) return start;
    double v = start;
    while (v > target) {
        const double next = v - step;
        if (next == v) break;
        v = next;
    }
    return v;
}

void AxisAutoRange(double q1, double q2, AxisRange& a1, AxisRange& a2, ReadExtremes& ex, AxisDisplay& d) {
    graduation1(q1, a1, d);
    graduation2(q2, a2, d);
    if (q1 > a1.max && a1.graduation > 0) {
        a1.max = static_cast<double>(RoundToSignificant(1, 2, StepUpTo(a1.min, a1.graduation, q1)));
        d.ShowAxisValue(AxisField::Max1, FloatToStr(a1.max));
    }
    if (q2 > a2.max && a2.graduation > 0) {
        a2.max = StepUpTo(a2.min, a2.graduation, q2);
        d.ShowAxisValue(AxisField::Max2, FloatToStr(a2.max));
    }
    if (q1 < a1.min && a1.graduation > 0) {
        a1.min = static_cast<double>(RoundToSignificant(0, 2, StepDownTo(a1.max, a1.graduation, q1)));
        d.ShowAxisValue(AxisField::Min1, FloatToStr(a1.min));
    }
    if (q2 < a2.min && a2.graduation > 0) {
        a2.min = StepDownTo(a2.max, a2.graduation, q2);
        d.ShowAxisValue(AxisField::Min2, FloatToStr(a2.min));
    }
    graduation1(q1, a1, d);
    graduation2(q2, a2, d);

    if (q1 > ex.highest1) {
        ex.highest1 = q1;
        d.ShowExtreme(ExtremeLabel::Max1, FormatFixed(q1, 5, 1));
    }
    if (q1 < ex.lowest1) {
        ex.lowest1 = q1;
        d.ShowExtreme(ExtremeLabel::Min1, FormatFixed(q1, 5, 1));
    }
    if (q2 > ex.highest2) {
        ex.highest2 = q2;
        d.ShowExtreme(ExtremeLabel::Max2, FormatFixed(q2, 5, 1));
    }
    if (q2 < ex.lowest2) {
        ex.lowest2 = q2;
        d.ShowExtreme(ExtremeLabel::Min2, FormatFixed(q2, 5, 1));
    }
}

} // namespace quovalis
