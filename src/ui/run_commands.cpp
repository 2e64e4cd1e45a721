/*
 * Turns the operator's buttons into session commands and asks, in one message panel, whatever must
 * be settled first. The session's status.question says what the panel is asking, and the question,
 * cancel and close buttons choose their action from it, so it has to change together with the
 * panel. A run held up by unsaved readings waits as status.pending until runPending takes it up.
 * PanelBeforeQuestion keeps the panel as it stood, to be put back on dismissal. The cursor helpers
 * at the end lead the mouse to the button expected next.
 */
#include "ui/run_commands.h"

#include "processing/message_panel.h"
#include "ui/cursor.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "ui/main_windows.h"
#include "ui/measurement_saver.h"
#include "ui/salt_gauging.h"
#include "util/numformat.h"
#include "util/numparse.h"
#include "util/timing.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace quovalis {
namespace {

constexpr Colour kSilver = Rgb(192, 192, 192);

// Screen position of a point of the main window's client area (scrolled with its controls).
QPoint onScreen(MainWindows& windows, QPoint inWindow) {
    // The point must be in the coordinates of Button_stop's parent, which is why positions inside
    // the message panel have the panel's own position added first.
    return windows.Form1().Button_stop->parentWidget()->mapToGlobal(inWindow);
}

// The result is in the parent's coordinates, since pos() is relative to the parent; that is the
// form onScreen expects for Button_stop.
QPoint centreOf(const QWidget* w) {
    return w->pos() + QPoint(w->width() / 2, w->height() / 2);
}

// The width is computed from the text passed, not from the label, so it has to be called again
// with the new text when the message changes.
void setPanelWidth(MainWindows& windows, const QString& text) {
    windows.Form1().SetMessagePanelWidth(MessagePanelWidth(text, 641));
}

void stopAndSave(MainWindows& windows) {
    ShowSaveInPanel(windows, windows.Session().StopAndSave());
}

// A test's readings not saved: asked in the message panel, as every question of a run is, and
// the run waits for the answer.
// The message panel as the operator sees it, to be given back after a question.
TForm1::PanelShown panelShown(MainWindows& windows) {
    const TForm1& f1 = windows.Form1();
    // isHidden() reads the widget's own flag. isVisible() is also false when a parent is hidden,
    // and would record the buttons of a closed panel as switched off. The values are matched by
    // position, so their order must follow the fields of PanelShown.
    return {!f1.Panel_question->isHidden(),         f1.Label_mess->text(),
            !f1.Button_go->isHidden(),              !f1.SpeedButton_question->isHidden(),
            !f1.SpeedButton_annuler->isHidden(),    f1.Panel_question->width(),
            static_cast<int>(windows.State().status.question)};
}

// A question in the message panel while a run may go on; `shown`, the panel when the button was
// pressed, comes back when the question is dismissed during a test.
void askInPanel(MainWindows& windows, PanelQuestion question, const QString& text,
                const TForm1::PanelShown& shown) {
    TForm1& f1 = windows.Form1();
    // Cleared first, so that a question asked while idle cannot bring back a panel kept from an
    // earlier one; when idle, closing simply hides the panel.
    f1.PanelBeforeQuestion.reset();
    if (windows.State().status.run != RunState::Idle) f1.PanelBeforeQuestion = shown;
    windows.Session().SetQuestion(question);
    ui::SetBackground(f1.Panel_question, f1.MessagePanelNormalColour);
    f1.Panel_question->show();
    f1.SpeedButton_question->show();
    f1.SpeedButton_annuler->show();
    // Must be hidden before PresentMessagePanel, which shows the cancel button exactly when
    // Button_go is hidden.
    f1.Button_go->hide();
    f1.Label_touche_go->hide();
    f1.Label_mess->setText(text);
    setPanelWidth(windows, text);
    PresentMessagePanel(windows, false);
}

// True means the question is now on screen and the caller must return without starting; the run
// goes on later from runPending. False means nothing is unsaved and the caller may start at once.
bool askSaveBefore(MainWindows& windows, PendingRun run,
                   const TForm1::PanelShown& shown) {
    const int unsaved = windows.Session().UnsavedTestReadings();
    if (unsaved == 0) return false;
    // A test in progress goes on while it is asked about, and comes back as it was when the
    // question is dismissed.
    const bool running = windows.State().status.run != RunState::Idle;
    // The run is recorded here because the answer arrives in another click, which knows nothing of
    // the button that led to the question.
    windows.Session().SetPendingRun(run);
    askInPanel(
        windows, PanelQuestion::SaveBefore,
        // Three short lines: the panel keeps its width and its close box stays on screen.
        running ? QStringLiteral("Essai en cours : %1 mesures non enregistr\u00E9es.\n"
                                 "Test COM l'arr\u00EAte (sans enregistrer : journal\n"
                                 "mis de c\u00F4t\u00E9). Croix ou \u00C9chap : il continue.")
                      .arg(unsaved)
                : QStringLiteral("\n%1 mesures de l'essai pr\u00E9c\u00E9dent ne sont pas "
                                 "enregistr\u00E9es : les enregistrer avant de continuer ?\n(sans "
                                 "enregistrer : elles restent dans le journal de secours, mis de "
                                 "c\u00F4t\u00E9)")
                      .arg(unsaved),
        shown);
    return true;
}

// "stop COM" would end the readings of a test begun during a link check: asked first.
bool askStopCom(MainWindows& windows, const TForm1::PanelShown& shown) {
    const Runtime& rt = windows.State();
    // Outside a measured baseline or tracing there are no test readings to cut short, and the
    // caller stops the link without asking.
    if (!rt.MeasuringTest ||
        (rt.status.run != RunState::Baseline && rt.status.run != RunState::Tracing))
        return false;
    askInPanel(windows, PanelQuestion::StopCom,
               QStringLiteral("Essai en cours : stop COM arr\u00EAte ses mesures\n"
                              "(%1 mesures gard\u00E9es en m\u00E9moire).\n"
                              "Croix ou \u00C9chap : il continue.")
                   .arg(rt.store.SampleCount),
               shown);
    // Has to follow askInPanel, whose PresentMessagePanel makes this button visible again.
    windows.Form1().SpeedButton_annuler->hide(); // one answer, and the dismissals
    return true;
}

void startTestCom(MainWindows& windows) {
    windows.Form1().Panel_question->hide();
    // The axis limits are read at the moment of starting, so those typed while a question stood
    // are the ones used.
    windows.Session().StartTestCom(windows.TypedAxisLimits());
}

void startBaseline(MainWindows& windows) {
    TForm1& f1 = windows.Form1();
    f1.Panel2->hide();
    f1.Panel_question->hide();
    windows.Session().StartBaseline(windows.TypedAxisLimits());
}

// The answer given: the run that waited for it.
void runPending(MainWindows& windows) {
    // Copied before it is cleared on the next line. The snapshot, the panel and the question are
    // also cleared before the start, so that what the new run puts in the panel is not undone
    // afterwards. With PendingRun::None the panel closes and nothing starts.
    const PendingRun run = windows.State().status.pending;
    windows.Session().SetPendingRun(PendingRun::None);
    windows.Form1().PanelBeforeQuestion.reset();
    windows.Form1().Panel_question->hide();
    windows.Session().SetQuestion(PanelQuestion::None);
    if (run == PendingRun::TestCom) startTestCom(windows);
    if (run == PendingRun::Start) startBaseline(windows);
}

// Refused, the question stands and says why; else what it did is told once the run has begun.
void answerBeforeRun(MainWindows& windows, const BeforeRun& answer) {
    // The pending run and the SaveBefore question are left untouched here, so the operator can
    // press either answer again or close the panel.
    if (!answer.proceed) {
        windows.Form1().Label_mess->setText(answer.message);
        setPanelWidth(windows, answer.message);
        return;
    }
    // Handed over before runPending, because the session must already hold the message when the
    // run begins.
    if (!answer.message.isEmpty()) windows.Session().TellAtRunStart(answer.message);
    runPending(windows);
}

// The exit could not save: the program stays, the panel asks "exit" again and says where the
// readings are; a window close asks again too.
void exitFailed(MainWindows& windows) {
    TForm1& f1 = windows.Form1();
    // Undoes what the exit click set up: the question goes back from Exiting to Exit, and the
    // button loses its flat look, so that pressing it tries the exit again.
    windows.Session().SetQuestion(PanelQuestion::Exit);
    f1.SpeedButton_question->setFlat(false);
    f1.SpeedButton_annuler->show();
    // The first line is not counted as a reading: 61 lines give 60. The lower bound covers an
    // empty list, which would give -1.
    const int readings = std::max(0, static_cast<int>(windows.State().MeasurementLines.size()) - 1);
    QString text = QStringLiteral("Sortie interrompue : rien n'est enregistr\u00E9.");
    if (windows.Session().HasUnsavedReadings())
        text += windows.Session().RunJournal().Active()
                    ? QStringLiteral("\nLes %1 mesures restent en m\u00E9moire et dans le\n"
                                     "journal de secours (%2).")
                          .arg(readings)
                          .arg(QFileInfo(windows.Session().RunJournal().Path()).fileName())
                    : QStringLiteral("\nLes %1 mesures restent en m\u00E9moire.").arg(readings);
    f1.Label_mess->setText(text);
    setPanelWidth(windows, text);
    f1.Panel_question->show();
    f1.Panel_question->repaint();
}

} // namespace

