#pragma once

namespace quovalis::ui {

// The buttons' keyboard focus drawn as a dark frame, so that the operator sees on any window
// colour (the lime of the design too) which button a Space or an Enter would press.
void UseVisibleFocusFrames();

} // namespace quovalis::ui
