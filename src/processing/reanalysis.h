#pragma once

// A saved test or a meter's download judged again: the baseline window and the mark picked
// by the user (or found), then the same discharge and flags as live.
#include "output/test_file_reader.h"
#include "processing/discharge.h"

#include <optional>
#include <utility>

namespace quovalis {

struct Picks {
    std::optional<std::pair<int, int>> baseline; // seconds of the day, from and to
    std::optional<int> mark;                     // seconds of the day
};

struct Reanalysis {
    PassageData data;
    int markIndex = -1;
    int baselineFirst = 0;
    int baselineLast = -1;
    int endIndex = -1;  // the last reading of the passage
    bool found = false; // the mark was found in the curve, not picked nor saved
    QString error;      // a pick that names no reading
};

// A saved test or download opened again in the main window, with the picks it is judged by.
struct ReopenedTest {
    bool active = false;
    QString path;
    LoadedTest test;
    int peakIndex = 0; // store index of the passage's highest reading
};

// "hh:mm:ss" as seconds of the day.
std::optional<int> ClockSeconds(const QString& text);
// "hh:mm:ss-hh:mm:ss".
std::optional<std::pair<int, int>> ClockWindow(const QString& text);

// The picks take precedence; else the mark the file holds; else the slug is found: the
// highest reading, and the last reading before it within 5 % of its height above the level
// before it. A download's passage ends at a gap in its clock or before the next slug.
Reanalysis BuildPassage(const LoadedTest& test, const Picks& picks, double areaFactor);

// Seconds of each reading from the first, as the area steps them.
std::vector<double> ReadingSeconds(const LoadedTest& test);

} // namespace quovalis
