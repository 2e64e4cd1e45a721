#pragma once

namespace quovalis {

class Program;

// Repaints ImageA from the stored readings.
void RedrawPlot(Program& program);

} // namespace quovalis
