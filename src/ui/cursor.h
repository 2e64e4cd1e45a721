#pragma once

#include <QPoint>

#include <functional>

// The mouse cursor goes through hooks so that tests follow its moves without a screen.
namespace quovalis {

struct CursorHooks {
    std::function<QPoint()> position;
    std::function<void(QPoint)> move;
};
void SetCursorHooks(CursorHooks hooks); // empty hooks restore the real cursor
QPoint CursorPosition();
void MoveCursor(QPoint p);

// Ends the program with an exit code; tests record the call instead.
using ExitHook = std::function<void(int code)>;
void SetExitHook(ExitHook hook);
void EndProgram(int code);

} // namespace quovalis
