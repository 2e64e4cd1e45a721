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

// A colour from a parameter-file line "r,g,b"; a stored black reads as light grey, any other
// shape gives the default.
Colour ReadStoredColour(Colour defaultColour, const QString& line);

} // namespace quovalis
