#pragma once

// Where a salt slug stands in a recorded curve, read as a hydrologist reads it: a steady
// level, a rise from it, a peak, and a return to that level. A step that stays (a probe put
// into the water, a meter switched on) is no slug; nor is a blip of a few seconds (a probe
// dipped into the salt bucket).
#include <vector>

namespace quovalis {

struct CurveSeries {
    std::vector<double> values;
    std::vector<double> seconds;    // from the first reading, never going back
    std::vector<int> sessionStarts; // first reading of each stretch without a hole; 0 first
};

// The smallest step between two successive distinct values (the meter's resolution), or 0.
double Resolution(const std::vector<double>& values);
// The noise of a stretch, robust to the slug in it: from the median of successive differences.
double NoiseOf(const std::vector<double>& values, int first, int last);

struct FoundSlug {
    int baselineFirst = 0;
    int baselineLast = 0; // the mark: the last reading before the rise
    int peak = 0;
    int end = 0;           // the last reading of the passage
    bool probeOut = false; // ends where the curve falls clearly below its baseline
};

// Every slug of the series, in order.
std::vector<FoundSlug> FindSlugs(const CurveSeries& s);

struct PassageEnd {
    int end = 0;
    bool found = false; // back at the baseline (or out of the water); else the stretch's end
    bool probeOut = false;
};
// Where the passage after `mark` ends, for a baseline `level` of noise `noise` read at
// `resolution`: where the curve, past its peak, has come back within the baseline's noise and
// stays there (the mean of the next readings), where it falls clearly below the baseline (a
// probe out of the water), or at `last`.
PassageEnd FindPassageEnd(const std::vector<double>& values, int mark, int last, double level,
                          double noise, double resolution);

// Constants, with where they come from in docs/DISCHARGE.md.
namespace slug_limits {
constexpr int SteadyReadings = 20;    // a baseline is at least this many steady readings
constexpr int BaselineReadings = 100; // at most this many before the rise
constexpr double MinPassageSeconds = 20;
constexpr int MinPassageReadings = 10;
constexpr int ReturnWindow = 30;       // readings whose mean says the curve is back
constexpr double ReturnShare = 0.001;  // of the peak height: back within this
constexpr double NewLevelSeconds = 60; // a level held this long after a rise is a step
} // namespace slug_limits

} // namespace quovalis
