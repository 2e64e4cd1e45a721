#pragma once

#include "qt_printers.h"
#include "util/platform.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

// A platform that records messages, answers questions from a queue (No when it is empty), and
// lets a test move the clock, step the sleeps, catch outside programs, the cursor, the colour
// dialog and the end of the program. What a test leaves alone behaves as the plain platform,
// except the colour dialog, which is cancelled.
class FakePlatform : public quovalis::Platform {
  public:
    struct Cursor {
        std::function<QPoint()> position;
        std::function<void(QPoint)> move;
    };

    void SetSleep(std::function<void(int)> f) { sleep_ = std::move(f); }
    void SetClock(std::function<QDateTime()> f) { clock_ = std::move(f); }
    void SetLaunch(std::function<bool(const QString&, const QStringList&)> f) { launch_ = std::move(f); }
    void SetColour(std::function<std::optional<quovalis::Colour>(quovalis::Colour)> f) { colour_ = std::move(f); }
    void SetCursor(Cursor c) { cursor_ = std::move(c); }
    void SetExit(std::function<void(int)> f) { exit_ = std::move(f); }
    void SetChooseFile(std::function<QString(const QString&)> f) { file_ = std::move(f); }
    // The user's documents and desktop: a test's own folder, never the real user's.
    void SetUserFolder(QString folder) { userFolder_ = std::move(folder); }
    QString UserFolder(bool) override { return userFolder_.isEmpty() ? QDir::tempPath() : userFolder_; }

    void ShowMessage(const QString& text) override { messages << text; }
    bool AskYesNo(const QString& text) override {
        questions << text;
        if (answers.empty()) return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    QDateTime CurrentDateTime() override { return clock_ ? clock_() : Platform::CurrentDateTime(); }
    void Sleep(int ms) override {
        if (sleep_) sleep_(ms);
        else Platform::Sleep(ms);
    }
    bool StartDetached(const QString& program, const QStringList& arguments) override {
        return launch_ ? launch_(program, arguments) : Platform::StartDetached(program, arguments);
    }
    // The launcher's answer, at once.
    void StartWatched(const QString& program, const QStringList& arguments, std::function<void(bool)> done) override {
        if (!launch_) return Platform::StartWatched(program, arguments, std::move(done));
        const bool ok = launch_(program, arguments);
        if (done) done(ok);
    }
    // Told to the launcher as the program "open"; a test never starts a real viewer.
    bool OpenDocument(const QString& path) override {
        return launch_ ? launch_(QStringLiteral("open"), {path}) : false;
    }
    QPoint CursorPosition() override { return cursor_.position ? cursor_.position() : Platform::CursorPosition(); }
    void MoveCursor(QPoint p) override {
        if (cursor_.move) cursor_.move(p);
    }
    std::optional<quovalis::Colour> ChooseColour(quovalis::Colour initial) override {
        return colour_ ? colour_(initial) : std::nullopt;
    }
    QString ChooseFile(const QString& folder, const QString&, const QString& hiddenSuffix) override {
        chosenHidden = hiddenSuffix;
        return file_ ? file_(folder) : QString();
    }
    // Answers from `choices` (cancelled when empty) and records the question with its items.
    std::optional<int> ChooseItem(const QString& question, const QStringList& items) override {
        questions << question + QStringLiteral(" [") + items.join(QStringLiteral(" | ")) + QLatin1Char(']');
        if (choices.empty()) return std::nullopt;
        const int c = choices.front();
        choices.pop_front();
        return c;
    }
    void Exit(int code) override {
        if (exit_) exit_(code);
        else Platform::Exit(code);
    }

    QStringList messages;
    QStringList questions;
    QString chosenHidden; // what the last file choice left out
    std::deque<bool> answers;
    std::deque<int> choices;

  private:
    std::function<void(int)> sleep_;
    std::function<QDateTime()> clock_;
    std::function<bool(const QString&, const QStringList&)> launch_;
    std::function<std::optional<quovalis::Colour>(quovalis::Colour)> colour_;
    Cursor cursor_;
    std::function<void(int)> exit_;
    std::function<QString(const QString&)> file_;
    QString userFolder_;
};
