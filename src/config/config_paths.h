#pragma once

#include <QString>

#include <optional>

namespace quovalis {

// Folder of the instrument file and the program parameter file: $QUOVALIS_HOME when set
// (created if missing), else the executable's folder when writable and not an installed
// program, else $XDG_CONFIG_HOME/Quovalis (~/.config/Quovalis), created on first use. On
// Windows: the executable's folder when it holds Quovalis.ini (a copy run from a stick),
// else %APPDATA%\Quovalis.
QString ConfigFolder();
// Where an installed program keeps its read-only files (<prefix>/share/quovalis), or an
// empty text when the program runs from its build folder.
QString InstalledDataFolder();
// A file shipped with the program: beside the executable, else in the installed data folder.
QString ProgramDataFile(const QString& name);
QString InstrumentFilePath();
QString ParameterFilePath();
// The salt gauging's mass and conversion factor, beside the parameter file.
QString SaltSettingsFilePath();
// The journal of the readings of a test in progress.
QString JournalFilePath();
// Why a settings file may not be written: a link to a file outside the configuration folder
// (the file behind it is another program's, or a test's); nothing for a plain file or a link
// that stays inside the folder.
std::optional<QString> LinkLeadsOutside(const QString& path);
// The example file: in the configuration folder if present there, else beside the program.
QString ExampleInstrumentFilePath();

} // namespace quovalis
