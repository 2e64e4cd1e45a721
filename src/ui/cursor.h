#pragma once

#include <QPoint>

// The mouse cursor and the end of the program go through the platform, so that tests follow
// the cursor's moves and record the end without a screen.
namespace quovalis {

QPoint CursorPosition();
void MoveCursor(QPoint p);
// Ends the program with an exit code.
void EndProgram(int code);

} // namespace quovalis
