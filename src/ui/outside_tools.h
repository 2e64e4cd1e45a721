#pragma once

#include <QString>

namespace quovalis {

// The help guide beside the windows.
QString HelpFilePath();
// "?": opens the guide with the desktop's viewer, else a browser on its file address.
void OpenHelp();
// What stands in for the device manager: the serial devices present and where each COM goes.
QString SerialDevicesReport();
// "Gestionnaire des périphériques": the device manager on Windows, the report above
// elsewhere.
void ShowSerialDevices();
// A serial terminal: the one shipped beside the program on Windows, one found on the system
// elsewhere; on Linux a failure to start it is not reported.
void StartSerialTerminal();

} // namespace quovalis
