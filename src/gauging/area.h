#pragma once

// The area of the passage above its background: the one integrator, the live label's too.
#include "gauging/background.h"

namespace quovalis {

// One reading's rectangle: its excess over the background times the seconds since the reading
// before (the step that ends at it), times the area factor, summed in extended precision.
inline void AddToArea(long double& area, double value, long double background, long double step,
                      double factor) {
    area +=
        (static_cast<long double>(value) - background) * step * static_cast<long double>(factor);
}

struct Area {
    double value = 0;   // above the background used; value unit x s, times the factor
    double flat = 0;    // above the level before
    double sloped = 0;  // above the line to the level after (the level before without one)
    double seconds = 0; // summed over: from the mark to the end
    // Every other reading, each over the two steps before it, starting from the first or the
    // second: what a coarser clock would have given, for the sampling's share of the error.
    double halves[2] = {0, 0};
    // More readings than twice the seconds they span, on a clock that may lag them.
    bool clockOutrun = false;
};

Area Integrate(const Series& s, int mark, int end, const Background& b, double factor);

} // namespace quovalis
