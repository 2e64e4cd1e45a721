#pragma once

#include <QString>

namespace quovalis {

// Folder of the instrument file and the program parameter file: $QUOVALIS_HOME when set
// (created if missing), else the executable's folder when writable, else
// $XDG_CONFIG_HOME/Quovalis (~/.config/Quovalis), created on first use.
QString ConfigFolder();
QString InstrumentFilePath();
QString ParameterFilePath();
// The example file: in the configuration folder if present there, else beside the program.
QString ExampleInstrumentFilePath();

} // namespace quovalis
