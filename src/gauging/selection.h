#pragma once

// Which readings a gauging is judged on: the baseline window, the mark and the end, as the
// user picked them, as the file holds them, or as the slugs were found, with where each came
// from for the sheet.
#include "gauging/slug_finder.h"

#include <QDate>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace quovalis {

// A time picked: a time of day, or a date and time. In a recording with dates a time of day
// stands for the first day on which readings stand at that time; in one of elapsed seconds it
// is the time from the start.
struct TimePick {
    TimePick() = default;
    TimePick(int secondsOfDay) : seconds(secondsOfDay) {} // NOLINT: a time of day is a pick
    std::optional<QDate> date;
    int seconds = 0; // of the day
    bool operator==(const TimePick&) const = default;
};

struct Picks {
    std::optional<std::pair<TimePick, TimePick>> baseline; // from and to
    std::optional<TimePick> mark;
    std::optional<TimePick> end; // the last reading of the passage
    int slug = 1;                // which of the slugs found, from 1
};

// How a pick came about, for the sheet.
enum class Chosen { Picked, Found, FromFile, Default, Live };

struct Selection {
    int baselineFirst = 0;
    int baselineLast = -1;  // the mark, unless a window was picked that ends before it
    int mark = -1;          // the last reading before the area
    std::optional<int> end; // picked; else found by the background's fit
    Chosen baselineBy = Chosen::Default;
    Chosen markBy = Chosen::Default;
    Chosen endBy = Chosen::Default;
    int slug = 0;      // which of the slugs found, from 1 (0: not searched)
    int slugCount = 0; // slugs found in the curve, when it was searched
    int smoothing = 0; // readings averaged to judge the rise (a found slug's); 0: found after the mark
    QString error;     // a pick that names no reading
};

// "hh:mm:ss" as seconds of the day.
std::optional<int> ClockSeconds(const QString& text);
// "hh:mm:ss" or "dd.MM.yyyy hh:mm:ss".
std::optional<TimePick> ParseTimePick(const QString& text);
// Two of them joined by "-".
std::optional<std::pair<TimePick, TimePick>> ParseTimeWindow(const QString& text);

// The picks take precedence; else the mark the file holds (`fileMark`, -1 for none); else
// `picks.slug` of the slugs found (none found: the largest rise seen is named). Without a
// baseline picked, up to the rules' baseline readings before the mark, within its stretch.
Selection Select(const Curve& c, const Picks& picks, int fileMark, const SlugSearch& found);

// A reading's time as the sheet and the messages show it: its date and time, its time of day,
// or its time from the start.
QString ReadingTimeText(const Series& s, int i);
// Its time of day (from the start for elapsed times), for a line that names the passage's day
// elsewhere.
QString ReadingClockText(const Series& s, int i);

} // namespace quovalis
