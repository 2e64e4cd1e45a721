/*
 * Turns reading numbers and values into pixel positions and picks grid steps, time labels and
 * drawing steps, all in functions without state. PlotArea gives the band whose y0 and h YOfValue
 * takes; XOfIndex and YOfValue both keep PlotMargin free at either side.
 */
#include "graph/plot_geometry.h"

#include "util/numformat.h"

#include <cmath>

namespace quovalis {

PlotBand PlotArea(PlotLayout layout, int width, int height) {
    (void)width;
    switch (layout) {
    case PlotLayout::Full: return {0, height};
    case PlotLayout::UpperHalf: return {0, height / 2};
    case PlotLayout::LowerHalf: return {height / 2, height / 2};
    }
    return {0, height};
}

int XOfIndex(int i, int first, int last, int width) {
    // Dividing by the number of readings, not of gaps, leaves the last one a step short of the
    // right margin: at width 1060 with readings 0 to 9, reading 9 stands at 30 + 900 = 930.
    const int count = last - first + 1;
    if (count == 0) return 0;
    const long long product = static_cast<long long>(width - 2 * PlotMargin) * (i - first);
    return PlotMargin + RoundHalfEvenToInt(static_cast<double>(product) / count);
}

int YOfValue(double v, double max, double min, int y0, int h) {
    if (max == min) return 0;
    const double scaled = (v - min) / (max - min) * (h - 2 * PlotMargin);
    // Far outside the axis a value still lands on a pixel row the canvas can clip.
    const double clamped = std::clamp(scaled, -1.0e9, 1.0e9);
    return y0 + h - PlotMargin - RoundHalfEvenToInt(clamped);
}

int TimeGridStep(int n) {
    if (n < 20) return 1;
    if (n < 120) return 5;
    if (n < 600) return 60;
    if (n < 1800) return 300;
    if (n < 3600) return 900;
    if (n < 7200) return 1800;
    if (n < 14400) return 3600;
    return 7200;
}

QString TimeLabel(int seconds) {
    const int hours = seconds / 3600;
    const int minutes = (seconds % 3600) / 60;
    const int secs = seconds % 60;
    const auto two = [](int v) { return v < 10 ? QStringLiteral("0") + QString::number(v) : QString::number(v); };
    if (hours > 0) return two(hours) + QLatin1Char(':') + two(minutes) + QLatin1Char(':') + two(secs);
    return two(minutes) + QLatin1Char(':') + two(secs);
}

double AutoGraduation(double a) {
    if (!(a > 0)) return 1;
    const double p = std::pow(10.0, std::floor(std::log10(a)));
    // The span is rounded up to 2, 5 or 10 times its power of ten, then divided by ten: 37 gives
    // 50, so 5. A span of 3 gives 5, whose tenth truncates to 0, hence the fallback to 1.
    const double t = a < 2 * p ? 2 * p : a < 5 * p ? 5 * p : 10 * p;
    const double g = std::trunc(t / 10);
    return g == 0 ? 1 : g;
}

int LabelDecimals(double g) {
    if (g < 0.00101) return 3;
    if (g < 0.0101) return 2;
    return 1;
}

bool TooDense(const AxisRange& axis) {
    if (!(axis.graduation > 0)) return false;
    const double steps = std::fabs(axis.max - axis.min) / axis.graduation;
    // An axis without a span to speak of (NaN) has no grid to draw either.
    return std::isnan(steps) || RoundHalfEven(steps) > MaxGraduationSteps;
}

Colour ComplementColour(Colour c) {
    const int sum = RedOf(c) + GreenOf(c) + BlueOf(c);
    if (sum == 0 || sum == 765) return Rgb(128, 128, 128);
    return Rgb(255 - RedOf(c), 255 - GreenOf(c), 255 - BlueOf(c));
}

int DecimationStep(int width, int n, int first, int last) {
    long long d = RoundHalfEven(width / 2.0);
    if (d == 0) d = 840;
    long long e = 1;
    // Width 1000 with 2000 readings shown gives 2000 / 500 = 4. A short stretch of a long store
    // can round to 0, which the last line lifts to 1.
    if (d < n) e = RoundHalfEven(static_cast<double>(last - first + 1) / static_cast<double>(d));
    return static_cast<int>(std::max(e, 1LL));
}

int IntegralBarWidth(int width, int first, int last) {
    const long long b = RoundHalfEven(width * 1.2 / (last - first + 1));
    return static_cast<int>(std::clamp(b, 3LL, 200LL));
}

} // namespace quovalis