void Button_test_comClick(MainWindows& windows) {
    TForm1& f1 = windows.Form1();
    // Taken before the folder panel is validated and before the message panel is touched, since a
    // dismissed question must bring back what the operator saw when pressing.
    const TForm1::PanelShown shown = panelShown(windows);
    if (f1.Panel_dir->isVisible()) windows.ValidateFolderPanel();
    f1.Label18->hide();
    // One button both starts and stops the link check; the state decides which, and each way has
    // its own question to pass.
    if (!windows.State().status.testComOn) {
        if (askSaveBefore(windows, PendingRun::TestCom, shown)) return;
        startTestCom(windows);
    } else {
        if (askStopCom(windows, shown)) return;
        windows.Session().StopTestCom();
    }
}

void Button_STARTClick(MainWindows& windows) {
    TForm1& f1 = windows.Form1();
    const TForm1::PanelShown shown = panelShown(windows);
    if (f1.Panel_dir->isVisible()) windows.ValidateFolderPanel();
    // When this returns true, startBaseline is not skipped for good: runPending calls it after the
    // answer.
    if (askSaveBefore(windows, PendingRun::Start, shown)) return;
    startBaseline(windows);
}

void ShowBaselineStarted(MainWindows& windows) {
    TForm1& f1 = windows.Form1();
    // An interval of 0 minutes means no automatic save, not a save at every turn of the loop.
    if (windows.State().options.autoSave && f1.Timer1->interval() > 0)
        f1.Timer1->start();
    else
        f1.Timer1->stop();
    if (!f1.CheckBox_demo->isChecked()) f1.CheckBox_demo->hide();
    f1.Button_START->setEnabled(false);
    f1.Button_stop->setEnabled(true);
    windows.Session().SetQuestion(PanelQuestion::None); // the prompt asks nothing to stop
    f1.Panel_question->show();
    f1.SpeedButton_question->hide();
    f1.SpeedButton_annuler->hide();
    // Shown before PresentMessagePanel, which then hides the cancel button; its goMode argument
    // sends the cursor to this one.
    f1.Button_go->show();
    f1.Label_touche_go->show();
    f1.Button_go->setFocus();
    f1.Label_mess->setText(
        QStringLiteral(
            "acquisition de la ligne de base\nattendre environ une minute (n ~ 60)\npuis [") +
        windows.State().options.startText +
        QStringLiteral("]  pour marquer le d\u00E9but du tra\u00E7age"));
    setPanelWidth(windows, f1.Label_mess->text());
    PresentMessagePanel(windows, true);
}

