#include "graph/plot_drawing.h"

#include "util/numformat.h"

#include <algorithm>
#include <cmath>

namespace quovalis {
namespace {

bool rowInImage(int y, int height) { return y >= 0 && y <= height; }

// The highest of 0 and the readings from..to (a NaN never wins). Four running maxima, as one
// waits on the comparison before it at every reading of a full store.
double PeakOf(const SampleStore& store, int quantity, int from, int to) {
    double m[4] = {0, 0, 0, 0};
    int i = from;
    const auto value = [&](int k) { return quantity == 2 ? store.Record(k).Value2 : store.Record(k).Value1; };
    for (; i + 3 <= to; i += 4)
        for (int lane = 0; lane < 4; ++lane)
            if (const double v = value(i + lane); v > m[lane]) m[lane] = v;
    for (; i <= to; ++i)
        if (const double v = value(i); v > m[0]) m[0] = v;
    double peak = m[0];
    for (int lane = 1; lane < 4; ++lane)
        if (m[lane] > peak) peak = m[lane];
    return peak;
}

} // namespace

bool DrawAxes(PlotCanvas& canvas, PlotLayout layout, AxisRange& axis, Colour labelColour, int interval,
              int first, int last, Colour background) {
    const int W = canvas.Width();
    const int H = canvas.Height();
    if (TooDense(axis)) {
        canvas.FillRect(0, 0, W, H, background);
        return true;
    }
    const PlotBand band = PlotArea(layout, W, H);
    canvas.FillRect(0, band.y0, W, band.y0 + band.h, background);

    const int step = TimeGridStep(first == 0 ? last : last - first);
    // The grid's indices recur every step; the first is found, the others stepped to.
    int i = first;
    while (i <= last && (i - 1) % step != 0) ++i;
    for (; i <= last; i += step) {
        const int x = XOfIndex(i, first, last, W);
        const int top = band.y0 + PlotMargin;
        const int bottom = band.y0 + band.h - PlotMargin;
        if (rowInImage(top, H) && rowInImage(bottom, H)) canvas.Line(x, top, x, bottom, GridColour, 1);
        const int seconds = i == 0 ? 0 : (i - 1) * interval;
        DrawLabel(canvas, x, band.y0 + band.h - LabelOffset, TimeLabel(seconds), labelColour, 'c', 'L');
    }

    const int decimals = LabelDecimals(axis.graduation);
    if (!(axis.graduation > 0)) axis.graduation = AutoGraduation(std::trunc(axis.max - axis.min));
    const double g = axis.graduation;
    const bool whole = g == std::floor(g);
    for (double v = axis.min; v <= axis.max; v += g) {
        const int y = YOfValue(v, axis.max, axis.min, band.y0, band.h);
        if (rowInImage(y, H) && W - PlotMargin >= PlotMargin) canvas.Line(PlotMargin, y, W - PlotMargin, y, GridColour, 1);
        const QString label = FormatFixed(v, 5, whole ? 0 : decimals) + QLatin1Char(' ');
        DrawLabel(canvas, LabelOffset, y + 5, label, labelColour, 'c', 'L');
        if (v + g == v) break; // a step lost in the magnitude of v would never end
    }
    return false;
}

void DrawQuantityPlot(PlotCanvas& canvas, const PlotInputs& in, PlotLayout layout, int quantity, AxisRange& axis,
                      const PlotStyle& style, int interval) {
    const int last = in.lastShown ? std::clamp(*in.lastShown, 1, std::max(1, in.store->SampleCount))
                                  : in.store->SampleCount;
    const int first = in.lastShown ? std::clamp(in.firstShown, 0, last - 1) : 0;
    canvas.BeginPart();
    if (DrawAxes(canvas, layout, axis, in.style1.colour, interval, first, last, in.background)) return;
    canvas.BeginPart();

    const int W = canvas.Width();
    const int H = canvas.Height();
    const PlotBand band = PlotArea(layout, W, H);
    const int e = DecimationStep(W, in.store->SampleCount, first, last);
    const int r = style.thickness;
    const Colour baselineDots = ComplementColour(style.colour);
    const bool bars = in.integralBars && layout != PlotLayout::LowerHalf;
    const int barWidth = IntegralBarWidth(W, first, last);
    const int yBaseline = YOfValue(static_cast<double>(in.baseline), axis.max, axis.min, band.y0, band.h);

    int px = 0;
    int py = 0;
    // Drawn are the indices where (i - 1) % e == 0, each at the highest reading since the one
    // drawn before.
    int from = first;
    for (int i = first + ((1 - first) % e + e) % e; i <= last; from = i + 1, i += e) {
        const double peak = PeakOf(*in.store, quantity, from, i);
        const int x = XOfIndex(i, first, last, W);
        int y = 0;
        if (i >= 1) {
            y = YOfValue(peak, axis.max, axis.min, band.y0, band.h);
            if (i < in.store->TracingStartIndex) {
                canvas.Ellipse(x - r, y - r, x + r, y + r, baselineDots, baselineDots);
            } else {
                if (bars) canvas.Line(x, y, x, yBaseline, BarColour, barWidth);
                canvas.Ellipse(x - r, y - r, x + r, y + r, style.colour, style.colour);
            }
            if (i > 1 && i > first && px > 0 && x >= px && rowInImage(py, H) && rowInImage(y, H))
                canvas.Line(px, py, x, y, style.colour, 1);
        }
        px = x;
        py = y;
    }
    canvas.BeginPart();
    const bool ownPassage = quantity == 1 || in.passage2;
    if (ownPassage && in.passageMark && *in.passageMark <= last) {
        const int yLevel =
            quantity == 1 ? yBaseline
                          : YOfValue(in.passage2->baseline, axis.max, axis.min, band.y0, band.h);
        const int peak = quantity == 1 ? in.peakIndex : in.passage2->peakIndex;
        const int x0 = XOfIndex(std::max(*in.passageMark, 1), first, last, W);
        if (rowInImage(yLevel, H))
            canvas.Line(x0, yLevel, XOfIndex(last, first, last, W), yLevel, baselineDots, 1);
        if (peak >= 1 && peak <= last) {
            const int x = XOfIndex(peak, first, last, W);
            const SampleRecord& at = in.store->Record(peak);
            const int y = YOfValue(quantity == 1 ? at.Value1 : at.Value2, axis.max, axis.min,
                                   band.y0, band.h);
            // A stem and a bar above the peak's dot, clear of the curve.
            const int top = y - r - 18;
            if (rowInImage(top, H) && rowInImage(y - r - 4, H)) {
                canvas.Line(x, y - r - 4, x, top, PeakMarkColour, 2);
                canvas.Line(x - 6, top, x + 6, top, PeakMarkColour, 2);
            }
        }
    }
    if (quantity == 1)
        for (const auto& [index, colour] : in.guides)
            if (index >= first && index <= last) {
                const int x = XOfIndex(index, first, last, W);
                canvas.Line(x, band.y0 + PlotMargin, x, band.y0 + band.h - PlotMargin, colour, 1);
            }
}

void RedrawPlot(PlotCanvas& canvas, const PlotInputs& in, AxisRange& axis1, AxisRange& axis2) {
    if (!in.showQuantity2) {
        DrawQuantityPlot(canvas, in, PlotLayout::Full, 1, axis1, in.style1, in.interval1);
        return;
    }
    DrawQuantityPlot(canvas, in, PlotLayout::UpperHalf, 1, axis1, in.style1, in.interval1);
    DrawQuantityPlot(canvas, in, PlotLayout::LowerHalf, 2, axis2, in.style2, in.interval2);
}

} // namespace quovalis
