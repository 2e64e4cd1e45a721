#include "util/clock_step.h"

#include <QTime>

#include <optional>

namespace quovalis {
namespace {

std::optional<int> secondsOfDay(const QString& hhmmss) {
    const QTime t = QTime::fromString(hhmmss, QStringLiteral("HH:mm:ss"));
    if (!t.isValid()) return std::nullopt;
    return t.msecsSinceStartOfDay() / 1000;
}

// A step back is a midnight crossing when, with its day added, it is at most this long.
constexpr int MaxMidnightStep = 3600;

std::optional<int> rawStep(const QString& beforeText, const QString& nowText) {
    const auto now = secondsOfDay(nowText);
    const auto before = secondsOfDay(beforeText);
    if (!now || !before) return std::nullopt;
    return *now - *before;
}

} // namespace

double StepSeconds(const QString& beforeText, const QString& nowText) {
    const int dt = rawStep(beforeText, nowText).value_or(0);
    if (dt >= 0) return dt;
    return dt + 86400 <= MaxMidnightStep ? dt + 86400 : 0;
}

bool ClockWentBack(const QString& beforeText, const QString& nowText) {
    const int dt = rawStep(beforeText, nowText).value_or(0);
    return dt < 0 && dt + 86400 > MaxMidnightStep;
}

} // namespace quovalis
