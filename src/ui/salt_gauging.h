#pragma once

#include <QString>

namespace quovalis {

class MainWindows;

// The salt file into the parameters window and the test; a damaged file is reported and its
// damaged values keep their defaults.
void LoadSaltSettings(MainWindows& windows);
// The three edit boxes, read as typed: valid values apply at once, others are named.
void SaltEditsChanged(MainWindows& windows);
// Written when it holds something (a file never written stays unwritten).
void SaveSaltSettings(MainWindows& windows);
// The main window's discharge lines and the graph's marks, as the settings and data stand.
void ShowDischargeState(MainWindows& windows);
// The discharge and flag lines alone, after readings (nothing without a mass).
void ShowDischargeLines(MainWindows& windows);
} // namespace quovalis
