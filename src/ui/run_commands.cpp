#include "ui/run_commands.h"

#include "acquisition/acquisition_loop.h"
#include "app/program.h"
#include "config/config_paths.h"
#include "ui/measurement_saver.h"
#include "processing/message_panel.h"
#include "ui/cursor.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "ui/journal_keeper.h"
#include "ui/run_reset.h"
#include "ui/state_views.h"
#include "util/datetime.h"
#include "util/numformat.h"
#include "util/numparse.h"
#include "util/timing.h"

#include <cmath>

namespace quovalis {
namespace {

constexpr Colour kSilver = Rgb(192, 192, 192);

// Screen position of a point of the main window's client area (scrolled with its controls).
QPoint onScreen(Program& program, QPoint inWindow) { return program.Form1().Button_stop->parentWidget()->mapToGlobal(inWindow); }

QPoint centreOf(const QWidget* w) { return w->pos() + QPoint(w->width() / 2, w->height() / 2); }

void setPanelWidth(Program& program, const QString& text) {
    program.Form1().SetMessagePanelWidth(MessagePanelWidth(text, 641));
}

void stopAndSave(Program& program) {
    program.rt.acquisition.StopRequested = true;
    program.rt.status.run = RunState::Idle;
    enregistrer_donnees(program);
    EndJournalIfAllSaved(program);
}

} // namespace

void Button_test_comClick(Program& program) {
    TForm1& f1 = program.Form1();
    if (f1.Panel_dir->isVisible()) program.ValidateFolderPanel();
    f1.Label18->hide();
    RunStatus& status = program.rt.status;
    if (!status.testComOn) {
        if (!SecureUnsavedReadings(program)) return;
        status.testComOn = true;
        status.run = RunState::TestCom;
        ShowRunStatus(f1, program.rt.status);
        program.rt.LinesRead = 0;
        f1.Panel_question->hide();
        program.rt.acquisition.StopRequested = false;
        ClearMeasurementLines(program);
        TestReset(program);
        program.Lines().Purge();
        OpenAndRun(program);
    } else {
        status.testComOn = false;
        status.run = RunState::Idle;
        ShowRunStatus(f1, program.rt.status);
        ClosePort(program);
    }
    program.rt.acquisition.StartTime = TimeOfDay();
}

void Button_STARTClick(Program& program) {
    TForm1& f1 = program.Form1();
    if (f1.Panel_dir->isVisible()) program.ValidateFolderPanel();
    if (!SecureUnsavedReadings(program)) return;
    program.rt.MeasuringTest = true;
    f1.Panel2->hide();
    f1.Panel_question->hide();
    program.rt.acquisition.StopRequested = false;
    ClearMeasurementLines(program);
    TestReset(program);
    program.Lines().Purge();
    program.rt.status.started = true;
    program.rt.status.run = RunState::Baseline;
    ShowRunStatus(f1, program.rt.status);
    // An interval of 0 minutes means no automatic save, not a save at every turn of the loop.
    if (program.rt.options.autoSave && f1.Timer1->interval() > 0) f1.Timer1->start();
    else f1.Timer1->stop();
    if (!f1.CheckBox_demo->isChecked()) f1.CheckBox_demo->hide();
    f1.Button_START->setEnabled(false);
    f1.Button_stop->setEnabled(true);
    program.rt.LastAutoSaveFile.clear();
    program.rt.acquisition.StartTime = TimeOfDay();
    ShowGoCaption(f1, program.rt.status, CountdownCaption(5));
    _Button_go_tracage_Click_simule(program);
    OpenAndRun(program);
}

void _Button_go_tracage_Click_simule(Program& program) {
    TForm1& f1 = program.Form1();
    if (!f1.CheckBox_demo->isChecked()) f1.CheckBox_demo->hide();
    program.rt.store.SampleCount = 0;
    ClearMeasurementLines(program);
    f1.Panel_question->show();
    f1.SpeedButton_question->hide();
    f1.SpeedButton_annuler->hide();
    f1.Button_go->show();
    f1.Button_go->setFocus();
    program.rt.acquisition.StartTime = TimeOfDay();
    f1.Label_mess->setText(QStringLiteral("acquisition de la ligne de base\nattendre environ une minute (n ~ 60)\npuis [") +
                           program.rt.options.startText +
                           QStringLiteral("]  pour marquer le d\u00E9but du tra\u00E7age"));
    setPanelWidth(program, f1.Label_mess->text());
    PresentMessagePanel(program, true);
}

void Button_goClick(Program& program) {
    TForm1& f1 = program.Form1();
    program.rt.acquisition.DemoCounter = 0;
    program.rt.store.TracingStartIndex = program.rt.store.SampleCount;
    program.rt.acquisition.TracingStartTime = Now();
    JournalMark(program);
    if (program.rt.status.run == RunState::Baseline) program.rt.status.run = RunState::Tracing;
    f1.Panel_question->hide();
    f1.Button_stop->setFocus();
    const QPoint target = onScreen(program, centreOf(f1.Button_stop) + QPoint(0, 20));
    GuideCursor(program, target.x(), target.y());
    f1.Button_stop->setEnabled(true);
}

void Button_stopClick(Program& program) {
    TForm1& f1 = program.Form1();
    // A stray key must not end a test while the salt is still passing: with a mass the program
    // knows whether the curve is back, and asks first when it is not.
    const QString notBack = program.rt.salt.Active() && program.rt.passage.Tracing()
                                ? NotBackQuestion(AnalyseLivePassage(program.rt))
                                : QString();
    if (program.rt.options.saveWithoutConfirmation && notBack.isEmpty()) {
        stopAndSave(program);
        ShowRunStatus(f1, program.rt.status);
        f1.Button_START->setEnabled(true);
        f1.Button_stop->setEnabled(false);
        f1.Timer1->stop();
        return;
    }
    f1.CheckBox_demo->show();
    f1.Panel_question->show();
    f1.SpeedButton_question->show();
    f1.Button_go->hide();
    program.rt.status.question = PanelQuestion::StopSave;
    ShowRunStatus(f1, program.rt.status);
    f1.Label_mess->setText(notBack.isEmpty()
                               ? QStringLiteral("\nArr\u00EAter le stockage des donn\u00E9es en m\u00E9moire puis les enregistrer\n")
                               : QStringLiteral("\n") + notBack + QStringLiteral("\n"));
    setPanelWidth(program, f1.Label_mess->text());
    f1.Panel_question->repaint();
    PresentMessagePanel(program, false);
}

void Button_exit_Click(Program& program) {
    TForm1& f1 = program.Form1();
    f1.Panel_question->show();
    f1.SpeedButton_question->show();
    f1.Button_go->hide();
    program.rt.status.question = PanelQuestion::Exit;
    ShowRunStatus(f1, program.rt.status);
    ui::SetBackground(f1.Panel_question, kSilver);
    f1.Label_mess->clear();
    setPanelWidth(program, QString());
    PresentMessagePanel(program, false);
}

void SpeedButton_questionClick(Program& program) {
    TForm1& f1 = program.Form1();
    Runtime& rt = program.rt;
    const PanelQuestion question = rt.status.question;
    if (question == PanelQuestion::StopSave) {
        stopAndSave(program);
        f1.Button_START->setEnabled(true);
        f1.Button_stop->setEnabled(false);
        f1.Timer1->stop();
        const QPoint target = onScreen(program, centreOf(f1.Button_stop));
        GuideCursor(program, target.x(), target.y());
        f1.Panel_question->hide();
    } else if (question == PanelQuestion::Exit) {
        rt.status.question = PanelQuestion::Exiting;
        ShowRunStatus(f1, program.rt.status);
        f1.SpeedButton_question->setFlat(true);
        f1.SpeedButton_annuler->hide();
        f1.Panel_question->repaint();
        rt.acquisition.StopRequested = true;
        program.Lines().Close();
        if (program.writeProgramParameters) program.writeProgramParameters();
        if (rt.table.TableModified) {
            SaveInstrumentTable(rt.table, InstrumentFilePath());
            program.ApplyActiveInstrument();
        }
        if (!rt.MeasurementLines.isEmpty() && rt.MeasurementLines.size() - 1 != rt.LastSavedCount) {
            enregistrer_donnees(program);
            SleepMs(rt.options.demo ? 500 : 2000);
        }
        EndJournalIfAllSaved(program);
        EndProgram(0);
    } else {
        ui::SetBackground(f1.Panel_question, f1.MessagePanelNormalColour);
        f1.Panel_question->hide();
    }
}

void SpeedButton_annulerClick(Program& program) {
    SpeedButton_croix_closeClick(program);
    ui::SetBackground(program.Form1().Panel_question, program.Form1().MessagePanelNormalColour);
}

void SpeedButton_croix_closeClick(Program& program) {
    TForm1& f1 = program.Form1();
    f1.Panel_question->hide();
    f1.Label_mess->clear();
    setPanelWidth(program, QString());
}

void Timer1Timer(Program& program) {
    program.rt.AutoSaveInProgress = true;
    try {
        SaveMeasurements(program);
    } catch (...) {
        program.rt.AutoSaveInProgress = false;
        throw;
    }
    program.rt.AutoSaveInProgress = false;
}

void PresentMessagePanel(Program& program, bool goMode) {
    TForm1& f1 = program.Form1();
    f1.Panel_question->raise(); // above the folder panel the first activation opens
    for (QWidget* b : {static_cast<QWidget*>(f1.SpeedButton_question), static_cast<QWidget*>(f1.SpeedButton_annuler)}) {
        QFont font = b->font();
        font.setBold(false);
        font.setItalic(false);
        font.setUnderline(false);
        b->setFont(font);
        b->setPalette(QPalette());
    }
    f1.SpeedButton_annuler->setVisible(f1.Button_go->isHidden());
    setPanelWidth(program, f1.Label_mess->text());
    f1.Panel_question->repaint();
    const QPoint panel = f1.Panel_question->pos();
    const QWidget* target = goMode ? static_cast<QWidget*>(f1.Button_go) : f1.SpeedButton_question;
    const QPoint point = onScreen(program, panel + QPoint(target->x() + target->width() / 2, goMode ? 90 : 35));
    GuideCursor(program, point.x(), point.y());
}

void GlideCursor(QPoint from, QPoint to) {
    const double cx = from.x(), cy = from.y(), x = to.x(), y = to.y();
    const double dx = x - cx, dy = y - cy;
    if (from == to) return;
    if (std::fabs(dx) > std::fabs(dy)) {
        const double slope = dy / dx;
        const double offset = (x * cy - y * cx) / dx;
        const int s = from.x() < to.x() ? 1 : -1;
        for (int a = from.x(); a != to.x(); a += s) {
            MoveCursor(QPoint(a, RoundHalfEvenToInt(a * slope + offset)));
            SleepMs(1);
        }
    } else {
        const double slope = dx / dy;
        const double offset = (y * cx - x * cy) / dy;
        const int s = from.y() < to.y() ? 1 : -1;
        for (int b = from.y(); b != to.y(); b += s) {
            MoveCursor(QPoint(RoundHalfEvenToInt(b * slope + offset), b));
            SleepMs(1);
        }
    }
}

void GuideCursor(Program& program, int x, int y) {
    switch (program.rt.options.mouseMode) {
    case MouseMode::Jump: MoveCursor(QPoint(x, y)); break;
    case MouseMode::Guided: GlideCursor(CursorPosition(), QPoint(x, y)); break;
    default: break;
    }
}

void ApplyAutoSaveInterval(Program& program) {
    const QString text = program.rt.options.autoSaveMinutes;
    const auto minutes = StrictDecimalInteger(text);
    if (!minutes) throw NumberConversionError(QStringLiteral("'%1' n'est pas une valeur enti\u00E8re correcte").arg(text));
    program.Form1().Timer1->setInterval(static_cast<int>(std::clamp<long long>(*minutes * 60000LL, 0, INT32_MAX)));
}

} // namespace quovalis
