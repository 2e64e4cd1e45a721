#pragma once

#include <QString>

namespace quovalis {

class MainWindows;

// The salt file into the run, and its values into the parameters window's boxes.
void LoadSaltSettings(MainWindows& windows);
// How CF is measured, shown under the boxes while CF is typed rather than calibrated.
QString CfHelpText();
// The settings into the boxes again, after they were replaced elsewhere.
void ShowSaltInputs(MainWindows& windows);
// The three edit boxes, read as typed: valid values apply at once, others are named.
void SaltEditsChanged(MainWindows& windows);
// The main window's discharge lines and the graph's marks, as the settings and data stand.
void ShowDischargeState(MainWindows& windows);
// The discharge and flag lines alone, after readings (nothing without a mass).
void ShowDischargeLines(MainWindows& windows);

} // namespace quovalis
