#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

namespace quovalis {

// Days since 30 December 1899; the fraction is the time of day (one second is 1/86400).
using DateTime = double;

constexpr double kSecondsPerDay = 86400.0;
constexpr DateTime OneSecond = 1.0 / kSecondsPerDay;

DateTime ToDateTime(const QDateTime& dt);
QDateTime FromDateTime(DateTime value);

// "hh:mm:ss" of the time of day held in the value's fraction.
QString TimeText(DateTime value);

// The current local date-time, from the platform (tests move time without sleeping).
QDateTime CurrentDateTime();
DateTime Now();
DateTime TimeOfDay(); // Now() without its date

} // namespace quovalis
