/*
 * Forwards to the platform in force at each call and keeps no state.
 */
#include "ui/cursor.h"

#include "util/platform.h"

namespace quovalis {

QPoint CursorPosition() { return CurrentPlatform().CursorPosition(); }
void MoveCursor(QPoint p) { CurrentPlatform().MoveCursor(p); }
void EndProgram(int code) { CurrentPlatform().Exit(code); }

} // namespace quovalis
