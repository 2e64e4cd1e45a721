#pragma once

#include "config/plot_types.h"
#include "util/colour.h"

#include <QString>

// Pixel arithmetic of the graph, on plain values.
namespace quovalis {

constexpr int PlotMargin = 30;
constexpr int LabelOffset = 15;
constexpr int MaxGraduationSteps = 50;
constexpr Colour GridColour = Rgb(192, 192, 192);
constexpr Colour BarColour = Rgb(160, 250, 245);
constexpr Colour PeakMarkColour = Rgb(200, 0, 0);

enum class PlotLayout { Full, UpperHalf, LowerHalf };

struct PlotBand {
    int y0 = 0;
    int h = 0;
};

PlotBand PlotArea(PlotLayout layout, int width, int height);
int XOfIndex(int i, int first, int last, int width);
int YOfValue(double v, double max, double min, int y0, int h);
int TimeGridStep(int n);
QString TimeLabel(int seconds);
double AutoGraduation(double wholeSpan);
// Decimals of value labels for a graduation that is not whole.
int LabelDecimals(double graduation);
// More than 50 graduation steps: the plot shows nothing.
bool TooDense(const AxisRange& axis);
Colour ComplementColour(Colour c);
// Every e-th reading is drawn once they outnumber half the image width.
int DecimationStep(int width, int n, int first, int last);
int IntegralBarWidth(int width, int first, int last);

} // namespace quovalis
