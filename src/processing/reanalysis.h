#pragma once

// A saved test or a meter's download judged again: the baseline window and the mark picked
// by the user (or found), then the same discharge and flags as live.
#include "output/test_file_reader.h"
#include "processing/discharge.h"
#include "processing/slug_finder.h"

#include <QDate>

#include <array>
#include <optional>
#include <utility>

namespace quovalis {

// A time picked: a time of day, or a date and time. In a file with dates a time of day
// stands for the first day on which readings stand at that time.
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

// How a pick of the passage came about, for the sheet.
enum class Chosen { Picked, Found, FromFile, Default };

struct Reanalysis {
    PassageData data;
    int markIndex = -1;
    int baselineFirst = 0;
    int baselineLast = -1;
    int endIndex = -1;  // the last reading of the passage
    bool found = false; // the mark was found in the curve, not picked nor saved
    int slugCount = 0;  // slugs found in the curve (when it was searched)
    int slug = 0;       // which of them, from 1
    Chosen baselineBy = Chosen::Default;
    Chosen markBy = Chosen::Default;
    Chosen endBy = Chosen::Default; // Found: back at the baseline; Default: the last reading
    QString error;      // a pick that names no reading
};

// A saved test or download opened again in the main window, with the picks it is judged by.
struct ReopenedTest {
    bool active = false;
    QString path;
    LoadedTest test;
    int peakIndex = 0; // store index of the passage's highest reading
    int slug = 1;      // which of the slugs found is judged
    int slugCount = 0;
    // The date of the reading each pick box holds (from, to, mark, end), in a file with dates:
    // the box shows its time of day, the pick is that reading's own date and time.
    std::array<std::optional<QDate>, 4> dates;
};

// "hh:mm:ss" as seconds of the day.
std::optional<int> ClockSeconds(const QString& text);
// "hh:mm:ss-hh:mm:ss".
std::optional<std::pair<int, int>> ClockWindow(const QString& text);
// "hh:mm:ss" or "dd.MM.yyyy hh:mm:ss".
std::optional<TimePick> ParseTimePick(const QString& text);
// Two of them joined by "-".
std::optional<std::pair<TimePick, TimePick>> ParseTimeWindow(const QString& text);

// The picks take precedence; else the mark the file holds; else the slugs are found in the
// curve (slug_finder.h) and `picks.slug` is taken. The passage ends at the end picked, else
// where the curve is back at its baseline or falls below it (a probe out of the water), else
// at the end of its stretch of readings.
// `slugs`, when given, are the file's (SlugsOf), found once for all its passages.
Reanalysis BuildPassage(const LoadedTest& test, const Picks& picks, double areaFactor,
                        const std::vector<FoundSlug>* slugs = nullptr);
// The slugs a file's curve holds.
std::vector<FoundSlug> SlugsOf(const LoadedTest& test);
// What the sheet says of how the passage was chosen: name and value lines.
QList<std::pair<QString, QString>> ChoiceLines(const Reanalysis& r, const LoadedTest& test);

// Seconds of each reading from the first, as the area steps them.
std::vector<double> ReadingSeconds(const LoadedTest& test);

} // namespace quovalis
