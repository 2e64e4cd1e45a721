#pragma once

#include <QString>

namespace quovalis {

class MainWindows;
struct ReadingResult;

// A stored reading shown on both windows (labels, axis boxes, extremes).
void ShowReading(MainWindows& windows, const ReadingResult& result);
// The store is full: the message panel names the file that holds what was read.
void ShowStoreLimit(MainWindows& windows, const QString& file);

} // namespace quovalis
