#pragma once

#include "acquisition/acquisition_loop.h"
#include "acquisition/decode_watch.h"
#include "acquisition/ports.h"
#include "config/instrument_settings.h"
#include "processing/axis_autorange.h"
#include "output/journal.h"
#include "output/result_sheet.h"
#include "processing/calibration.h"
#include "processing/reading_processing.h"
#include "processing/runtime.h"
#include "session/gauging_job.h"

#include <QDateTime>
#include <QObject>
#include <QPoint>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace quovalis {

// What a save wrote, for whoever shows it.
struct SaveReport {
    QString file;  // the measurement file, full name
    QString sheet; // its result sheet; empty when none was written
    QDateTime when;
    bool automatic = false;
};

// Axis limits widened and extremes followed, as their boxes show them.
struct AxesShown {
    std::vector<std::pair<AxisField, QString>> axes;
    std::vector<std::pair<ExtremeLabel, QString>> extremes;
};

// What applying the active instrument gives a window to show, in the order it was given.
struct InstrumentShown {
    std::vector<std::function<void(InstrumentView&)>> calls;
    AxesShown widened;
};

// The picks of a test opened again, as typed: baseline from, baseline to, tracing, end of the
// passage (empty: found in the curve).
using PickTexts = std::array<QString, 4>;

// What judging an opened test again gives a window to show.
struct ReviewShown {
    PickTexts picks;    // the times of the readings the passage was judged on
    bool found = false; // the tracing was found in the curve
    QString tracingLabel;
    QString dischargeLine;
    QString flagLines;
};

// The axis limits as typed in their boxes, read when a test begins.
struct AxisLimitTexts {
    QString max1, min1, max2, min2;
};

// The answer to the question before a new run: whether it may begin, and what to say.
struct BeforeRun {
    bool proceed = false;
    QString message;
};

// The run: its state, its journal and its ports, and the commands that move it. Windows call
// the commands and listen to the signals; nothing here knows a widget. The acquisition loop
// runs inside the commands that start it, the windows reacting between its passes.
class RunSession : public QObject, public AcquisitionHost {
    Q_OBJECT
  public:
    explicit RunSession(QObject* parent = nullptr);
    ~RunSession() override;

    // The run as the windows read it; they change it through the commands below.
    const Runtime& State() const { return rt_; }
    // The run set up directly: for tests and the window pictures that stage one.
    Runtime& StagedState() { return rt_; }
    Journal& RunJournal() { return journal_; }
    void SetPorts(std::unique_ptr<LinePort> line, std::unique_ptr<CharPort> chars);
    // What becomes of a decoded reading instead of the reading step (tests listen here).
    void SetReadingHandler(std::function<void(ReadingContext&)> handler) {
        readingHandler_ = std::move(handler);
    }

    // --- The run's commands
    // Test COM: the port read and shown without a test. False when unsaved readings of the
    // test before could be neither saved nor kept aside.
    bool StartTestCom(const AxisLimitTexts& typed);
    void StopTestCom();
    // Start: the baseline is read until the mark; false as for test COM.
    bool StartBaseline(const AxisLimitTexts& typed);
    void MarkTracing();
    // The loop stops at the end of its pass; the test is over.
    void StopRun();
    // Stop + save: the run stopped, its readings saved, and the journal ended once the save
    // holds them all. Returns the saved file's name (empty: nothing new to save).
    QString StopAndSave();
    // Why Stop should be asked about rather than done at once: a mass is entered and the
    // curve is not back to its baseline yet (empty: nothing stands against it).
    QString StopQuestion() const;
    // The live test's gauging as its readings and inputs stand (judged again only when they
    // changed); nothing without a mass or before the mark.
    const LiveGauging* Live() const;
    // At exit: the loop stops and the port is closed.
    void EndForExit();
    // The instrument table written, when it was changed.
    void SaveInstrumentTableIfChanged();
    // Readings of the test that no save holds yet.
    bool HasUnsavedReadings() const;
    // A save of the measurement lines (into "sauvegarde_auto" while an automatic save runs).
    // Returns the file's name, empty when there was nothing to save; file errors are raised.
    QString SaveMeasurements();
    QString SaveAutomatically();
    // Puts the state back to the beginning of a test. A malformed axis limit raises
    // NumberConversionError after the counts are reset.
    void ResetTest(const AxisLimitTexts& typed);

    // --- The measurement lines
    void AppendMeasurementLine(const QString& line);
    void ClearMeasurementLines();

