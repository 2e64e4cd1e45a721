#pragma once

#include "acquisition/acquisition_state.h"

#include <QString>

namespace quovalis {

class CharPort;
class LinePort;
class InstrumentTable;
struct InstrumentSettings;
struct Options;
struct ReadingContext;

// The part of the run the loop uses: what it moves on (its clock and stop flag, the lines
// read, the demo's decoding over the instrument's) and what it only reads.
struct LoopState {
    AcquisitionState& acquisition;
    int& linesRead;
    InstrumentSettings& settings;
    const Options& options;
    const InstrumentTable& table;
    const QString& goCaption;     // the tracing button's caption as shown
    const QString& initialPrefix; // of the first readings, for the demo's lines
    const QString& portConfig;
    const int& sampleCount;
    const int& tracingStartIndex;
};

// What the acquisition loop needs from the program around it: its part of the run, the ports,
// and the few things the windows show while it runs.
class AcquisitionHost {
  public:
    virtual ~AcquisitionHost() = default;
    virtual LoopState Loop() = 0;
    virtual LinePort& Lines() = 0;
    virtual CharPort& Chars() = 0;
    // Lets the windows react (buttons, keys, timer, painting) between passes.
    virtual void DispatchEvents() = 0;
    // Waits for the port's bytes (a handle from IdleHandle) and the windows' events together,
    // at most maxMs, handling the events that come; true when the port has bytes. A host that
    // cannot wait so says true at once, and the read waits as it always did.
    virtual bool RestUntilReadable(int /*handle*/, int /*maxMs*/) { return true; }
    virtual void LogStatus(const QString& text) = 0;
    // Empties the status log, then writes its first line (every 100 readings).
    virtual void RestartStatusLog(const QString& firstLine) = 0;
    virtual void ShowGoCaption(const QString& caption) = 0;
    virtual void ShowLinesRead(int count) = 0;
    virtual void ShowInstrumentName(const QString& name) = 0;
    virtual void ApplyActiveInstrument() = 0;
    virtual void BuildPortConfig() = 0;
    // Before a run: the colour cancel button and the main window's hints go.
    virtual void PrepareRun() = 0;
    // A decoded reading.
    virtual void HandOver(ReadingContext& context) = 0;
    // The texts a received printout or line offers the decoder, whether they give a reading or
    // not.
    virtual void TextsReceived(const QStringList& /*texts*/) {}
    // Between the two, readings are shown but the graph and the status lines wait: the lines
    // of a fast meter taken in one pass are drawn once, at the release.
    virtual void HoldDrawing() {}
    virtual void ReleaseDrawing() {}
    // A pass of the loop has ended (tests step the loop here).
    virtual void PassEnded() {}
};

// The tracing button while the baseline starts: the seconds left, never taken for a clock.
inline QString CountdownCaption(long long seconds) {
    return QStringLiteral("dans %1 s").arg(seconds);
}

// Opens the active instrument's port in the chosen read mode (no port in demo mode) and
// runs the acquisition loop until the stop flag is set. Returns when the loop ends.
void OpenAndRun(AcquisitionHost& host);
// Longest a pass rests on a silent port in character mode (line mode: its read time-out), and
// while the tracing button counts down.
constexpr int QuietRestMs = 500;
constexpr int CountdownRestMs = 100;
// Longest a pass goes on taking lines that are already waiting before the windows have their
// turn again.
constexpr int MaxLinesPassMs = 50;
void RunAcquisition(AcquisitionHost& host);
void ClosePort(AcquisitionHost& host);
// "liste COMx": tries COM1 to COM10 with the port layer of the read mode (none in demo mode).
void ListPorts(AcquisitionHost& host);

// Waits ms milliseconds while the windows keep reacting; returns early once a stop is
// requested.
void WaitDispatching(AcquisitionHost& host, int ms);

} // namespace quovalis
