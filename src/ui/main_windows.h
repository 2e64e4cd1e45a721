#pragma once

#include "session/run_session.h"

#include <QString>

#include <functional>

namespace quovalis {

class TForm1;
class TForm2;

// The program's two windows and the session they show: what a handler of one window needs to
// reach the other window and the run.
class MainWindows {
  public:
    explicit MainWindows(RunSession& session) : session_(session) {}
    MainWindows(const MainWindows&) = delete;
    MainWindows& operator=(const MainWindows&) = delete;

    RunSession& Session() { return session_; }
    const Runtime& State() const { return session_.State(); }

    TForm1& Form1() { return *f1_; }
    TForm2& Form2() { return *f2_; }
    bool HasForm1() const { return f1_ != nullptr; }
    bool HasForm2() const { return f2_ != nullptr; }
    // Each window registers itself before its creation handler runs, as the handlers of
    // one window reach the other.
    void Register(TForm1* form) { f1_ = form; }
    void Register(TForm2* form) { f2_ = form; }

    void LogStatus(const QString& text) { session_.LogStatus(text); }
    void ApplyActiveInstrument() { session_.ApplyActiveInstrument(); }
    void BuildPortConfig() { session_.BuildPortConfig(); }
    void SetDemo(bool on, bool fromMainWindow);
    // The axis limits as their boxes hold them.
    AxisLimitTexts TypedAxisLimits() const;
    // The folder panel's "Valider", as Start and test COM use it.
    void ValidateFolderPanel();
    // Line n of the program parameter file.
    QString ParameterLine(int n) const;

    // Writes the program parameter file, and its working-folder line alone; empty while the
    // program has none.
    std::function<void()> writeProgramParameters;
    std::function<void()> saveWorkingFolder;

  private:
    RunSession& session_;
    TForm1* f1_ = nullptr;
    TForm2* f2_ = nullptr;
};

} // namespace quovalis
