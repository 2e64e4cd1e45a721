#pragma once

#include "util/colour.h"

#include <QString>

namespace quovalis {

class Program;

// Cycles the user's colours, black on white and white on black.
void ContrastStep(Program& program);
// Window double click, before the first reading: the window colour.
void FormDblClick(Program& program);
// Plot double click: the plot background.
void ImageADblClick(Program& program);
// "annuler couleurs": back to the colours of the parameter file.
void SpeedButton_annuler_couleurClick(Program& program);

} // namespace quovalis
