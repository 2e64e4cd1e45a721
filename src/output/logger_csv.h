#pragma once

// A conductivity logger's own export: a delimited text with a time column and a conductivity
// column, in whatever layout the logger's software chose (delimiter, quotes, decimal sign,
// date order, 12-hour clock, title lines, a row-number column, units in the header).
#include "output/test_file_reader.h"

#include <QString>

#include <optional>

namespace quovalis {

// The readings, with `columnsNote` saying which columns were taken and how their dates were
// read; nothing when the text is no such export (then the caller's own message stands), or a
// test with `error` set when it is one but cannot be read.
// One row of a delimited text: fields trimmed, quotes undone ("" inside stands for ").
QStringList SplitCsvRow(const QString& line, QChar delimiter);

std::optional<LoadedTest> ReadLoggerCsv(const QString& text, const LoggerOptions& options = {});

} // namespace quovalis
