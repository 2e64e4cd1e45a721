#pragma once

// The background under the wave: the level before the rise, the level the tail settled at
// after it, and the straight line between them when the two differ.
#include "gauging/selection.h"

namespace quovalis {

struct Background {
    LevelBefore before;
    Rise rise;
    PassageEnd end;      // where the passage ends, and why
    bool sloped = false; // the line from the level before to the level after
    double riseTime = 0; // where the line leaves the level before: the rise's onset (a mark set
                         // early is no reason to tilt the background before the salt came)

    // The background at `t`: the level before, or the line to the level after.
    double At(double t) const;
    // The line to the level after, used or not (the level before without one).
    double SlopedAt(double t) const;
    // The level after less the level before (0 without a level after).
    double Moved() const;
};

// The levels and the end for a selection: the end as picked, else found (back at the level
// before, settled at another, out of the water, at the next rise, at the last reading).
Background FitBackground(const Curve& c, const Selection& s);

} // namespace quovalis
