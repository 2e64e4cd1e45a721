#pragma once

// Where salt slugs stand in a recorded curve, read as a hydrologist reads its plot: a
// background that is steady or follows a slow trend, a rise that leaves it, a peak, a tail that
// comes back to it or settles at a level of its own. A step that stays (a probe put into the
// water), a blip of a few readings (a probe dipped into the salt bucket), a bucket
// calibration's flat steps and a day's slow cycle are no slugs.
#include "gauging/curve_tools.h"
#include "gauging/rules.h"
#include "gauging/series.h"

#include <optional>
#include <vector>

namespace quovalis {

// A series with what every step of the analysis measures it by, computed once.
struct Curve {
    Curve(const Series& s, const GaugingRules& r);
    const Series& series;
    const GaugingRules& rules;
    StepStats stats;
    std::vector<Segment> segments;
    std::vector<double> smooth; // without single-reading spikes, stretch by stretch
    LineSums raw;               // of the readings: levels
    LineSums shape;             // of `smooth`: whether a stretch is straight

    double Band(double noise) const; // the quiet band for readings of that noise
    double T(int i) const { return series.t[static_cast<std::size_t>(i)]; }
    double V(int i) const { return series.value[static_cast<std::size_t>(i)]; }
    double M(int i) const { return smooth[static_cast<std::size_t>(i)]; }
};

// The background before a rise, from readings [first, last] (the last is the mark).
struct LevelBefore {
    int first = 0, last = -1;
    double value = 0; // the mean of the readings (a window without a drift beyond its noise)...
    double time = 0;  // ...standing where the rise begins: the line to a level after starts there
    double mean = 0;  // of the readings (the same as `value`)
    double sd = 0;    // their sample standard deviation
    double noise = 0; // from successive differences (a drift does not count)
    Line trend;
    int Count() const { return last - first + 1; }
};
LevelBefore LevelOf(const Curve& c, int first, int last);

enum class EndBy {
    Returned,    // back at the level before (or settled within its noise)
    Settled,     // settled at a level of its own
    ProbeOut,    // fell clearly below the level before: the probe left the water
    NextRise,    // another rise began before it came back
    LastReading, // the readings end first
    Unbounded,   // not settled long after the peak
    Picked,      // chosen by the user
};

// Where the tail settled: the level there and the time it stands for.
struct LevelAfter {
    int first = 0, last = -1;
    double value = 0;
    double time = 0;
    double noise = 0;
    int Count() const { return last - first + 1; }
};

struct PassageEnd {
    int end = 0; // the passage's last reading
    EndBy by = EndBy::LastReading;
    std::optional<LevelAfter> after;
};

// How a rise stands out of its background: its peak and when it began.
struct Rise {
    int peak = 0;  // the first peak after the mark (up to `last`)
    int onset = 0; // last reading on the background before the rise
    double height = 0;
    double seconds = 0; // from a tenth of the height to nine tenths
};
Rise RiseOf(const Curve& c, int mark, int last, double levelBefore, double noise);

// Where the passage after `mark` ends, within its stretch of readings: back at the level
// before, settled at another (flat over a window of its own scale, whatever level), out of
// the water, at the next rise, or at the last reading.
PassageEnd FindPassageEnd(const Curve& c, int mark, const LevelBefore& before, const Rise& rise);

struct FoundSlug {
    int baselineFirst = 0;
    int mark = 0; // the last reading on the background before the rise
    int peak = 0;
    PassageEnd end;
};

// Every slug of the series, in order.
std::vector<FoundSlug> FindSlugs(const Curve& c);

} // namespace quovalis
