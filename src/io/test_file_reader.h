#pragma once

// Reading back a recorded test: a measurement file this program wrote (either decimal sign),
// the ";" export of a multi-parameter meter's memory, or a logger's own export (logger_csv.h).
#include "gauging/series.h"
#include "util/datetime.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quovalis {

struct LoadedReading {
    QString clock;      // "hh:mm:ss": of the day, or from the start for elapsed times
    DateTime when = 0;  // with its date when the file holds one (or a start was given), else 0
    double seconds = 0; // from the first reading, for a file of elapsed times
    double value1 = 0;
    double value2 = NoValue; // a blank cell is no value
    bool rangeChanged = false; // written in another unit than the line before, and converted
};

struct LoadedTest {
    enum class Kind { Measurement, Download };
    Kind kind = Kind::Measurement;
    ClockKind clock = ClockKind::TimesOnly;
    QString instrument;
    QString measurementName; // the name the test was saved under (measurement files)
    QString name1;
    QString prefix; // of quantity 1 ("µ")
    QString unit1;  // without its prefix ("S/cm")
    QString name2;
    QString unit2;
    std::vector<LoadedReading> readings;
    int markIndex = -1;   // the last reading before the tracing mark; -1 without a mark
    QStringList problems; // "ligne N : reason", one per line skipped
    QString error;        // not a test file at all: nothing is read
    QString columnsNote;  // a logger's export: which columns were read, and how
};

// One quantity a download holds: its mode ("Cond") and unit ("µS/cm").
struct DownloadQuantity {
    QString mode;
    QString unit;
    int count = 0;
    QString Label() const;
};

bool IsDownload(const QByteArray& bytes);
// The quantities of a download, in the order they first appear.
std::vector<DownloadQuantity> DownloadQuantities(const QByteArray& bytes);

// How a logger's export is read when its layout leaves a doubt.
struct LoggerOptions {
    QString timeColumn;  // a name or a number from 1; empty: found
    QString dateColumn;  // the date's own column, when the time's holds none; empty: found
    QString valueColumn; // likewise
    enum class DateOrder { Found, DayFirst, MonthFirst, YearFirst } dateOrder = DateOrder::Found;
    std::optional<QDateTime> start; // the clock of the first reading, for elapsed times
    QString fileName; // the file's own name: a date in it tells an ambiguous order
};

// Reads a test: a measurement file, a meter's ";" download, or a logger's export
// (logger_csv.h); for a download with several quantities, `quantity` names the mode read as
// quantity 1 (the first when none is named).
LoadedTest ReadTestFile(const QByteArray& bytes, const QString& quantity = {},
                        const LoggerOptions& logger = {});

// "µS/cm" as prefix "µ" and unit "S/cm"; a unit without a known prefix stays whole.
std::pair<QString, QString> SplitPrefix(const QString& unit);

// The lines a reader skipped, in short: the first `shown`, then how many more.
QStringList ProblemSummary(const QStringList& problems, int shown);

// The readings as the gauging reads them: times in seconds on the recording's own clock (a
// measurement file's steps as its area took them, a step across midnight with its day back), a
// temperature where quantity 2 is one.
Series SeriesOf(const LoadedTest& t);

} // namespace quovalis
