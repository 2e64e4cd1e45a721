#include "processing/reanalysis.h"

#include "processing/slug_finder.h"
#include "processing/tracer_analysis.h"

#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <limits>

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

// The curve as the slug finder reads it: a new stretch at each hole in a download's clock.
CurveSeries seriesOf(const LoadedTest& t, const std::vector<double>& seconds) {
    CurveSeries c;
    c.seconds = seconds;
    for (int i = 0; i < static_cast<int>(t.readings.size()); ++i) {
        c.values.push_back(t.readings[static_cast<std::size_t>(i)].value1);
        if (i == 0 || sessionOf(t, i).first == i) c.sessionStarts.push_back(i);
    }
    return c;
}

bool hasDates(const LoadedTest& t) {
    return t.kind == LoadedTest::Kind::Download && !t.readings.empty() && t.readings.front().when > 0;
}

QDateTime dateTimeOf(const TimePick& p, const QDate& day) {
    return QDateTime(p.date ? *p.date : day, QTime(0, 0).addSecs(p.seconds));
}

// A pick as a date and time of a file with dates: a time of day on the first day readings
// stand at it (within a stretch of readings), else on the first day.
DateTime instantOf(const LoadedTest& t, const TimePick& p) {
    const auto& r = t.readings;
    const QDate first = FromDateTime(r.front().when).date();
    if (p.date) return ToDateTime(dateTimeOf(p, first));
    const QDate last = FromDateTime(r.back().when).date();
    const double slack = 0.5 * OneSecond;
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        const DateTime at = ToDateTime(dateTimeOf(p, d));
        for (int i = 0; i < static_cast<int>(r.size());) {
            const auto [a, b] = sessionOf(t, i);
            if (at >= r[static_cast<std::size_t>(a)].when - slack && at <= r[static_cast<std::size_t>(b)].when + slack)
                return at;
            i = b + 1;
        }
    }
    return ToDateTime(dateTimeOf(p, first));
}

