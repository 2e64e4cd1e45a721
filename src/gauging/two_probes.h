#pragma once

// Two probes of one slug, on the two banks or one after the other: where the salt is fully
// mixed, both give one discharge within what their own uncertainties allow.
#include "gauging/gauging.h"

#include <QString>

#include <optional>

namespace quovalis {

struct ProbeAgreement {
    std::optional<double> mean;   // L/s; none when a probe has no discharge
    double differencePercent = 0; // (Q1 - Q2) / mean
    double allowedPercent = 0;    // twice the difference's standard uncertainty
    bool agree = false;
};

// One salt for both: the mass's uncertainty does not enter the difference; each probe's area
// and CF are its own.
ProbeAgreement CompareProbes(const GaugingResult& one, const GaugingResult& two);

// A reading's time on a clock two recordings share: its date and time in seconds, or its
// seconds from the start for a recording of elapsed times.
double SharedClockSeconds(const Series& s, int i);

// The slug found in `two` that rose nearest in time to the passage `s` of `one`, within that
// passage's duration (a probe downstream sees the salt later, never a passage later); none
// when the two recordings keep different clocks or no slug of `two` is near.
std::optional<int> PairedSlug(const Recording& one, const GaugingResult& s, const Recording& two);

} // namespace quovalis
