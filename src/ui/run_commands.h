#pragma once

#include "config/options.h"

#include <QPoint>
#include <QString>

namespace quovalis {

class Program;

// The commands that run a tracer test, and the message panel through which they ask.
void Button_test_comClick(Program& program);
void Button_STARTClick(Program& program);
void _Button_go_tracage_Click_simule(Program& program);
void Button_goClick(Program& program);
void Button_stopClick(Program& program);
void Button_exit_Click(Program& program);
void SpeedButton_questionClick(Program& program);
void SpeedButton_annulerClick(Program& program);
void SpeedButton_croix_closeClick(Program& program);
void Timer1Timer(Program& program);

void PresentMessagePanel(Program& program, bool goMode);
// Moves the cursor towards a screen point as the "souris" option says.
void GuideCursor(Program& program, int x, int y);
// The path of a guided move, one point per millisecond.
void GlideCursor(QPoint from, QPoint to);

// The auto-save interval in minutes, as typed; a text that is not a whole number raises the
// integer conversion error and leaves the interval as it was.
void ApplyAutoSaveInterval(Program& program);

} // namespace quovalis
