#pragma once

namespace quovalis {

class MainWindows;

// The beginning of a test, from the boxes: the session's state put back with the axis limits
// typed. A malformed number raises NumberConversionError after the counts are reset.
void TestReset(MainWindows& windows);
// What the windows show of a test just reset.
void ShowTestReset(MainWindows& windows);

} // namespace quovalis
