#pragma once

namespace quovalis {

class Program;

// Opens the active instrument's port in the chosen read mode (no port in demo mode) and
// runs the acquisition loop until the stop flag is set. Returns when the loop ends.
void OpenAndRun(Program& program);
void RunAcquisition(Program& program);
void ClosePort(Program& program);
// "liste COMx": tries COM1 to COM10 with the port layer of the read mode (none in demo mode).
void ListPorts(Program& program);

// Waits ms milliseconds while the windows keep reacting; returns early once a stop is
// requested.
void WaitDispatching(Program& program, int ms);

} // namespace quovalis
