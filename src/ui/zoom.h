#pragma once

namespace quovalis {

class Program;

// Fits axis 1 to the values read so far, at three levels in turn.
void ZoomStep(Program& program);

} // namespace quovalis
