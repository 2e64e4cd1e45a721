#pragma once

#include "acquisition/acquisition_loop.h"
#include "acquisition/ports.h"
#include "output/journal.h"
#include "processing/runtime.h"

#include "util/platform.h"

#include <QString>

#include <functional>
#include <memory>

namespace quovalis {

class TForm1;
class TForm2;

// The running program: its shared state, its two windows and its ports.
class Program : public AcquisitionHost {
  public:
    // The program answers through `platform` (the desktop's when none is given); tests give a
    // fake. A given platform must outlive the program.
    explicit Program(Platform* platform = nullptr);
    ~Program() override;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    Runtime rt;
    // The readings of the test in progress, kept on disk as they come.
    Journal journal;

    TForm1& Form1() { return *f1_; }
    TForm2& Form2() { return *f2_; }
    bool HasForm2() const { return f2_ != nullptr; }
    // Each window registers itself before its creation handler runs, as the handlers of
    // one window reach the other.
    void Register(TForm1* form) { f1_ = form; }
    void Register(TForm2* form) { f2_ = form; }
    void SetPorts(std::unique_ptr<LinePort> line, std::unique_ptr<CharPort> chars);

    // What becomes of a decoded reading: the reading processing (tests may listen instead).
    std::function<void(ReadingContext&)> readingHandler;
    // Told at the end of every pass of the acquisition loop (tests step the loop here).
    std::function<void()> passEnded;
    // Writes the program parameter file, and its working-folder line alone; empty while the
    // program has none.
    std::function<void()> writeProgramParameters;
    std::function<void()> saveWorkingFolder;

    // AcquisitionHost
    Runtime& State() override { return rt; }
    LinePort& Lines() override { return *linePort_; }
    CharPort& Chars() override { return *charPort_; }
    void DispatchEvents() override;
    void LogStatus(const QString& text) override;
    void RestartStatusLog(const QString& firstLine) override;
    void ShowGoCaption(const QString& caption) override;
    void ShowLinesRead(int count) override;
    void ShowInstrumentName(const QString& name) override;
    void PrepareRun() override;
    void HandOver(ReadingContext& context) override;
    void HoldDrawing() override;
    void ReleaseDrawing() override;
    void PassEnded() override;
    // The graph after a reading: at once, or at the release when held.
    void RedrawAfterReading();

    void SetDemo(bool on, bool fromMainWindow);
    void ApplyActiveInstrument() override;
    void BuildPortConfig() override;
    LoadResult LoadInstrumentsAtStart();
    // The end of a normal run: the instrument table, the settings and the parameter file
    // are saved.
    void Shutdown();
    // Line n of the program parameter file.
    QString ParameterLine(int n) const;

    // The folder panel's "Valider", as Start and test COM use it.
    void ValidateFolderPanel();

  private:
    std::unique_ptr<Platform> ownPlatform_;
    std::unique_ptr<PlatformScope> platformScope_;
    std::unique_ptr<LinePort> linePort_;
    std::unique_ptr<CharPort> charPort_;
    TForm1* f1_ = nullptr;
    TForm2* f2_ = nullptr;
    std::unique_ptr<TForm1> form1_;
    std::unique_ptr<TForm2> form2_;
    bool plotHeld_ = false;
    bool plotStale_ = false;
};

} // namespace quovalis