    // --- The journal
    // Once a save holds every reading, the journal has served.
    void EndJournalIfAllSaved();
    // Before a new run clears the readings: those of a test not all saved are saved on the
    // operator's word or kept aside in the journal, never dropped unasked. False when they
    // could be neither: the new run must not begin.
    // A test's readings not saved yet (none for a link check's), which a new run would wipe.
    int UnsavedTestReadings() const;
    // Before a new run: the test's unsaved readings saved (refused, with why, when the save
    // failed) or the journal that holds them set aside under a name of its own (refused without
    // one). No box: a test in progress may be what is asked about, and it must go on.
    BeforeRun SaveReadingsBeforeRun();
    BeforeRun SetReadingsAside();
    // Said in the message panel once the next run has begun (its start clears the panel).
    void TellAtRunStart(const QString& message) { toldAtRunStart_ = message; }
    // At start: a journal left behind is a test cut short; offers to save it.
    void OfferJournalRecovery();

    // --- "relire…": a saved test or a meter's download opened as the current test
    // A file chosen in the working folder and opened, once no test runs and the readings of
    // the last one are saved (on the operator's word; without it nothing is opened).
    void ChooseTestFile(const AxisLimitTexts& typed);
    // False (with a message) when it cannot be read or the operator cancelled.
    bool OpenTestFile(const QString& path, const AxisLimitTexts& typed);
    // The passage judged again from the picks (a message names a pick that does not read).
    void RecomputeReview(const PickTexts& typed);
    // The sheet beside the opened file, never over it.
    void WriteReviewSheet(const PickTexts& typed);
    // Reading n (from 1) picked for pick k: its date goes with it. Returns its time of day.
    QString PickReviewReading(int k, int n);
    // A pick typed: its time stands for itself.
    void PickTyped(int k) {
        rt_.reopened.dates[static_cast<std::size_t>(k)].reset();
        rt_.reopened.picked[static_cast<std::size_t>(k)] = true;
    }
    // Another of the slugs found in the file, judged on its own picks.
    void ChooseReviewSlug(int slug);
    // A second probe of the same slug: a file chosen and read beside the one opened; its slug
    // paired by time, both judged.
    void ChooseProbe2File();
    bool OpenProbe2File(const QString& path);

    // --- The salt gauging's inputs
    // The salt file into the run; a damaged file is reported and its damaged values keep
    // their defaults.
    void LoadSaltSettings();
    void SetSalt(const SaltSettings& salt);
    // Written when it holds something (a file never written stays unwritten).
    void SaveSaltSettings();

    // --- Instrument and display
    // Settings given whole by a window other than the salt boxes: applied, saved, and the boxes
    // shown again.
    void ReplaceSalt(const SaltSettings& salt);
    // The last `count` readings of quantity 1 in µS/cm, oldest first (referred to 25 °C when the
    // settings say the meter's are raw); empty with the reason when quantity 1 is not a
    // conductivity.
    struct Conductivities {
        std::vector<double> values;
        QString problem;
        bool referred = false; // raw readings referred to 25 °C with quantity 2's temperature
    };
    // `probe` 2: quantity 2's, when it is a second probe's conductivity.
    Conductivities RecentConductivities(int count, int probe = 1) const;
    bool HasSecondProbe() const;
    // CF and its uncertainty from a calibration into the salt settings (saved), and the series
    // written as "<date>_etalonnage.txt" in the working folder. Returns that file's path;
    // raises FileError when it cannot be written (the new CF stands).
    // `probe` 2: the second probe's CF.
    QString ApplyCalibration(const CalibrationSeries& series, const CalibrationFit& fit,
                             int probe = 1);

    // The instrument file read at start (created from the example when missing).
    LoadResult LoadInstrumentsAtStart();
    void SetInstrumentName(const QString& name);
    void SetGoCaption(const QString& caption);
    // The graph after a change: at once, or at the release when held.
    void RedrawAfterReading();
    // What the message panel asks, and whether the folder panel is open: part of the run's
    // status, from which the captions are drawn.
    void SetQuestion(PanelQuestion question);
    void SetFolderPanelOpen(bool open);
    // The run that waits for the answer to the question before it.
    void SetPendingRun(PendingRun run);
    // The acquisition loop ends at its next pass (the window closed).
    void RequestStop() { rt_.acquisition.StopRequested = true; }

    // What the windows change of the run's settings, each through the session. Options are
    // changed in place by `change` (a control's field, or a window's whole set).
    void ChangeOptions(const std::function<void(Options&)>& change) { change(rt_.options); }
    void SetPlotSettings(const PlotSettings& plot) { rt_.plot = plot; }
    void SetWorkingFolder(const QString& folder) { rt_.WorkingFolder = folder; }
    void SetAreaFactor(double factor) { rt_.tracer.AreaFactor = factor; }
    // The instrument table: a cell typed or chosen, a field of the active instrument (an axis
    // box), the table marked as being edited, the active row chosen, a file loaded or saved.
    void SetTableCell(int column, int row, const QString& text) {
        rt_.table.SetCell(column, row, text);
    }
    void SetActiveField(const QString& column, int quantity, const QString& text);
    void MarkTableModified() { rt_.table.TableModified = true; }
    void ChooseInstrumentRow(int row);
    LoadResult LoadInstrumentTable(const QString& path, bool ask);
    void SaveInstrumentTable();

