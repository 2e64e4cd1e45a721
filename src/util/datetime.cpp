/*
 * Converts between QDateTime and a day count held in a double, and reads the current time through
 * the platform.
 */
#include "util/datetime.h"

#include "util/platform.h"

#include <cmath>

namespace quovalis {
namespace {

const QDate kEpoch(1899, 12, 30);

} // namespace

DateTime ToDateTime(const QDateTime& dt) {
    const double days = static_cast<double>(kEpoch.daysTo(dt.date()));
    const double ms = static_cast<double>(dt.time().msecsSinceStartOfDay());
    return days + ms / (kSecondsPerDay * 1000.0);
}

QDateTime FromDateTime(DateTime value) {
    // floor rather than truncation keeps the fraction positive before the epoch: -0.25 becomes day
    // -1 and 0.75, which is 18:00.
    const double dayPart = std::floor(value);
    long long ms = std::llround((value - dayPart) * kSecondsPerDay * 1000.0);
    long long days = static_cast<long long>(dayPart);
    // Rounding can reach 86400000 ms, a full day that QTime cannot hold, so it becomes 0 ms of the
    // next day.
    if (ms >= 86400000LL) {
        ms -= 86400000LL;
        ++days;
    }
    return QDateTime(kEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

QString TimeText(DateTime value) {
    const QTime t = FromDateTime(value).time();
    return QStringLiteral("%1:%2:%3")
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'));
}


QDateTime CurrentDateTime() { return CurrentPlatform().CurrentDateTime(); }

DateTime Now() { return ToDateTime(CurrentDateTime()); }

DateTime TimeOfDay() {
    const DateTime now = Now();
    return now - std::floor(now);
}

} // namespace quovalis
