#pragma once

#include "util/colour.h"

#include <QString>

namespace quovalis {

class MainWindows;

// Cycles the user's colours, black on white and white on black.
void ContrastStep(MainWindows& windows);
// Window double click, before the first reading: the window colour.
void FormDblClick(MainWindows& windows);
// Plot double click: the plot background.
void ImageADblClick(MainWindows& windows);
// "annuler couleurs": back to the colours of the parameter file.
void SpeedButton_annuler_couleurClick(MainWindows& windows);

} // namespace quovalis
