#pragma once

// A saved test or a download opened again in the main window, with the picks it is judged by.
#include "gauging/gauging.h"
#include "io/test_file_reader.h"

#include <QDate>

#include <array>
#include <memory>
#include <optional>

namespace quovalis {

struct ReopenedTest {
    bool active = false;
    QString path;
    LoadedTest test;
    // Its readings as the gauging reads them, with the slugs found in them.
    std::shared_ptr<const Recording> recording;
    int peakIndex = 0; // store index of the passage's highest reading
    int slug = 1;      // which of the slugs found is judged
    int slugCount = 0;
    // Store indices: the graph's window on a file of several slugs (lastShown 0: the whole
    // file), and where the baseline was taken and the passage ended.
    int firstShown = 0, lastShown = 0;
    std::array<int, 3> guides{}; // first and last baseline reading, end
    // The date of the reading each pick box holds (from, to, mark, end), in a file with dates:
    // the box shows its time of day, the pick is that reading's own date and time.
    std::array<std::optional<QDate>, 4> dates;
    // Which boxes the operator typed or clicked: the others show what was found or read from
    // the file, and are no picks.
    std::array<bool, 4> picked{};
    // A second probe of the same slug, opened beside it: its file and its readings.
    QString probe2Path;
    LoadedTest probe2Test;
    std::shared_ptr<const Recording> probe2;
};

} // namespace quovalis