QString dateTimeText(DateTime t) {
    return FromDateTime(t).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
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

std::optional<TimePick> ParseTimePick(const QString& text) {
    const QString t = text.trimmed();
    if (const auto clock = ClockSeconds(t)) return TimePick(*clock);
    const QDateTime dt = QDateTime::fromString(t, QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    if (!dt.isValid()) return std::nullopt;
    TimePick p(dt.time().msecsSinceStartOfDay() / 1000);
    p.date = dt.date();
    return p;
}

std::optional<std::pair<TimePick, TimePick>> ParseTimeWindow(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('-'));
    if (parts.size() != 2) return std::nullopt;
    const auto a = ParseTimePick(parts[0]);
    const auto b = ParseTimePick(parts[1]);
    if (!a || !b) return std::nullopt;
    return std::pair{*a, *b};
}

QList<std::pair<QString, QString>> ChoiceLines(const Reanalysis& r, const LoadedTest& t) {
    const auto at = [&](int i) {
        const LoadedReading& x = t.readings[static_cast<std::size_t>(i)];
        return hasDates(t) ? dateTimeText(x.when) : x.clock;
    };
    const auto by = [](Chosen c, const QString& picked, const QString& found, const QString& otherwise) {
        switch (c) {
        case Chosen::Picked: return picked;
        case Chosen::Found: return found;
        case Chosen::FromFile: return QStringLiteral("du fichier");
        case Chosen::Default: break;
        }
        return otherwise;
    };
    QList<std::pair<QString, QString>> lines;
    if (r.slugCount > 0)
        lines.append({QStringLiteral("passage"), QStringLiteral("%1 sur %2 trouv\u00E9(s)").arg(r.slug).arg(r.slugCount)});
    lines.append({QStringLiteral("base"), at(r.baselineFirst) + QStringLiteral(" - ") + at(r.baselineLast) + QStringLiteral(" (") +
                                              by(r.baselineBy, QStringLiteral("choisie"), QStringLiteral("trouv\u00E9e"), QStringLiteral("avant le tra\u00E7age")) +
                                              QLatin1Char(')')});
    lines.append({QStringLiteral("tra\u00E7age par"), by(r.markBy, QStringLiteral("choisi"), QStringLiteral("trouv\u00E9 dans la courbe"), QString())});
    lines.append({QStringLiteral("fin par"),
                  r.data.probeOut ? QStringLiteral("sonde hors de l'eau")
                                  : by(r.endBy, QStringLiteral("choisie"), QStringLiteral("retour \u00E0 la base"), QStringLiteral("derni\u00E8re mesure"))});
    return lines;
}

std::vector<FoundSlug> SlugsOf(const LoadedTest& t) {
    return FindSlugs(seriesOf(t, ReadingSeconds(t)));
}

Reanalysis BuildPassage(const LoadedTest& t, const Picks& picks, double areaFactor,
                        const std::vector<FoundSlug>* knownSlugs) {
    Reanalysis r;
    const auto& readings = t.readings;
    const int n = static_cast<int>(readings.size());
    if (n == 0) {
        r.error = QStringLiteral("aucune mesure");
        return r;
    }
    const std::vector<double> seconds = ReadingSeconds(t);
    const CurveSeries series = seriesOf(t, seconds);
    const bool dated = hasDates(t);
    const int firstClock = ClockSeconds(readings[0].clock).value_or(0);
    // A time of day as seconds after the first reading (a test may cross midnight).
    const auto after = [&](int clock) {
        return static_cast<double>(((clock - firstClock) % 86400 + 86400) % 86400);
    };
    // The last reading at or before a pick, -1 before the first.
    const auto lastAtOrBefore = [&](const TimePick& p) {
        int i = -1;
        if (dated) {
            const DateTime at = instantOf(t, p) + 0.5 * OneSecond;
            while (i + 1 < n && readings[static_cast<std::size_t>(i + 1)].when <= at) ++i;
        } else {
            const double s = after(p.seconds);
            while (i + 1 < n && seconds[static_cast<std::size_t>(i + 1)] <= s) ++i;
        }
        return i;
    };
    const auto shown = [&](const TimePick& p) {
        return dated ? dateTimeText(instantOf(t, p)) : clockText(p.seconds);
    };
    const auto range = [&] {
        return QStringLiteral(" : hors des mesures (") +
               (dated ? dateTimeText(readings.front().when) : readings.front().clock) + QStringLiteral(" \u00E0 ") +
               (dated ? dateTimeText(readings.back().when) : readings.back().clock) + QLatin1Char(')');
    };
    for (const TimePick* p : {picks.mark ? &*picks.mark : nullptr, picks.end ? &*picks.end : nullptr,
                              picks.baseline ? &picks.baseline->first : nullptr,
                              picks.baseline ? &picks.baseline->second : nullptr})
        if (p && p->date && !dated) {
            r.error = QStringLiteral("ce fichier ne donne que les heures : choisir l'heure seule (hh:mm:ss)");
            return r;
        }

    if (picks.baseline) {
        const TimePick& from = picks.baseline->first;
        const TimePick& to = picks.baseline->second;
        if (dated && instantOf(t, to) < instantOf(t, from)) {
            r.error = QStringLiteral("fen\u00EAtre de base invers\u00E9e : ") + shown(to) +
                      QStringLiteral(" est avant ") + shown(from);
            return r;
        }
        r.baselineLast = lastAtOrBefore(to);
        r.baselineFirst = 0;
        if (dated) {
            const DateTime at = instantOf(t, from) - 0.5 * OneSecond;
            while (r.baselineFirst < n && readings[static_cast<std::size_t>(r.baselineFirst)].when < at) ++r.baselineFirst;
        } else {
            while (r.baselineFirst < n && seconds[static_cast<std::size_t>(r.baselineFirst)] < after(from.seconds))
                ++r.baselineFirst;
        }
        if ((!dated && after(to.seconds) < after(from.seconds)) || r.baselineFirst > r.baselineLast) {
            r.error = QStringLiteral("aucune mesure entre ") + shown(from) + QStringLiteral(" et ") + shown(to);
            return r;
        }
        r.baselineBy = Chosen::Picked;
    }
    std::optional<FoundSlug> slug; // its end is found again where the passage is judged
    if (picks.mark) {
        r.markIndex = lastAtOrBefore(*picks.mark);
        const bool outside = dated ? instantOf(t, *picks.mark) > readings.back().when + 0.5 * OneSecond ||
                                         r.markIndex < 0
                                   : after(picks.mark->seconds) > seconds.back();
        if (outside) {
            r.error = QStringLiteral("tra\u00E7age \u00E0 ") + shown(*picks.mark) + range();
            return r;
        }
        r.markBy = Chosen::Picked;
    } else if (picks.baseline) {
        r.markIndex = r.baselineLast;
        r.markBy = Chosen::Picked;
    } else if (t.markIndex >= 0) {
        r.markIndex = t.markIndex;
        r.markBy = Chosen::FromFile;
    } else {
        const std::vector<FoundSlug> slugs = knownSlugs ? *knownSlugs : FindSlugs(series);
        r.slugCount = static_cast<int>(slugs.size());
        if (slugs.empty()) {
            r.error = QStringLiteral("aucun passage de sel trouv\u00E9 dans la courbe : choisir le tra\u00E7age");
            return r;
        }
        if (picks.slug < 1 || picks.slug > r.slugCount) {
            r.error = QStringLiteral("passage %1 : %2 passage(s) trouv\u00E9(s)").arg(picks.slug).arg(r.slugCount);
            return r;
        }
        slug = slugs[static_cast<std::size_t>(picks.slug - 1)];
        r.slug = picks.slug;
        r.markIndex = slug->baselineLast;
        r.baselineFirst = slug->baselineFirst;
        r.baselineLast = slug->baselineLast;
        r.baselineBy = Chosen::Found;
        r.markBy = Chosen::Found;
        r.found = true;
    }
    if (r.markIndex < 0) r.markIndex = 0;
    if (r.markIndex >= n - 1) {
        r.error = QStringLiteral("aucune mesure apr\u00E8s le tra\u00E7age");
        return r;
    }
    if (r.baselineBy == Chosen::Default) {
        r.baselineLast = r.markIndex;
        r.baselineFirst = std::max(sessionOf(t, r.markIndex).first, r.markIndex - BaselineReadings + 1);
    }

    PassageData& d = r.data;
    const bool temperature = IsTemperatureUnit(t.unit2);
    const auto point = [&](int i) {
        // Without a date the time of day stands in, counted on from the first reading.
        const DateTime when = readings[static_cast<std::size_t>(i)].when > 0
                                  ? readings[static_cast<std::size_t>(i)].when
                                  : 1 + (firstClock + seconds[static_cast<std::size_t>(i)]) / kSecondsPerDay;
        return CurvePoint{seconds[static_cast<std::size_t>(i)],
                          readings[static_cast<std::size_t>(i)].value1, when,
                          temperature ? readings[static_cast<std::size_t>(i)].value2
                                      : std::numeric_limits<double>::quiet_NaN()};
    };
    long double sum = 0;
    for (int i = r.baselineFirst; i <= r.baselineLast; ++i) {
        d.baseline.push_back(point(i));
        sum += readings[static_cast<std::size_t>(i)].value1;
    }
    d.baselineMean = static_cast<double>(sum / (r.baselineLast - r.baselineFirst + 1));
    const int sessionLast = sessionOf(t, r.markIndex).second;
    if (sessionLast <= r.markIndex) {
        r.error = QStringLiteral("aucune mesure apr\u00E8s le tra\u00E7age dans la m\u00EAme s\u00E9ance");
        return r;
    }
    const double resolution = Resolution(std::vector<double>(series.values.begin() + r.baselineFirst,
                                                             series.values.begin() + sessionLast + 1));
    d.resolution = resolution;
    // Without an end picked the readings run to the end of their stretch, as live: the end is
    // found where the passage is judged, so that a file and its live test agree.
    r.endIndex = sessionLast;
    if (picks.end) {
        r.endIndex = lastAtOrBefore(*picks.end);
        if (r.endIndex <= r.markIndex) {
            r.error = QStringLiteral("fin \u00E0 ") + shown(*picks.end) + QStringLiteral(" : avant le tra\u00E7age");
            return r;
        }
        r.endIndex = std::min(r.endIndex, sessionLast);
        r.endBy = Chosen::Picked;
        d.endFixed = true;
    }
    long double area = 0;
    for (int i = r.markIndex + 1; i <= r.endIndex; ++i) {
        const long double dt = stepOf(t, static_cast<std::size_t>(i));
        area += (static_cast<long double>(readings[static_cast<std::size_t>(i)].value1) - d.baselineMean) * dt *
                areaFactor;
        d.tracedSeconds += static_cast<double>(dt);
        d.tracing.push_back(point(i));
    }
    d.area = static_cast<double>(area);
    d.areaFactor = areaFactor;
    d.start = point(0).when;
    d.mark = point(r.markIndex).when;
    if (const auto e = FindEndOfPassage(d)) {
        r.endIndex = r.markIndex + 1 + e->end;
        d.probeOut = e->probeOut;
        r.endBy = Chosen::Found;
    }
    return r;
}

} // namespace quovalis
