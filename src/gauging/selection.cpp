#include "gauging/selection.h"

#include "util/numformat.h"

#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace quovalis {
namespace {

QString dateTimeText(DateTime t) {
    return FromDateTime(t).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

QString clockText(int seconds) {
    return QTime(0, 0).addSecs(seconds).toString(QStringLiteral("HH:mm:ss"));
}

int secondsOfDay(DateTime t) {
    const double f = t - std::floor(t);
    return static_cast<int>(std::lround(f * kSecondsPerDay)) % 86400;
}

// The picks as readings of one recording.
class PickReader {
  public:
    explicit PickReader(const Curve& c) : c_(c), s_(c.series) {}

    // The last reading at or before a pick, -1 before the first.
    int LastAtOrBefore(const TimePick& p) const {
        int i = -1;
        const int n = s_.Size();
        if (s_.clock == ClockKind::Dated) {
            const DateTime at = InstantOf(p) + 0.5 * OneSecond;
            while (i + 1 < n && s_.when[static_cast<std::size_t>(i + 1)] <= at)
                ++i;
        } else {
            const double at = After(p);
            while (i + 1 < n && s_.t[static_cast<std::size_t>(i + 1)] - s_.t[0] <= at)
                ++i;
        }
        return i;
    }
    // The first reading at or after a pick.
    int FirstAtOrAfter(const TimePick& p) const {
        int i = 0;
        const int n = s_.Size();
        if (s_.clock == ClockKind::Dated) {
            const DateTime at = InstantOf(p) - 0.5 * OneSecond;
            while (i < n && s_.when[static_cast<std::size_t>(i)] < at)
                ++i;
        } else {
            const double at = After(p);
            while (i < n && s_.t[static_cast<std::size_t>(i)] - s_.t[0] < at)
                ++i;
        }
        return i;
    }
    bool Reversed(const TimePick& from, const TimePick& to) const {
        return s_.clock == ClockKind::Dated ? InstantOf(to) < InstantOf(from)
                                            : After(to) < After(from);
    }
    bool AfterTheLast(const TimePick& p) const {
        if (s_.clock == ClockKind::Dated) return InstantOf(p) > s_.when.back() + 0.5 * OneSecond;
        return After(p) > s_.t.back() - s_.t[0];
    }
    QString Shown(const TimePick& p) const {
        return s_.clock == ClockKind::Dated ? dateTimeText(InstantOf(p)) : clockText(p.seconds);
    }
    QString Range() const {
        return QStringLiteral(" : hors des mesures (") + ReadingTimeText(s_, 0) +
               QStringLiteral(" \u00E0 ") + ReadingTimeText(s_, s_.Size() - 1) + QLatin1Char(')');
    }

  private:
    // Seconds after the first reading: a time of day counted on from the first reading's (a
    // test may cross midnight); elapsed seconds as they are.
    double After(const TimePick& p) const {
        if (s_.clock == ClockKind::Elapsed) return p.seconds;
        const int first = secondsOfDay(s_.when.front());
        return ((p.seconds - first) % 86400 + 86400) % 86400;
    }
    // A time of day on the first day readings stand at it (within a stretch of readings).
    DateTime InstantOf(const TimePick& p) const {
        const QDate first = FromDateTime(s_.when.front()).date();
        const auto on = [&](const QDate& d) {
            return ToDateTime(QDateTime(d, QTime(0, 0).addSecs(p.seconds)));
        };
        if (p.date) return on(*p.date);
        const QDate last = FromDateTime(s_.when.back()).date();
        const double slack = 0.5 * OneSecond;
        for (QDate d = first; d <= last; d = d.addDays(1)) {
            const DateTime at = on(d);
            for (const Segment& g : c_.segments)
                if (at >= s_.when[static_cast<std::size_t>(g.first)] - slack &&
                    at <= s_.when[static_cast<std::size_t>(g.last)] + slack)
                    return at;
        }
        return on(first);
    }

    const Curve& c_;
    const Series& s_;
};

} // namespace

std::optional<int> ClockSeconds(const QString& text) {
    const QTime t = QTime::fromString(text.trimmed(), QStringLiteral("HH:mm:ss"));
    if (!t.isValid()) return std::nullopt;
    return t.msecsSinceStartOfDay() / 1000;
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

QString ReadingTimeText(const Series& s, int i) {
    if (i < 0 || i >= s.Size()) return QStringLiteral("---");
    const auto k = static_cast<std::size_t>(i);
    switch (s.clock) {
    case ClockKind::Dated:
        return dateTimeText(s.when[k]);
    case ClockKind::TimesOnly:
        return TimeText(s.when[k]);
    case ClockKind::Elapsed:
        break;
    }
    return clockText(static_cast<int>(std::lround(s.t[k] - s.t[0])));
}

QString ReadingClockText(const Series& s, int i) {
    if (i < 0 || i >= s.Size()) return QStringLiteral("---");
    if (s.clock == ClockKind::Elapsed) return ReadingTimeText(s, i);
    return TimeText(s.when[static_cast<std::size_t>(i)]);
}

Selection Select(const Curve& c, const Picks& picks, int fileMark, const SlugSearch& found) {
    const std::vector<FoundSlug>& slugs = found.slugs;
    Selection r;
    const Series& s = c.series;
    const int n = s.Size();
    if (n == 0) {
        r.error = QStringLiteral("aucune mesure");
        return r;
    }
    const PickReader at(c);
    for (const TimePick* p :
         {picks.mark ? &*picks.mark : nullptr, picks.end ? &*picks.end : nullptr,
          picks.baseline ? &picks.baseline->first : nullptr,
          picks.baseline ? &picks.baseline->second : nullptr})
        if (p && p->date && s.clock != ClockKind::Dated) {
            r.error = QStringLiteral(
                "ce fichier ne donne que les heures : choisir l'heure seule (hh:mm:ss)");
            return r;
        }

    if (picks.baseline) {
        const auto& [from, to] = *picks.baseline;
        if (s.clock == ClockKind::Dated && at.Reversed(from, to)) {
            r.error = QStringLiteral("fen\u00EAtre de base invers\u00E9e : ") + at.Shown(to) +
                      QStringLiteral(" est avant ") + at.Shown(from);
            return r;
        }
        r.baselineLast = at.LastAtOrBefore(to);
        r.baselineFirst = at.FirstAtOrAfter(from);
        if ((s.clock != ClockKind::Dated && at.Reversed(from, to)) ||
            r.baselineFirst > r.baselineLast) {
            r.error = QStringLiteral("aucune mesure entre ") + at.Shown(from) +
                      QStringLiteral(" et ") + at.Shown(to);
            return r;
        }
        r.baselineBy = Chosen::Picked;
    }
    if (picks.mark) {
        r.mark = at.LastAtOrBefore(*picks.mark);
        if (r.mark < 0 || at.AfterTheLast(*picks.mark)) {
            r.error = QStringLiteral("tra\u00E7age \u00E0 ") + at.Shown(*picks.mark) + at.Range();
            return r;
        }
        r.markBy = Chosen::Picked;
    } else if (picks.baseline) {
        r.mark = r.baselineLast;
        r.markBy = Chosen::Picked;
    } else if (fileMark >= 0) {
        r.mark = fileMark;
        r.markBy = Chosen::FromFile;
    } else {
        r.slugCount = static_cast<int>(slugs.size());
        if (slugs.empty()) {
            r.error = QStringLiteral(
                "aucun passage de sel trouv\u00E9 dans la courbe : choisir le tra\u00E7age "
                "(--mark hh:mm:ss, ou un clic dans \u00AB relire\u2026 \u00BB)");
            if (const auto& seen = found.largest) {
                const double a = std::fabs(seen->height);
                r.error += QStringLiteral(" ; plus forte mont\u00E9e vue : ") +
                           (seen->height > 0 ? QStringLiteral("+") : QString()) +
                           FormatFixed(seen->height, 0,
                                       a >= 100  ? 0
                                       : a >= 10 ? 1
                                       : a >= 1  ? 2
                                                 : 3) +
                           QLatin1Char(' ') + s.prefix + s.unit + QStringLiteral(" \u00E0 ") +
                           ReadingTimeText(s, seen->peak) + QStringLiteral(", ") +
                           FormatFixed(seen->overNoise, 0, 1) +
                           QStringLiteral(" fois le bruit des mesures");
            }
            return r;
        }
        if (picks.slug < 1 || picks.slug > r.slugCount) {
            r.error = QStringLiteral("passage %1 : %2 passage(s) trouv\u00E9(s)")
                          .arg(picks.slug)
                          .arg(r.slugCount);
            return r;
        }
        const FoundSlug& f = slugs[static_cast<std::size_t>(picks.slug - 1)];
        r.slug = picks.slug;
        r.mark = f.mark;
        r.baselineFirst = f.baselineFirst;
        r.smoothing = f.smoothing;
        r.baselineBy = Chosen::Found;
        r.markBy = Chosen::Found;
    }
    if (r.mark >= n - 1) {
        r.error = QStringLiteral("aucune mesure apr\u00E8s le tra\u00E7age");
        return r;
    }
    const Segment g = SegmentOf(c.segments, r.mark);
    if (r.baselineBy == Chosen::Default && r.markBy == Chosen::Picked && g.last > r.mark) {
        // A mark given by hand is read against the steady level before it, not across a step.
        if (const auto rise = FindRiseAfter(c, r.mark, g.last)) {
            r.smoothing = rise->smoothing;
            r.baselineFirst = SteadyBefore(c, r.mark, *rise, c.rules.baselineMaxSteps);
        } else {
            r.baselineFirst = std::max(g.first, r.mark - c.rules.baselineMaxSteps + 1);
        }
    } else if (r.baselineBy == Chosen::Default) {
        r.baselineFirst = std::max(g.first, r.mark - c.rules.baselineMaxSteps + 1);
    }
    if (r.baselineBy != Chosen::Picked) r.baselineLast = r.mark;
    if (g.last <= r.mark) {
        r.error = QStringLiteral(
            "aucune mesure apr\u00E8s le tra\u00E7age dans la m\u00EAme s\u00E9ance");
        return r;
    }
    if (picks.end) {
        const int end = at.LastAtOrBefore(*picks.end);
        if (end <= r.mark) {
            r.error = QStringLiteral("fin \u00E0 ") + at.Shown(*picks.end) +
                      QStringLiteral(" : avant le tra\u00E7age");
            return r;
        }
        r.end = std::min(end, g.last);
        r.endBy = Chosen::Picked;
    }
    return r;
}

} // namespace quovalis