void Button_goClick(MainWindows& windows) {
    windows.Session().MarkTracing();
}

void ShowTracingMarked(MainWindows& windows) {
    TForm1& f1 = windows.Form1();
    if (windows.State().status.question == PanelQuestion::Notice) {
        f1.PanelBeforeQuestion.reset(); // the prompt it stood over has served
        windows.Session().SetQuestion(PanelQuestion::None);
    }
    f1.Panel_question->hide();
    f1.Button_stop->setFocus();
    // The target lies 20 pixels below the centre of the stop button, the next one the operator
    // will need.
    const QPoint target = onScreen(windows, centreOf(f1.Button_stop) + QPoint(0, 20));
    GuideCursor(windows, target.x(), target.y());
    f1.Button_stop->setEnabled(true);
}

void Button_stopClick(MainWindows& windows) {
    TForm1& f1 = windows.Form1();
    // An empty text means there is no objection to stopping. The option that skips confirmation
    // counts only then: with an objection the question is asked all the same.
    const QString notBack = windows.Session().StopQuestion();
    if (windows.State().options.saveWithoutConfirmation && notBack.isEmpty()) {
        stopAndSave(windows);
        f1.Button_START->setEnabled(true);
        f1.Button_stop->setEnabled(false);
        f1.Timer1->stop();
        return;
    }
    f1.CheckBox_demo->show();
    f1.Panel_question->show();
    f1.SpeedButton_question->show();
    f1.Button_go->hide();
    f1.Label_touche_go->hide(); // its key goes with it
    windows.Session().SetQuestion(PanelQuestion::StopSave);
    // The text comes before PresentMessagePanel, which takes the panel's width from the label.
    ShowStopQuestion(windows, notBack);
    // The flags shown beside it from the same readings: one figure, not two.
    ShowDischargeLines(windows);
    PresentMessagePanel(windows, false);
}

