/*
 * Collects a live test's readings on a running time line and turns them into a gauging result.
 * Until the mark, only a short queue of recent readings is kept; the first reading at or past the
 * store's tracing index turns that queue into the baseline, and later readings are appended behind
 * it. AnalyseLive judges a copy of that series with the mark already chosen, and the one thing it
 * writes back is the rise scale.
 */
#include "processing/live_passage.h"

#include "processing/tracer_analysis.h"

namespace quovalis {

void LivePassage::Clear() {
    *this = LivePassage{};
}

void LivePassage::Add(const SampleStore& store, int n, double value, DateTime when,
                      const QString& previousTime, DateTime markTime, double temperature,
                      double range) {
    if (n == 1) {
        Clear();
        start_ = when;
    }
    seconds_ += n == 1 ? 0 : StepSeconds(previousTime, store.Time(n).Text());
    const Point point{seconds_, value, temperature, when, range};
    const int m = store.TracingStartIndex;
    const GaugingRules rules;
    if (n >= m) {
        // The queue goes on filling after the mark, so a mark set again at another index rebuilds
        // the series from the latest readings.
        if (!tracing_ || m != markIndex_) {
            tracing_ = true;
            markIndex_ = m;
            series_ = Series{};
            for (std::size_t k = 0; k < recent_.size(); ++k) {
                const Point& b = recent_[k];
                if (k > 0 && b.range != recent_[k - 1].range) series_.rangeChanges.push_back(b.t);
                series_.Append(b.t, b.value, b.temperature, b.when);
            }
            // An empty queue gives -1, which means no baseline.
            mark_ = series_.Size() - 1;
            markTime_ = markTime;
            riseScale_.reset();
        }
        // The first reading after the mark always sets the peak, even when it is negative.
        if (series_.Size() == mark_ + 1 || value > peakValue_) {
            peakValue_ = value;
            peakIndex_ = n;
        }
        // The queue's last entry is still the previous reading here, since the current one is
        // pushed below.
        if (!recent_.empty() && range != recent_.back().range)
            series_.rangeChanges.push_back(point.t);
        series_.Append(point.t, point.value, point.temperature, point.when);
    }
    recent_.push_back(point);
    if (static_cast<int>(recent_.size()) > rules.baselineMaxSteps) recent_.pop_front();
}

GaugingResult AnalyseLive(const LivePassage& p, const QString& prefix, const QString& unit,
                          const SaltSettings& salt, double areaFactor, bool clockMayLag) {
    Series readings = p.Readings();
    readings.clockMayLag = clockMayLag;
    readings.prefix = prefix;
    readings.unit = unit;
    const Recording recording(readings, salt);
    const Series& judged = recording.Readings();
    Selection s;
    s.baselineBy = Chosen::Live;
    s.markBy = Chosen::Live;
    // The mark's reading, found again by its time: a referral may leave readings out.
    s.mark = -1;
    if (p.MarkIndex() >= 0) {
        const double at = readings.t[static_cast<std::size_t>(p.MarkIndex())];
        // With the mark at 4 and reading 2 left out, this stops at 3. The index bound keeps
        // readings of equal time from carrying the mark further.
        while (s.mark + 1 < judged.Size() && judged.t[static_cast<std::size_t>(s.mark + 1)] <= at &&
               s.mark + 1 <= p.MarkIndex())
            ++s.mark;
    }
    if (s.mark < 0) s.error = QStringLiteral("aucune mesure avant le tra\u00E7age");
    s.baselineLast = s.mark;
    if (const auto scale = p.RiseScale()) {
        s.smoothing = *scale;
    } else if (s.mark >= 0) {
        // Kept once the curve has gone on past its peak as long again as it took to rise.
        const auto rise = FindRiseAfter(recording.Measures(), s.mark, judged.Size() - 1);
        // With the mark at 20 and the peak at 50, the scale is kept once the last index reaches
        // 80.
        if (rise && judged.Size() - 1 >= 2 * rise->peak - s.mark) p.KeepRiseScale(rise->smoothing);
        s.smoothing = rise ? rise->smoothing : 1;
    }
    GaugingResult g = recording.Judge(s, areaFactor);
    g.start = p.Start();
    g.markWhen = p.MarkTime();
    return g;
}

} // namespace quovalis
