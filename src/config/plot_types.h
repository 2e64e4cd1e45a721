#pragma once

#include "util/colour.h"

namespace quovalis {

struct AxisRange {
    double max = 1000;
    double min = 400;
    double graduation = 200;
};

struct PlotStyle {
    Colour colour = 0;
    int thickness = 1;
};

// Highest and lowest values read since the last test reset.
struct ReadExtremes {
    double highest1 = 0;
    double lowest1 = 1000000;
    double highest2 = 0;
    double lowest2 = 1000000;
};

} // namespace quovalis