void ShowStopQuestion(MainWindows& windows, const QString& notBack) {
    TForm1& f1 = windows.Form1();
    const QString text = notBack.isEmpty()
                             ? QStringLiteral("\nArr\u00EAter le stockage des donn\u00E9es en "
                                              "m\u00E9moire puis les enregistrer\n")
                             : QStringLiteral("\n") + notBack + QStringLiteral("\n");
    // New readings can call this again while the question stands; with an unchanged text there is
    // nothing to resize or repaint.
    if (f1.Label_mess->text() == text) return;
    f1.Label_mess->setText(text);
    setPanelWidth(windows, text);
    f1.Panel_question->repaint();
}

void Button_exit_Click(MainWindows& windows) {
    TForm1& f1 = windows.Form1();
    f1.Panel_question->show();
    f1.SpeedButton_question->show();
    f1.Button_go->hide();
    f1.Label_touche_go->hide(); // its key goes with it
    // Nothing is stopped or saved yet: the exit itself runs when SpeedButton_questionClick finds
    // this question. The panel carries no text, and its silver background sets it apart from the
    // others.
    windows.Session().SetQuestion(PanelQuestion::Exit);
    ui::SetBackground(f1.Panel_question, kSilver);
    f1.Label_mess->clear();
    setPanelWidth(windows, QString());
    PresentMessagePanel(windows, false);
}

void SpeedButton_questionClick(MainWindows& windows) {
    TForm1& f1 = windows.Form1();
    const Runtime& rt = windows.State();
    // A copy, because rt refers to the live state and the branches below change the question while
    // they run.
    const PanelQuestion question = rt.status.question;
    if (question == PanelQuestion::SaveBefore) {
        answerBeforeRun(windows, windows.Session().SaveReadingsBeforeRun());
    } else if (question == PanelQuestion::StopCom) {
        f1.PanelBeforeQuestion.reset();
        // Question and snapshot are dropped before the link is stopped: the test they belonged to
        // ends here, and its panel must not come back.
        windows.Session().SetQuestion(PanelQuestion::None);
        f1.Panel_question->hide();
        windows.Session().StopTestCom();
    } else if (question == PanelQuestion::StopSave) {
        // The same steps as the unconfirmed path of Button_stopClick; a change to the button
        // states or the timer in one belongs in the other.
        stopAndSave(windows);
        f1.Button_START->setEnabled(true);
        f1.Button_stop->setEnabled(false);
        f1.Timer1->stop();
        const QPoint target = onScreen(windows, centreOf(f1.Button_stop));
        GuideCursor(windows, target.x(), target.y());
        f1.Panel_question->hide();
    } else if (question == PanelQuestion::Exit) {
        // While the exit is under way the question is no longer Exit, so another press handled
        // meanwhile would take the last branch and not begin a second exit.
        windows.Session().SetQuestion(PanelQuestion::Exiting);
        f1.SpeedButton_question->setFlat(true);
        f1.SpeedButton_annuler->hide();
        f1.Panel_question->repaint();
        try {
            // The session is ended before unsaved readings are looked for. The steps share one try
            // block, so that a failure in any of them keeps the program open.
            windows.Session().EndForExit();
            // The callback may be unset, and calling an empty one would itself throw and interrupt
            // the exit.
            if (windows.writeProgramParameters) windows.writeProgramParameters();
            windows.Session().SaveInstrumentTableIfChanged();
            if (windows.Session().HasUnsavedReadings()) {
                enregistrer_donnees(windows);
                SleepMs(rt.options.demo ? 500 : 2000);
            }
        } catch (...) {
            // The panel is put right before the exception goes on, so the exit can be tried again
            // once its message has been read.
            exitFailed(windows);
            throw; // its message, as every handler's
        }
        // Reached only when nothing was thrown: after a failed exit the journal is left alone, and
        // exitFailed names its file.
        windows.Session().EndJournalIfAllSaved();
        EndProgram(0);
    } else {
        ui::SetBackground(f1.Panel_question, f1.MessagePanelNormalColour);
        f1.Panel_question->hide();
    }
}

