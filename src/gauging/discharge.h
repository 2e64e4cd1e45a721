#pragma once

// Q = M / (CF x A), with its uncertainty made of its parts.
#include "gauging/area.h"
#include "gauging/salt_settings.h"

#include <optional>

namespace quovalis {

// Why there is no discharge.
enum class NoDischarge {
    None,
    NotConductivity, // the unit converts to no µS/cm
    NoMass,
    CfNotPositive,
    WaitingForMark,
    NotFinite,   // values beyond what a sum holds
    NotPositive, // area zero or below
    Unbounded,   // the passage never settled: an area to an arbitrary cut means nothing
    FastDemo,    // the demo's time is not the clock's
};

// Relative standard uncertainties, each of one source.
struct UncertaintyBudget {
    double cf = 0;
    double mass = 0;
    double choice = 0; // of the background: half the difference of the areas above the flat and the
                       // sloped one, when sloped
    double noise = 0;  // the background's noise over the passage's duration
    double resolution = 0; // the meter's step over the passage's duration
    double step = 0;       // the clock's: half the difference of the two half-sampled areas
    double Area() const;   // the area's parts combined
    double Total() const;  // all combined
};

struct Discharge {
    std::optional<double> q, low,
        high; // L/s; `high` infinite when the area's uncertainty is its whole
    NoDischarge why = NoDischarge::None;
    double areaMicro = 0; // the area in µS/cm·s, times the factor
    UncertaintyBudget budget;
};

// `toMicro` converts the readings' unit to µS/cm; `noise` and `resolution` are the background's.
Discharge Divide(const Area& area, const Background& b, double noise, double resolution,
                 std::optional<double> toMicro, const SaltSettings& salt, double factor);

} // namespace quovalis
