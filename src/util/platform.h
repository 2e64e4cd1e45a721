#pragma once

#include "util/colour.h"

#include <QDateTime>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quovalis {

// Everything the program asks of the machine and the person in front of it: dialogs, the
// clock, sleeps, outside programs, the mouse cursor, the colour dialog and the end of the
// program. The program owns one; tests hand it a fake that answers and records.
class Platform {
  public:
    virtual ~Platform() = default;
    virtual void ShowMessage(const QString& text);
    // Yes/No question; true only for Yes.
    virtual bool AskYesNo(const QString& text);
    virtual QDateTime CurrentDateTime();
    virtual void Sleep(int ms);
    // Started detached with an argument list, never through a shell.
    virtual bool StartDetached(const QString& program, const QStringList& arguments);
    // Started likewise, and `done` told later, from the event loop, whether it ran and ended
    // well (an opener such as xdg-open that finds no viewer starts, then fails). A program
    // still running when this one ends is left running.
    virtual void StartWatched(const QString& program, const QStringList& arguments, std::function<void(bool)> done);
    // A document opened by the desktop's own choice of program (the shell's "open").
    virtual bool OpenDocument(const QString& path);
    virtual QPoint CursorPosition();
    virtual void MoveCursor(QPoint p);
    // The chosen colour, or nothing when the user cancelled.
    virtual std::optional<Colour> ChooseColour(Colour initial);
    // A file to open, starting in `folder`, files ending with `hiddenSuffix` not offered;
    // empty when the user cancelled.
    virtual QString ChooseFile(const QString& folder, const QString& filter, const QString& hiddenSuffix);
    // One of `items`, or nothing when the user cancelled.
    virtual std::optional<int> ChooseItem(const QString& question, const QStringList& items);
    virtual void Exit(int code);
    // The user's documents or desktop folder (the home folder when it has none).
    virtual QString UserFolder(bool desktop);
};
// The base class is the platform without windows: messages to standard error, every question
// answered No, the system clock and real sleeps, no cursor and no colour dialog.

// The platform in force: the one installed last, or the base platform.
Platform& CurrentPlatform();

// Installs a platform for its own lifetime.
class PlatformScope {
  public:
    explicit PlatformScope(Platform& platform);
    ~PlatformScope();
    PlatformScope(const PlatformScope&) = delete;
    PlatformScope& operator=(const PlatformScope&) = delete;

  private:
    Platform* previous_;
};

} // namespace quovalis
