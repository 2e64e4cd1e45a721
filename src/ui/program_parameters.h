#pragma once

namespace quovalis {

class Program;

// The program parameter file into the controls, and back.
void ReadProgramParameters(Program& program);
void WriteProgramParameters(Program& program);
// Line 1: the working folder; a missing one opens the folder panel.
void RestoreWorkingFolder(Program& program);
void SaveWorkingFolder(Program& program);

} // namespace quovalis
