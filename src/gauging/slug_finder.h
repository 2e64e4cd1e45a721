#pragma once

// Where salt slugs stand in a recorded curve, read as a hydrologist reads its plot: a
// background that is steady or follows a slow trend, a rise that leaves it, a peak, a tail that
// comes back to it or settles at a level of its own. A step that stays (a probe put into the
// water, a probe moved), a blip of a few readings (a probe dipped into the salt bucket, a
// spike), a bucket calibration's flat steps and a day's slow cycle are no slugs.
//
// Rises are looked for on the curve smoothed at several scales, from seconds to many minutes,
// each against the noise measured at that scale: the more readings a logger takes, the smaller
// the slug it finds.
#include "gauging/curve_tools.h"
#include "gauging/rules.h"
#include "gauging/series.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace quovalis {

// The readings smoothed over `n` of them, stretch by stretch, and their noise at that scale.
struct View {
    int n = 1;
    std::vector<double> m;     // the moving mean of the cleaned readings, centred
    LineSums sums;             // of `m`: whether a stretch is straight
    std::vector<double> noise; // of `m`, one per stretch: robust, measured at this scale
    View(int readings, std::vector<double> mean, std::vector<double> noiseBySegment);
};

// A series with what every step of the analysis measures it by, computed once.
struct Curve {
    Curve(const Series& s, const GaugingRules& r);
    const Series& series;
    const GaugingRules& rules;
    StepStats stats;
    std::vector<Segment> segments;
    std::vector<double> level; // the readings, a brief drop out of the water bridged: levels
    std::vector<double> clean; // `level` without single-reading spikes: what is smoothed
    LineSums raw;              // of `level`
    std::vector<double> noise; // of the readings, one per stretch
    std::vector<int> lastDry;  // the last reading at or before each out of the water, in its
                               // stretch (one before the stretch when none)

    // The quiet band for readings of that noise, averaged `n` at a time (known finer than the
    // meter's step).
    double Band(double noise, int n = 1) const;
    double T(int i) const { return series.t[static_cast<std::size_t>(i)]; }
    double V(int i) const { return series.value[static_cast<std::size_t>(i)]; }
    double L(int i) const { return level[static_cast<std::size_t>(i)]; }
    int SegmentIndex(int i) const;
    double NoiseAt(int i) const { return noise[static_cast<std::size_t>(SegmentIndex(i))]; }
    // The readings averaged `n` at a time (1: the cleaned readings themselves), made once.
    const View& Smoothed(int n) const;
    // Readings a window of `seconds` holds, at least one.
    int Readings(double seconds) const;

  private:
    mutable std::map<int, std::unique_ptr<View>> views_;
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
// Judged on `v`, whose noise at the mark's stretch sets what a fall from a peak is.
Rise RiseOf(const Curve& c, const View& v, int mark, int last, double levelBefore);

// Where the passage after `mark` ends, within its stretch of readings: back at the level
// before, settled at another (flat over a window of its own scale, whatever level), out of
// the water, at the next rise, or at the last reading.
PassageEnd FindPassageEnd(const Curve& c, const View& v, int mark, const LevelBefore& before,
                          const Rise& rise);

struct FoundSlug {
    int baselineFirst = 0;
    int mark = 0; // the last reading on the background before the rise
    int peak = 0;
    int smoothing = 1; // readings averaged to judge its rise: its own scale
    PassageEnd end;
    double height = 0; // above the level before, on its own scale
};

// The largest rise the search looked at, slug or not: what to say when none is a slug.
struct RiseSeen {
    int peak = -1;
    double height = 0;       // above the level before it, in the readings' unit
    double overNoise = 0;    // in deviations of the readings' noise
};

struct SlugSearch {
    std::vector<FoundSlug> slugs; // in order
    std::optional<RiseSeen> largest;
};

// Every slug of the series.
SlugSearch FindSlugs(const Curve& c);

// The rise that begins after `mark` (a mark given by hand, or the live test's): the scale it
// is judged at and its peak; nothing when no rise stands out of the noise after it.
struct RiseAfterMark {
    int smoothing = 1;
    int peak = 0;
};
std::optional<RiseAfterMark> FindRiseAfter(const Curve& c, int mark, int last);

// The first reading of the background a mark given by hand is read against, before the rise
// after it: up to `most` readings, back to where the level stepped or the probe was out of the
// water, and near the rise where the level still drifts.
int SteadyBefore(const Curve& c, int mark, const RiseAfterMark& rise, int most);

} // namespace quovalis
