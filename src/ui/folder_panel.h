#pragma once

#include <QString>

namespace quovalis {

class MainWindows;

// The working-folder panel of the main window.
void ToggleFolderPanel(MainWindows& windows);
void SpeedButton_choix_repClick(MainWindows& windows);
void SpeedButton_valider_repertoireClick(MainWindows& windows);
void SpeedButton_annuler_repertoireClick(MainWindows& windows);
void SpeedButton_panel_dir_closeClick(MainWindows& windows);
// Enter in the folder box: checks the folder, or creates it after a question.
void Edit_repertoireKeyUp(MainWindows& windows, int key);
void DriveComboBox1Change(MainWindows& windows);
// Shows a folder in the folder list (as a double-click or a jump does).
void ShowFolderInList(MainWindows& windows, const QString& folder);
void DirectoryListBox1Change(MainWindows& windows);
void DirectoryListBox1Click(MainWindows& windows);
void DirectoryListBox1RightClick(MainWindows& windows);
void FileListBox1DblClick(MainWindows& windows);
void Panel_rep_desktopClick(MainWindows& windows);
void Panel_mes_documentsClick(MainWindows& windows);
// Shows the working folder in the desktop's file manager, so that a saved file is found
// without a terminal.
void SpeedButton_ouvrir_dossierClick(MainWindows& windows);
void FixFolderField(MainWindows& windows);
bool FolderPanelOpen(MainWindows& windows);

} // namespace quovalis