void SpeedButton_annulerClick(MainWindows& windows) {
    if (windows.State().status.question == PanelQuestion::SaveBefore) {
        // For this question the cancel button is an answer, not a dismissal: the readings are set
        // aside and the pending run starts. Giving up the run is left to the close button.
        answerBeforeRun(windows, windows.Session().SetReadingsAside());
        return;
    }
    SpeedButton_croix_closeClick(windows);
    // The exit question turned the panel silver; closing alone does not change the colour back.
    ui::SetBackground(windows.Form1().Panel_question, windows.Form1().MessagePanelNormalColour);
}

void SpeedButton_croix_closeClick(MainWindows& windows) {
    TForm1& f1 = windows.Form1();
    const PanelQuestion asked = windows.State().status.question;
    if (asked == PanelQuestion::SaveBefore || asked == PanelQuestion::StopCom ||
        asked == PanelQuestion::Notice) {
        // No answer, no new run: the readings stay in memory.
        windows.Session().SetPendingRun(PendingRun::None);
        // This holds when there is no snapshot. With one, its own question replaces it below: a
        // StopSave standing when Test COM was pressed is asked again. The exchange empties the
        // snapshot, so it is restored once and a second close simply hides the panel.
        windows.Session().SetQuestion(PanelQuestion::None);
        // A test in progress: the panel as it was before the question.
        if (const auto before = std::exchange(f1.PanelBeforeQuestion, std::nullopt)) {
            windows.Session().SetQuestion(static_cast<PanelQuestion>(before->asked));
            f1.Label_mess->setText(before->text);
            f1.Button_go->setVisible(before->go);
            f1.Label_touche_go->setVisible(before->go);
            f1.SpeedButton_question->setVisible(before->question);
            f1.SpeedButton_annuler->setVisible(before->annuler);
            f1.SetMessagePanelWidth(before->width);
            f1.Panel_question->setVisible(before->visible);
            // The tracing button gets the focus back, as it had when the baseline began.
            if (before->go) f1.Button_go->setFocus();
            return;
        }
    }
    f1.Panel_question->hide();
    f1.Label_mess->clear();
    setPanelWidth(windows, QString());
}

void ShowNotice(MainWindows& windows, const QString& message) {
    TForm1& f1 = windows.Form1();
    const PanelQuestion asked = windows.State().status.question;
    if (asked != PanelQuestion::None && asked != PanelQuestion::Notice) return; // a question stands
    // Only a notice arriving on a panel without a question takes the snapshot. A second one
    // replaces the text and keeps it; taking it again would make the first notice the thing to
    // restore.
    if (asked == PanelQuestion::None) f1.PanelBeforeQuestion = panelShown(windows);
    windows.Session().SetQuestion(PanelQuestion::Notice);
    ui::SetBackground(f1.Panel_question, f1.MessagePanelNormalColour);
    // The baseline's tracing button stays, and its key with it: the test goes on.
    const bool go = f1.PanelBeforeQuestion && f1.PanelBeforeQuestion->visible &&
                    f1.PanelBeforeQuestion->go;
    f1.Button_go->setVisible(go);
    f1.Label_touche_go->setVisible(go);
    f1.SpeedButton_question->hide();
    f1.SpeedButton_annuler->hide();
    f1.Label_mess->setText(message);
    setPanelWidth(windows, message);
    f1.Panel_question->show();
    f1.Panel_question->raise();
    f1.Panel_question->repaint();
}

void Timer1Timer(MainWindows& windows) {
    windows.Session().SaveAutomatically();
}

