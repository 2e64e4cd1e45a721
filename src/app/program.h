#pragma once

#include "session/run_session.h"
#include "ui/main_windows.h"
#include "util/platform.h"

#include <memory>

namespace quovalis {

class TForm1;
class TForm2;

// The running program: it builds the session and the two windows, and connects the windows to
// what the session reports.
class Program {
  public:
    // The program answers through `platform` (the desktop's when none is given); tests give a
    // fake. A given platform must outlive the program.
    explicit Program(Platform* platform = nullptr);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    RunSession& Session() { return *session_; }
    MainWindows& Windows() { return *windows_; }
    TForm1& Form1() { return *form1_; }
    TForm2& Form2() { return *form2_; }

    // The end of a normal run: the instrument table, the settings and the parameter file
    // are saved.
    void Shutdown();

  private:
    void connectWindows();

    std::unique_ptr<Platform> ownPlatform_;
    std::unique_ptr<PlatformScope> platformScope_;
    std::unique_ptr<RunSession> session_;
    std::unique_ptr<MainWindows> windows_;
    std::unique_ptr<TForm1> form1_;
    std::unique_ptr<TForm2> form2_;
};

} // namespace quovalis