    // AcquisitionHost
    LoopState Loop() override {
        return {rt_.acquisition,  rt_.LinesRead,          rt_.settings,
                rt_.options,      rt_.table,              rt_.status.goCaption,
                rt_.processing.InitialPrefix, rt_.PortConfigString, rt_.store.SampleCount,
                rt_.store.TracingStartIndex};
    }
    LinePort& Lines() override { return *linePort_; }
    CharPort& Chars() override { return *charPort_; }
    void DispatchEvents() override;
    bool RestUntilReadable(int handle, int maxMs) override;
    void LogStatus(const QString& text) override { emit statusLine(text); }
    void RestartStatusLog(const QString& firstLine) override { emit statusLogRestarted(firstLine); }
    void ShowGoCaption(const QString& caption) override { SetGoCaption(caption); }
    void ShowLinesRead(int count) override { emit linesReadChanged(count); }
    void ShowInstrumentName(const QString& name) override { SetInstrumentName(name); }
    void ApplyActiveInstrument() override;
    void BuildPortConfig() override;
    void PrepareRun() override {
        decodeWatch_.Reset();
        emit runPreparing();
        if (!toldAtRunStart_.isEmpty()) emit notice(std::exchange(toldAtRunStart_, QString()));
    }
    void HandOver(ReadingContext& context) override;
    void TextsReceived(const QStringList& texts) override;
    void HoldDrawing() override;
    void ReleaseDrawing() override;
    void PassEnded() override { emit passEnded(); }

  signals:
    void statusLine(const QString& text);
    void statusLogRestarted(const QString& firstLine);
    void runStatusChanged();
    void goCaptionChanged(const QString& caption);
    void linesReadChanged(int count);
    void instrumentNameChanged(const QString& name);
    void instrumentApplied(const InstrumentShown& shown);
    void portConfigChanged(const QString& text);
    void runPreparing();
    // A reading stored; the measurement lines and the journal already hold it.
    void readingStored(const ReadingResult& result);
    // The measurement lines: about to be emptied (a view keeps what it showed), changed.
    void measurementLinesClearing();
    void measurementLinesChanged();
    void saved(const SaveReport& report);
    // A save that could not be made: the file (or the folder) and why; the error goes on to
    // the caller, and nothing counts as saved.
    void saveFailed(const QString& file, const QString& message);
    // The mass of salt, CF or its uncertainty changed.
    void saltChanged();
    // The salt settings were replaced from elsewhere than their boxes (a calibration, the
    // gauging's record): the boxes show them again.
    void saltReplaced();
    // The store is full: what was read is saved once in `file`.
    void storeLimitReached(const QString& file);
    // Something the operator must learn during a run, in the message panel without stopping
    // it: the meter talks and nothing it sends is read (which marker of the instrument failed,
    // with a text received; once until a reading is kept or a run starts); where the readings
    // of the test before were kept.
    void notice(const QString& message);
    // The new test's state is in place: the windows clear what they showed.
    void testReset();
    // Start took its state; the loop is about to run.
    void baselineStarted();
    void tracingMarked();
    // A file opened again: the windows show its readings, then `reviewChanged` its judgement.
    void reviewOpened(const AxesShown& axes);
    void reviewChanged(const ReviewShown& shown);
    // The graph is to be drawn again; the discharge judged again with it after readings.
    void plotStale();
    void dischargeChanged();
    void drawingHeld();
    void drawingReleased();
    void passEnded();

  private:
    void processReading(ReadingContext& context);
    // The lines a reading added go to the journal; the first reading of a test begins it.
    void journalReading(const ReadingResult& result);
    // The tracing mark, in the journal.
    void journalMark();
    // The result sheet beside a measurement file just saved, when a mass is entered and the
    // mark is set; a failed write is reported and the save it follows stands. Returns its name.
    QString writeResultSheet(const QString& measurementFile, bool automatic);
    // The gauging shown in "relire…" for the picks typed, as the job judges it; nothing (and a
    // message) when they name no reading.
    std::optional<GaugingTask> reviewTask(const PickTexts& typed);

    Runtime rt_;
    mutable std::optional<LiveGauging> live_;
    mutable std::optional<LiveInputs> liveInputs_;
    // The readings of the test in progress, kept on disk as they come.
    Journal journal_;
    std::unique_ptr<LinePort> linePort_;
    std::unique_ptr<CharPort> charPort_;
    DecodeWatch decodeWatch_;
    QString toldAtRunStart_;
    std::function<void(ReadingContext&)> readingHandler_;
    bool plotHeld_ = false;
    bool plotStale_ = false;
    // The season table's line last written for a live passage.
    struct TableEntry {
        QString table;
        DateTime mark = 0;
        QString file;
    };
    TableEntry tableEntry_;
};

} // namespace quovalis
