#pragma once

namespace quovalis {

class MainWindows;

// The program parameter file into the controls, and back.
void ReadProgramParameters(MainWindows& windows);
void WriteProgramParameters(MainWindows& windows);
// Line 1: the working folder; a missing one opens the folder panel.
void RestoreWorkingFolder(MainWindows& windows);
void SaveWorkingFolder(MainWindows& windows);

} // namespace quovalis
