/*
 * Builds the session and the two windows in dependency order, joins them, and takes them down in
 * reverse. What happens in a test travels one way, as session signals whose slots either write a
 * widget directly or hand the shared MainWindows to a display function. The other way, the windows
 * reach the session through MainWindows, which also carries two callbacks for saving settings. The
 * connections must exist before the windows are built and be cut before they are destroyed. Saving
 * at the end is a separate step, Shutdown, to be called while everything is still alive.
 */
#include "app/program.h"

#include "config/config_paths.h"
#include "ui/controls.h"
#include "ui/desktop_platform.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "ui/measurement_saver.h"
#include "ui/plot_view.h"
#include "ui/program_parameters.h"
#include "ui/reading_presenter.h"
#include "ui/review.h"
#include "ui/run_commands.h"
#include "ui/run_reset.h"
#include "ui/salt_gauging.h"
#include "ui/state_views.h"

namespace quovalis {

// The initialisers run in the order the members are declared, which they rely on: the scope needs
// a platform, and the windows need the session. With a platform given, ownPlatform_ stays null and
// the caller keeps ownership; otherwise the desktop one is made and owned here.
Program::Program(Platform* platform)
    : ownPlatform_(platform ? nullptr : std::make_unique<DesktopPlatform>()),
      platformScope_(std::make_unique<PlatformScope>(platform ? *platform : *ownPlatform_)),
      session_(std::make_unique<RunSession>()), windows_(std::make_unique<MainWindows>(*session_)) {
    MainWindows& w = *windows_;
    // Both callbacks refer to the MainWindows object they are stored in; it sits on the heap
    // behind windows_, so its address holds as long as the program does.
    w.writeProgramParameters = [&w] { WriteProgramParameters(w); };
    w.saveWorkingFolder = [&w] { SaveWorkingFolder(w); };
    // The windows' creation handlers already use the session: they listen from the start.
    connectWindows();
    form1_ = std::make_unique<TForm1>(w);
    form2_ = std::make_unique<TForm2>(w);
}

// Nothing is saved here: a program destroyed without Shutdown leaves the settings files alone.
// After the body, the members go in reverse order: the MainWindows, the session, the platform
// scope, then the platform if owned.
Program::~Program() {
    // The windows go first: nothing they do while closing reaches a session being torn down.
    session_->disconnect();
    form2_.reset();
    form1_.reset();
}

// The lambdas are connected without a receiver object, so Qt does not drop them when a window
// dies; they last until the session disconnects or is destroyed. They run directly in the thread
// that emits.
void Program::connectWindows() {
    RunSession& s = *session_;
    MainWindows& w = *windows_;
    // Every slot checks for the window it writes: the session speaks while they are built.
    const auto f1 = [&w]() -> TForm1* { return w.HasForm1() ? &w.Form1() : nullptr; };
    // The window is looked up at each signal, not once here: neither window exists yet when the
    // connections are made.
    const auto f2 = [&w]() -> TForm2* { return w.HasForm2() ? &w.Form2() : nullptr; };

    QObject::connect(&s, &RunSession::statusLine, [f1, f2](const QString& text) {
        if (TForm1* f = f1()) f->Memo1->appendPlainText(text);
        if (TForm2* f = f2()) f->Memo1->appendPlainText(text);
    });
    QObject::connect(&s, &RunSession::statusLogRestarted, [f1, f2](const QString& firstLine) {
        f1()->Memo1->clear();
        f2()->Memo1->clear();
        f2()->Memo1->appendPlainText(firstLine);
    });
    QObject::connect(&s, &RunSession::drawingHeld, [f1, f2] {
        f1()->Memo1->Hold();
        if (TForm2* f = f2()) f->Memo1->Hold();
    });
    QObject::connect(&s, &RunSession::drawingReleased, [f1, f2] {
        f1()->Memo1->Release();
        if (TForm2* f = f2()) f->Memo1->Release();
    });
    // The signal carries no value: the slot reads the status from the session's state, so the
    // session has to store the new status before it emits.
    QObject::connect(&s, &RunSession::runStatusChanged, [f1, &s] {
        if (TForm1* f = f1()) ShowRunStatus(*f, s.State().status);
    });
    QObject::connect(&s, &RunSession::goCaptionChanged, [f1](const QString& caption) {
        if (TForm1* f = f1()) f->Button_go->setText(caption);
    });
    QObject::connect(&s, &RunSession::linesReadChanged, [f2](int count) {
        if (TForm2* f = f2()) f->Label_nlecture->setText(QString::number(count));
    });
    QObject::connect(&s, &RunSession::instrumentNameChanged, [f1](const QString& name) {
        if (TForm1* f = f1()) f->ShowInstrumentName(name);
    });
    // The order matters: the recorded calls are replayed first, then the widened axis values and
    // extremes are written, so where both touch the same field the widened text is the one that
    // stays.
    QObject::connect(&s, &RunSession::instrumentApplied, [f1](const InstrumentShown& shown) {
        TForm1* f = f1();
        if (!f) return;
        for (const auto& call : shown.calls)
            call(*f);
        for (const auto& [field, text] : shown.widened.axes)
            f->ShowAxisValue(field, text);
        for (const auto& [label, text] : shown.widened.extremes)
            f->ShowExtreme(label, text);
    });
    QObject::connect(&s, &RunSession::portConfigChanged, [f1, f2](const QString& text) {
        TForm1* f = f1();
        f->Label_config->setText(text);
        // The label takes the size of its new text before the top bar is fitted, which would
        // otherwise work with the old width.
        f->Label_config->adjustSize();
        f->KeepTopBarInside();
        if (TForm2* g = f2()) g->Label_config->setText(text);
    });
    QObject::connect(&s, &RunSession::runPreparing, [f1] {
        f1()->SpeedButton_annuler_couleur->hide();
        f1()->SetShowHints(false);
    });
    // From here on most slots pass the MainWindows on, and the function called picks the window
    // and widgets it needs.
    QObject::connect(&s, &RunSession::readingStored,
                     [&w](const ReadingResult& r) { ShowReading(w, r); });
    QObject::connect(&s, &RunSession::storeLimitReached,
                     [&w](const QString& file) { ShowStoreLimit(w, file); });
    QObject::connect(&s, &RunSession::notice,
                     [&w](const QString& message) { ShowNotice(w, message); });
    QObject::connect(&s, &RunSession::measurementLinesClearing,
                     [&w] { KeepShownMeasurementLines(w); });
    QObject::connect(&s, &RunSession::measurementLinesChanged, [&w] {
        if (w.HasForm1()) ShowNewMeasurementLines(w);
    });
    QObject::connect(&s, &RunSession::saved,
                     [&w](const SaveReport& report) { ShowSave(w, report); });
    QObject::connect(&s, &RunSession::testReset, [&w] { ShowTestReset(w); });
    QObject::connect(&s, &RunSession::baselineStarted, [&w] { ShowBaselineStarted(w); });
    QObject::connect(&s, &RunSession::tracingMarked, [&w] { ShowTracingMarked(w); });
    QObject::connect(&s, &RunSession::reviewOpened,
                     [&w](const AxesShown& axes) { ShowOpenedTest(w, axes); });
    QObject::connect(&s, &RunSession::reviewChanged,
                     [&w](const ReviewShown& shown) { ShowReview(w, shown); });
    // A request that comes before the second window exists is dropped, not queued.
    QObject::connect(&s, &RunSession::plotStale, [&w] {
        if (w.HasForm2()) RedrawPlot(w);
    });
    QObject::connect(&s, &RunSession::dischargeChanged, [&w] { ShowDischargeLines(w); });
    QObject::connect(&s, &RunSession::saltChanged, [&w] { ShowDischargeState(w); });
    QObject::connect(&s, &RunSession::saltReplaced, [&w] { ShowSaltInputs(w); });
}

// The three steps share one guarded block and run in order: an exception in one skips those after
// it. The session is still connected here, so applying the instrument can still update the
// windows, which must therefore be alive.
void Program::Shutdown() {
    ui::Guarded([this] {
        session_->SaveInstrumentTable();
        session_->ApplyActiveInstrument();
        // Windows() hands the MainWindows out for changes, so the callback may have been emptied
        // since the constructor set it.
        if (windows_->writeProgramParameters) windows_->writeProgramParameters();
    });
}

} // namespace quovalis
