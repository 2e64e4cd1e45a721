#pragma once

// What a hydrologist would say of the curve a discharge comes from: each a code and its measure.
// Their French texts are in gauging/texts.h.
#include "gauging/area.h"
#include "gauging/salt_settings.h"

#include <optional>
#include <vector>

namespace quovalis {

// The passage's highest reading and how far the curve came back from it.
struct PeakFacts {
    int index = -1;
    double value = 0;
    double height = 0;        // above the background at its time
    double afterMark = 0;     // seconds
    double returnPercent = 0; // 100 when the last readings are back at the background
    std::optional<int>
        readingsToReturn; // from the mark to the first reading back near the background
    bool rising = false;  // the highest reading is one of the last: no peak yet to compare with
};
PeakFacts PeakOf(const Curve& c, const Selection& s, const Background& b, const GaugingRules& r);

enum class FlagCode {
    ShortBaseline,   // count: readings before the mark
    BaselineDrift,   // measure: share of the area the drift would shift
    DriftUnjudged,   // count: readings before the mark, too few to judge a drift they show
    BaseMoved,       // measure: level after less level before, in the readings' unit
    WeakPeak,        // measure: height in noise deviations (0: not above the background)
    NoReturn,        // measure: share of the height still above
    StillRising,     // not back, and the highest reading is one of the last
    NextSlug,        // at: where the next rise began
    Unbounded,       // measure: seconds from the peak to where the search gave up
    Spikes,          // count, at: the first
    Gap,             // measure: seconds of the hole, at: the reading after it
    ProbeOut,        // at: the passage's last reading in the water
    FewReadings,     // count
    ImplausibleMass, // measure: grams
    ImplausibleCf,   // measure: CF
    RangeChanged,    // count, at: the first
};

struct Flag {
    FlagCode code;
    double measure = 0;
    int count = 0;
    QString at; // a reading's time of day
    bool operator==(const Flag&) const = default;
};

std::vector<Flag> JudgeGauging(const Curve& c, const Selection& s, const Background& b,
                               const Area& area, const PeakFacts& peak, const SaltSettings& salt,
                               double factor);

} // namespace quovalis
