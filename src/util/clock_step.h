#pragma once

#include <QString>

namespace quovalis {

// Seconds between two clock times ("hh:mm:ss"). A predecessor without a time (the empty
// record 0) gives 0, and a step across midnight gets its day back. Any other step back (the
// PC's clock set back during a test) gives 0: see ClockWentBack.
double StepSeconds(const QString& before, const QString& now);
// The clock went back between two readings by more than a midnight crossing explains.
bool ClockWentBack(const QString& before, const QString& now);

} // namespace quovalis
