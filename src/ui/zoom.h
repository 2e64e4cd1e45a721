#pragma once

namespace quovalis {

class MainWindows;

// Fits axis 1 to the values read so far, at three levels in turn.
void ZoomStep(MainWindows& windows);

} // namespace quovalis
