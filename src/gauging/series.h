#pragma once

// The readings a gauging is judged from, as one product whatever gave them (a live test, a
// saved test, a meter's download, a logger's export): times in seconds, values, temperatures.
#include "gauging/rules.h"
#include "util/datetime.h"

#include <QString>

#include <limits>
#include <vector>

namespace quovalis {

// How the readings' times were given, for what the sheet shows.
enum class ClockKind {
    Dated,     // a date and a time each
    TimesOnly, // times of day, no date (a measurement file of this program)
    Elapsed,   // seconds from the start, no clock
};

constexpr double NoValue = std::numeric_limits<double>::quiet_NaN();

struct Series {
    std::vector<double> t;           // seconds on the recording's own time line
    std::vector<double> value;       // quantity 1, in `prefix` `unit`
    std::vector<double> temperature; // °C, NaN where none; empty when quantity 2 is none
    std::vector<DateTime> when;      // each reading's date and time; 0 where unknown
    ClockKind clock = ClockKind::Dated;
    QString prefix; // "µ"
    QString unit;   // "S/cm"
    // Where the meter switched range (seconds): its readings were converted to the first range,
    // but its resolution changed there.
    std::vector<double> rangeChanges;
    // The readings may come faster than their times say (the fast demo counts its own): once
    // they part, an area from those times means nothing.
    bool clockMayLag = false;

    int Size() const { return static_cast<int>(t.size()); }
    bool Empty() const { return t.empty(); }
    bool HasTemperature() const;
    void Append(double seconds, double v, double temperatureC, DateTime at);
};

// The recording's own scale.
struct StepStats {
    double medianStep = 1; // seconds
    double resolution = 0; // the meter's step: the smallest difference of two successive readings
};
StepStats StepStatsOf(const Series& s);

// The smallest step between two successive distinct values (the meter's resolution), or 0.
double ResolutionOf(const std::vector<double>& values);

// Readings [first, last] without a hole between them.
struct Segment {
    int first = 0;
    int last = -1;
    bool Contains(int i) const { return i >= first && i <= last; }
};
// A hole is a step of many median steps, or a clock going back: judged by the recording's own
// step, so that a logger at one reading a minute is read as one at one a second.
std::vector<Segment> SplitSegments(const Series& s, const StepStats& stats,
                                   const GaugingRules& rules);
Segment SegmentOf(const std::vector<Segment>& segments, int i);

// Each reading referred to 25 °C with its own temperature, v / (1 + c/100 x (T - 25)); a reading
// without a temperature is left out (a blank is a gap, not 0 °C). Nothing to do without
// temperatures.
// `kept`, when given, receives the index each reading had among those of `s`.
Series ReferredTo25(const Series& s, double coefficientPercent, std::vector<int>* kept = nullptr);

} // namespace quovalis
