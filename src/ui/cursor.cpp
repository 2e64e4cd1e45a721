#include "ui/cursor.h"

#include <QCoreApplication>
#include <QCursor>

namespace quovalis {
namespace {

CursorHooks& hooks() {
    static CursorHooks h;
    return h;
}
ExitHook& exitHook() {
    static ExitHook h;
    return h;
}

} // namespace

void SetCursorHooks(CursorHooks h) { hooks() = std::move(h); }

QPoint CursorPosition() { return hooks().position ? hooks().position() : QCursor::pos(); }

void MoveCursor(QPoint p) {
    if (hooks().move) hooks().move(p);
    else QCursor::setPos(p);
}

void SetExitHook(ExitHook hook) { exitHook() = std::move(hook); }

void EndProgram(int code) {
    if (exitHook()) {
        exitHook()(code);
        return;
    }
    QCoreApplication::exit(code);
}

} // namespace quovalis
