#pragma once

// A conductivity logger's own export: a delimited text with a time and a conductivity column,
// in whatever layout the logger's software chose (delimiter, quotes, decimal sign, date order,
// 12-hour clock, title lines, names and units over several header lines, a row-number column,
// empty columns, a trailing separator, times as elapsed seconds or minutes).
#include "io/test_file_reader.h"

#include <QString>

#include <optional>

namespace quovalis {

// The readings, with `columnsNote` saying which columns were taken and how their times were
// read; nothing when the text is no such export (then the caller's own message stands), or a
// test with `error` set when it is one but cannot be read.
std::optional<LoadedTest> ReadLoggerCsv(const QString& text, const LoggerOptions& options = {});

} // namespace quovalis
