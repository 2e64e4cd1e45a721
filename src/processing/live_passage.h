#pragma once

// The readings of a live test, kept as they come for the gauging: the last baseline readings
// before the mark, then every reading after it, on the clock steps the area counts.
#include "gauging/gauging.h"
#include "processing/sample_store.h"

#include <deque>
#include <optional>

namespace quovalis {

class LivePassage {
  public:
    void Clear();
    // Stored reading n (already in the store); `previousTime` is the clock time of the reading
    // before it, as the area took it; `markTime` the moment the mark was set; `range` the
    // factor the reading was converted by, to the meter's first range.
    void Add(const SampleStore& store, int n, double value, DateTime when,
             const QString& previousTime, DateTime markTime, double temperature = NoValue,
             double range = 1);
    bool Tracing() const { return tracing_; }
    // The baseline readings, then every reading since the mark.
    const Series& Readings() const { return series_; }
    int MarkIndex() const { return mark_; } // in Readings(): the last baseline reading (-1: none)
    int PeakIndex() const {
        return peakIndex_;
    } // store index of the highest reading since the mark
    DateTime Start() const { return start_; }
    DateTime MarkTime() const { return markTime_; }
    // The scale the rise after the mark is judged at, once its peak is well passed: found once,
    // not again at every reading.
    std::optional<int> RiseScale() const { return riseScale_; }
    void KeepRiseScale(int readings) const { riseScale_ = readings; }

  private:
    struct Point {
        double t, value, temperature;
        DateTime when;
        double range;
    };
    Series series_;
    std::deque<Point> recent_; // the last readings, for the baseline when the mark comes
    double seconds_ = 0;
    bool tracing_ = false;
    int markIndex_ = -1; // store index the mark was set at
    int mark_ = -1;
    int peakIndex_ = 0;
    double peakValue_ = 0;
    DateTime start_ = 0;
    DateTime markTime_ = 0;
    mutable std::optional<int> riseScale_;
};

// The gauging as a live test's readings stand: the mark and the baseline as the operator set
// them, the end found as readings arrive.
GaugingResult AnalyseLive(const LivePassage& p, const QString& prefix, const QString& unit,
                          const SaltSettings& salt, double areaFactor, bool clockMayLag = false);

} // namespace quovalis
