#pragma once

#include "graph/plot_canvas.h"
#include "graph/plot_geometry.h"
#include "config/plot_types.h"
#include "processing/sample_store.h"

#include <optional>
#include <utility>
#include <vector>

namespace quovalis {

// Everything one redraw reads; nothing is kept between redraws.
struct PlotInputs {
    const SampleStore* store = nullptr;
    long double baseline = 0;
    bool showQuantity2 = false;
    bool integralBars = true;
    Colour background = Rgb(255, 255, 255);
    PlotStyle style1;
    PlotStyle style2;
    int interval1 = 0;
    int interval2 = 0;
    // Salt gauging: the baseline drawn from the mark on, and the peak's reading marked.
    std::optional<int> passageMark;
    int peakIndex = 0;
    // A second probe in quantity 2: its own baseline and peak, from the same mark.
    struct SecondPassage {
        double baseline = 0;
        int peakIndex = 0;
    };
    std::optional<SecondPassage> passage2;
    // A file opened again: the readings shown (all when lastShown is unset) and upright lines
    // at readings (where the baseline was taken, the passage's end).
    int firstShown = 0;
    std::optional<int> lastShown;
    std::vector<std::pair<int, Colour>> guides;
};

// Background, time grid and value grid of one layout. A graduation that is not positive is
// replaced by an automatic one and stored. True when the density check cleared the image.
bool DrawAxes(PlotCanvas& canvas, PlotLayout layout, AxisRange& axis, Colour labelColour, int interval,
              int first, int last, Colour background);

void DrawQuantityPlot(PlotCanvas& canvas, const PlotInputs& in, PlotLayout layout, int quantity, AxisRange& axis,
                      const PlotStyle& style, int interval);

// The whole graph from the stored readings: quantity 1, and quantity 2 below it when shown.
void RedrawPlot(PlotCanvas& canvas, const PlotInputs& in, AxisRange& axis1, AxisRange& axis2);

} // namespace quovalis