void PresentMessagePanel(MainWindows& windows, bool goMode) {
    TForm1& f1 = windows.Form1();
    f1.Panel_question->raise(); // above the folder panel the first activation opens
    for (QWidget* b : {static_cast<QWidget*>(f1.SpeedButton_question),
                       static_cast<QWidget*>(f1.SpeedButton_annuler)}) {
        // Both buttons go back to a plain font and the default palette, so no emphasis from an
        // earlier use carries over.
        QFont font = b->font();
        font.setBold(false);
        font.setItalic(false);
        font.setUnderline(false);
        b->setFont(font);
        b->setPalette(QPalette());
    }
    // Cancel and tracing buttons exclude each other, so callers must show or hide Button_go before
    // coming here.
    f1.SpeedButton_annuler->setVisible(f1.Button_go->isHidden());
    setPanelWidth(windows, f1.Label_mess->text());
    f1.Panel_question->repaint();
    const QPoint panel = f1.Panel_question->pos();
    const QWidget* target = goMode ? static_cast<QWidget*>(f1.Button_go) : f1.SpeedButton_question;
    // Across, the point is the middle of the button; down, it is a fixed distance from the panel's
    // top. With the panel at (100, 200) and a button at x 40, 60 wide, a question gives (170, 235)
    // and go mode (170, 290), before the change to screen coordinates.
    const QPoint point =
        onScreen(windows, panel + QPoint(target->x() + target->width() / 2, goMode ? 90 : 35));
    GuideCursor(windows, point.x(), point.y());
}

void GlideCursor(QPoint from, QPoint to) {
    const double cx = from.x(), cy = from.y(), x = to.x(), y = to.y();
    const double dx = x - cx, dy = y - cy;
    // Past this test at least one difference is not zero, so the longer axis chosen below can be
    // divided by.
    if (from == to) return;
    // Stepping along the longer axis moves one pixel at a time and leaves no gaps on the shorter
    // one.
    if (std::fabs(dx) > std::fabs(dy)) {
        const double slope = dy / dx;
        // The line is y = slope * x + offset. From (10, 20) to (40, 35) the slope is 0.5 and the
        // offset (800 - 350) / 30 = 15, so x = 10 gives y = 20. The loop makes 30 moves, the last
        // at x = 39.
        const double offset = (x * cy - y * cx) / dx;
        const int s = from.x() < to.x() ? 1 : -1;
        for (int a = from.x(); a != to.x(); a += s) {
            MoveCursor(QPoint(a, RoundHalfEvenToInt(a * slope + offset)));
            SleepMs(1);
        }
    } else {
        // The same line with the axes exchanged, for steep moves and exact diagonals. A vertical
        // move has slope 0 and keeps its x: from (10, 20) to (10, 50) the offset is (500 - 200) /
        // 30 = 10.
        const double slope = dx / dy;
        const double offset = (y * cx - x * cy) / dy;
        const int s = from.y() < to.y() ? 1 : -1;
        for (int b = from.y(); b != to.y(); b += s) {
            MoveCursor(QPoint(RoundHalfEvenToInt(b * slope + offset), b));
            SleepMs(1);
        }
    }
}

void GuideCursor(MainWindows& windows, int x, int y) {
    switch (windows.State().options.mouseMode) {
    case MouseMode::Jump:
        MoveCursor(QPoint(x, y));
        break;
    case MouseMode::Guided:
        // The glide sleeps between points on the calling thread, so the caller resumes only when
        // it is over; a path of 300 pixels takes at least 300 ms.
        GlideCursor(CursorPosition(), QPoint(x, y));
        break;
    default:
        break;
    }
}

void ApplyAutoSaveInterval(MainWindows& windows) {
    const QString text = windows.State().options.autoSaveMinutes;
    const auto minutes = StrictDecimalInteger(text);
    if (!minutes)
        throw NumberConversionError(
            QStringLiteral("'%1' n'est pas une valeur enti\u00E8re correcte").arg(text));
    // Minutes become milliseconds in 64 bits before the limits apply: 5 gives 300000. A negative
    // number becomes 0, which ShowBaselineStarted takes as no automatic save, and 40000 minutes,
    // 2400000000 ms, is held at INT32_MAX.
    windows.Form1().Timer1->setInterval(
        static_cast<int>(std::clamp<long long>(*minutes * 60000LL, 0, INT32_MAX)));
}

} // namespace quovalis
