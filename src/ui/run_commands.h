#pragma once

#include "config/options.h"

#include <QPoint>
#include <QString>

namespace quovalis {

class MainWindows;

// The commands that run a tracer test, and the message panel through which they ask.
void Button_test_comClick(MainWindows& windows);
void Button_STARTClick(MainWindows& windows);
void Button_goClick(MainWindows& windows);
// What the main window shows once Start took its state, and once the tracing is marked.
void ShowBaselineStarted(MainWindows& windows);
void ShowTracingMarked(MainWindows& windows);
void Button_stopClick(MainWindows& windows);
// The stop question's text; while it stands, readings that bring the curve back (or not) change it.
void ShowStopQuestion(MainWindows& windows, const QString& notBack);
void Button_exit_Click(MainWindows& windows);
void SpeedButton_questionClick(MainWindows& windows);
void SpeedButton_annulerClick(MainWindows& windows);
void SpeedButton_croix_closeClick(MainWindows& windows);
// Told during a run: said in the message panel over whatever it showed (given back when
// dismissed); never over a question.
void ShowNotice(MainWindows& windows, const QString& message);
void Timer1Timer(MainWindows& windows);

void PresentMessagePanel(MainWindows& windows, bool goMode);
// Moves the cursor towards a screen point as the "souris" option says.
void GuideCursor(MainWindows& windows, int x, int y);
// The path of a guided move, one point per millisecond.
void GlideCursor(QPoint from, QPoint to);

// The auto-save interval in minutes, as typed; a text that is not a whole number raises the
// integer conversion error and leaves the interval as it was.
void ApplyAutoSaveInterval(MainWindows& windows);

} // namespace quovalis
