#pragma once

#include "processing/axis_autorange.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace quovalis {

struct Runtime;
struct ReadingContext;

// What one handed-over text did to the test, for the windows to show.
struct ReadingResult {
    enum class Outcome { Ignored, Rejected, Stored };
    Outcome outcome = Outcome::Ignored;
    QStringList statusLines;

    int n = 0;
    bool initialPrefix = false; // readings 1 and 2 set the test's prefix
    QString prefixLabel;        // "[µ]°" for those, the current prefix after
    std::optional<QString> intervalWarning;
    QStringList newLines;       // appended to the measurement lines: the header with reading 1
    QString zeroLabel;
    QString surfaceLabel;
    QString value1Label;
    QString value2Label;
    QString timeLabel;
    QString tracingLabel;
    std::vector<std::pair<AxisField, QString>> axisTexts;
    std::vector<std::pair<ExtremeLabel, QString>> extremeTexts;
    bool limitReached = false; // the first reading past a full store: save once and say so
};

// Turns one handed-over text into a stored reading: acceptance by marker, values of both
// quantities, prefix scaling, store, measurement line, tracer analysis and axes. Raises the
// conversion errors of the decimals text and the instrument interval before the reading is
// counted; a garbled value is rejected with a status line.
ReadingResult ApplyReading(Runtime& rt, ReadingContext& ctx);

} // namespace quovalis
