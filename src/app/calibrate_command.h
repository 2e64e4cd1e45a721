#pragma once

#include <QStringList>
#include <QTextStream>

namespace quovalis {

// "--calibrate FILE [--bucket LITRES --solution G_PER_L]": CF from a calibration series, its
// uncertainty and r2 on `out`, a line per step off the line. 0, or 1 with the reason on `err`
// for a series it cannot use, 2 for a command line it does not understand.
int RunCalibrateCommand(const QStringList& args, QTextStream& out, QTextStream& err);

extern const char* const CalibrateUsage;

} // namespace quovalis
