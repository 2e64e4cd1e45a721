#pragma once

namespace quovalis {

class MainWindows;

// Repaints ImageA from the stored readings.
void RedrawPlot(MainWindows& windows);

} // namespace quovalis
