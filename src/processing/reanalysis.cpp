#include "processing/reanalysis.h"

#include "processing/tracer_analysis.h"

#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace quovalis {
namespace {

constexpr int BaselineReadings = 100;
constexpr double GapSeconds = 60; // a download's clock jumping more than this starts a new session

double stepOf(const LoadedTest& t, std::size_t i) {
    if (i == 0) return 0;
    const LoadedReading& a = t.readings[i - 1];
    const LoadedReading& b = t.readings[i];
    if (t.kind == LoadedTest::Kind::Download)
        return std::max(0.0, std::round((b.when - a.when) * kSecondsPerDay));
    return StepSeconds(a.clock, b.clock);
}

// The session a reading belongs to: readings between two clock gaps.
std::pair<int, int> sessionOf(const LoadedTest& t, int i) {
    const int n = static_cast<int>(t.readings.size());
    if (t.kind != LoadedTest::Kind::Download) return {0, n - 1};
    const auto gap = [&](int k) {
        const double s = (t.readings[k].when - t.readings[k - 1].when) * kSecondsPerDay;
        return s > GapSeconds || s < 0;
    };
    int first = i, last = i;
    while (first > 0 && !gap(first))
        --first;
    while (last + 1 < n && !gap(last + 1))
        ++last;
    return {first, last};
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// The slug: in each session the highest reading against the level before it (the median of
// the readings before it, at least ten); the session where it stands highest above its level.
// The mark is the last reading before it within 5 % of that height above the level.
int foundMark(const LoadedTest& t) {
    const auto& r = t.readings;
    const int n = static_cast<int>(r.size());
    int bestPeak = -1, bestFirst = 0;
    double bestHeight = 0, bestLevel = 0;
    for (int first = 0; first < n;) {
        const int last = sessionOf(t, first).second;
        int p = first;
        for (int i = first; i <= last; ++i)
            if (r[i].value1 > r[p].value1) p = i;
        std::vector<double> before;
        for (int i = first; i < p; ++i)
            before.push_back(r[i].value1);
        const double level = median(before);
        if (before.size() >= 10 && (bestPeak < 0 || r[p].value1 - level > bestHeight)) {
            bestPeak = p;
            bestFirst = first;
            bestHeight = r[p].value1 - level;
            bestLevel = level;
        }
        first = last + 1;
    }
    if (bestPeak < 0) { // no session with a baseline before its peak: the highest reading
        bestPeak = static_cast<int>(
            std::max_element(r.begin(), r.end(),
                             [](auto& a, auto& b) { return a.value1 < b.value1; }) -
            r.begin());
        bestFirst = sessionOf(t, bestPeak).first;
        bestLevel = r[bestFirst].value1;
        bestHeight = r[bestPeak].value1 - bestLevel;
    }
    const double near = bestLevel + flag_limits::ReturnShare * bestHeight;
    int s = bestPeak;
    while (s > bestFirst && r[s].value1 > near)
        --s;
    return s;
}

// A download's passage: to the end of its session, or before the next slug once back.
int passageEnd(const LoadedTest& t, int mark, double base) {
    const auto& r = t.readings;
    const int last = sessionOf(t, mark).second;
    if (t.kind != LoadedTest::Kind::Download) return last;
    int p = mark + 1;
    for (int i = mark + 1; i <= last; ++i)
        if (r[i].value1 > r[p].value1) p = i;
    const double near = base + flag_limits::ReturnShare * (r[p].value1 - base);
    int i = p;
    while (i <= last && r[i].value1 > near)
        ++i;
    while (i <= last && r[i].value1 <= near)
        ++i;
    if (i > last) return last;
    // The next slug rises: the passage ends at the last reading near the level before it.
    while (i > p && r[i - 1].value1 > near)
        --i;
    return i - 1;
}

QString clockText(int seconds) {
    return QTime(0, 0).addSecs(seconds).toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

std::optional<int> ClockSeconds(const QString& text) {
    const QTime t = QTime::fromString(text.trimmed(), QStringLiteral("HH:mm:ss"));
    if (!t.isValid()) return std::nullopt;
    return t.msecsSinceStartOfDay() / 1000;
}

std::optional<std::pair<int, int>> ClockWindow(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('-'));
    if (parts.size() != 2) return std::nullopt;
    const auto a = ClockSeconds(parts[0]);
    const auto b = ClockSeconds(parts[1]);
    if (!a || !b) return std::nullopt;
    return std::pair{*a, *b};
}

std::vector<double> ReadingSeconds(const LoadedTest& test) {
    std::vector<double> s(test.readings.size());
    for (std::size_t i = 1; i < s.size(); ++i)
        s[i] = s[i - 1] + stepOf(test, i);
    return s;
}

Reanalysis BuildPassage(const LoadedTest& t, const Picks& picks, double areaFactor) {
    Reanalysis r;
    const auto& readings = t.readings;
    const int n = static_cast<int>(readings.size());
    if (n == 0) {
        r.error = QStringLiteral("aucune mesure");
        return r;
    }
    const std::vector<double> seconds = ReadingSeconds(t);
    const int firstClock = ClockSeconds(readings[0].clock).value_or(0);
    // A time of day as seconds after the first reading (a test may cross midnight).
    const auto after = [&](int clock) {
        return static_cast<double>(((clock - firstClock) % 86400 + 86400) % 86400);
    };
    const auto lastAtOrBefore = [&](int clock) {
        const double s = after(clock);
        int i = -1;
        while (i + 1 < n && seconds[i + 1] <= s)
            ++i;
        return i;
    };

    if (picks.baseline) {
        const double from = after(picks.baseline->first);
        const double to = after(picks.baseline->second);
        r.baselineFirst = 0;
        while (r.baselineFirst < n && seconds[r.baselineFirst] < from)
            ++r.baselineFirst;
        r.baselineLast = lastAtOrBefore(picks.baseline->second);
        if (to < from || r.baselineFirst > r.baselineLast) {
            r.error = QStringLiteral("aucune mesure entre ") + clockText(picks.baseline->first) +
                      QStringLiteral(" et ") + clockText(picks.baseline->second);
            return r;
        }
    }
    if (picks.mark) {
        r.markIndex = lastAtOrBefore(*picks.mark);
        if (after(*picks.mark) > seconds.back()) {
            r.error = QStringLiteral("tra\u00E7age \u00E0 ") + clockText(*picks.mark) +
                      QStringLiteral(" : hors des mesures (") + readings.front().clock +
                      QStringLiteral(" \u00E0 ") + readings.back().clock + QLatin1Char(')');
            return r;
        }
    } else if (picks.baseline) {
        r.markIndex = r.baselineLast;
    } else if (t.markIndex >= 0) {
        r.markIndex = t.markIndex;
    } else {
        r.markIndex = foundMark(t);
        r.found = true;
    }
    if (r.markIndex >= n - 1) {
        r.error = QStringLiteral("aucune mesure apr\u00E8s le tra\u00E7age");
        return r;
    }
    if (!picks.baseline) {
        r.baselineLast = r.markIndex;
        r.baselineFirst =
            std::max(sessionOf(t, r.markIndex).first, r.markIndex - BaselineReadings + 1);
    }

    PassageData& d = r.data;
    const auto point = [&](int i) {
        // Without a date the time of day stands in, counted on from the first reading.
        const DateTime when = readings[i].when > 0 ? readings[i].when
                                                   : 1 + (firstClock + seconds[i]) / kSecondsPerDay;
        return CurvePoint{seconds[i], readings[i].value1, when};
    };
    long double sum = 0;
    for (int i = r.baselineFirst; i <= r.baselineLast; ++i) {
        d.baseline.push_back(point(i));
        sum += readings[i].value1;
    }
    d.baselineMean = static_cast<double>(sum / (r.baselineLast - r.baselineFirst + 1));
    if (sessionOf(t, r.markIndex).second <= r.markIndex) {
        r.error = QStringLiteral(
            "aucune mesure apr\u00E8s le tra\u00E7age dans la m\u00EAme s\u00E9ance");
        return r;
    }
    r.endIndex = passageEnd(t, r.markIndex, d.baselineMean);
    long double area = 0;
    for (int i = r.markIndex + 1; i <= r.endIndex; ++i) {
        const long double dt = stepOf(t, static_cast<std::size_t>(i));
        area += (static_cast<long double>(readings[i].value1) - d.baselineMean) * dt * areaFactor;
        d.tracedSeconds += static_cast<double>(dt);
        d.tracing.push_back(point(i));
    }
    d.area = static_cast<double>(area);
    d.areaFactor = areaFactor;
    d.start = point(0).when;
    d.mark = point(r.markIndex).when;
    return r;
}

} // namespace quovalis
