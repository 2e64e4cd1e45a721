#pragma once

#include <QString>

namespace quovalis {

class Program;

// Adds one line to the measurement lines and to both of their memos.
void AppendMeasurementLine(Program& program, const QString& line);
// Both lists show the lines added to the measurement lines since they last looked.
void ShowNewMeasurementLines(Program& program);
void ClearMeasurementLines(Program& program);

// Saves the measurement lines into a new file (the "sauvegarde_auto" sub-folder while an
// automatic save runs) and onto the clipboard; opens a manual save in the text editor.
// Returns the file's full name, or an empty text when there was nothing to save.
QString SaveMeasurements(Program& program);
// Saves and reports the save in the message panel.
void enregistrer_donnees(Program& program);
void OpenWithTextEditor(Program& program, const QString& folder, const QString& file);

} // namespace quovalis
