#pragma once

#include "util/atomic_file.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace quovalis {

enum class FileDecimalSign { Comma = 0, Point = 1 };

QString MeasurementHeader(const QString& prefix, const QString& instrument, const QString& name1,
                          const QString& initialPrefix, const QString& unit1, const QString& name2);

// One data line; fields 2 to 6 take the decimal sign chosen for the file.
QString MeasurementLine(int n, const QString& pcTime, const QString& elapsed, const QString& value1,
                        const QString& value2, const QString& readingTime, bool demo, FileDecimalSign sign);

// The file's bytes: Windows-1252, every line ending with CR LF.
QByteArray MeasurementFileBytes(const QStringList& lines);
// The clipboard text: the same lines and line ends.
QString MeasurementText(const QStringList& lines);

// "2024-06-01 14H05'09"
QString SaveStamp(const QDateTime& when);
// The measurement name as it may stand in a file name: "/" and control characters become "-".
QString FileNameSafe(const QString& name);
// Highest minus lowest of quantity 1 as shown (one decimal), to the nearest whole number; 0
// until both have been shown.
long long Amplitude(std::optional<double> highest, std::optional<double> lowest);
// The start of a measurement file's name: "demo" in demo mode, else the measurement name as
// it may stand in a file name.
QString MeasurementFileBase(const QString& measurementName, bool demo);
// The base with the save's date stamp before it when the date goes in the name.
QString StampedFileBase(const QString& base, bool dateInName, const QDateTime& now);
// "<base> <count>_enreg_<amplitude>µS.txt"
QString MeasurementFileName(const QString& base, int count, long long amplitude);

// Creates the folder (one level) when missing; raises FileError "Impossible de créer <folder>".
void EnsureFolder(const QString& folder);
// The path itself when neither it nor its sheet exists, else the first free one with " (2)",
// " (3)"… before the extension: a save never replaces another test's file.
QString FreeMeasurementPath(const QString& path);
// Writes atomically; raises FileError naming the file and the system's reason.
void WriteMeasurementFile(const QString& path, const QStringList& lines);

} // namespace quovalis
