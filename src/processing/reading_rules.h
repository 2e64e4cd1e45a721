#pragma once

#include "util/datetime.h"

#include <QString>

#include <optional>

namespace quovalis {

// Space, "-", ".", "/", digits and ":" only.
QString KeepDateTimeChars(const QString& text);
// "+", ",", "-", ".", digits and "E" only.
QString KeepNumberChars(const QString& text);

// Factor that brings quantity 1 back to the test's initial prefix: 1000 from "m" to "µ",
// 0.001 from "µ" to "m", else 1.
double PrefixFactor(const QString& currentPrefix, const QString& initialPrefix);

// The warning when readings 2 to 12 came at another pace than the instrument's stated
// interval (seconds); nothing when the ratio is at most 1.2.
std::optional<QString> IntervalWarning(DateTime reading12, DateTime reading2, double statedSeconds);

} // namespace quovalis
