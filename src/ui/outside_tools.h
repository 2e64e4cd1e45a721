#pragma once

#include <QString>

namespace quovalis {

// The help guide beside the windows.
QString HelpFilePath();
// "?": opens the guide with the desktop's viewer, else a browser on its file address.
void OpenHelp();
// What stands in for the device manager: the serial devices present and where each COM goes.
QString SerialDevicesReport();
// A serial terminal found on the system; a failure to start it is not reported.
void StartSerialTerminal();

} // namespace quovalis
