#pragma once

#include <QString>

namespace quovalis {

class MainWindows;
struct SaveReport;

// Both lists show the lines added to the measurement lines since they last looked.
void ShowNewMeasurementLines(MainWindows& windows);
// The parameters window's list keeps the lines of a test about to be emptied.
void KeepShownMeasurementLines(MainWindows& windows);

// A save shown: its file's name where the operator looks, the lines on the clipboard, and a
// save made by hand opened in the text editor.
void ShowSave(MainWindows& windows, const SaveReport& report);
// Saves and reports the save in the message panel.
void enregistrer_donnees(MainWindows& windows);
// The message panel says where a save went (nothing when there was nothing to save).
void ShowSaveInPanel(MainWindows& windows, const QString& file);
void OpenWithTextEditor(MainWindows& windows, const QString& folder, const QString& file);

} // namespace quovalis
