#pragma once

#include <QString>

namespace quovalis {

class Program;

// The working-folder panel of the main window.
void ToggleFolderPanel(Program& program);
void SpeedButton_choix_repClick(Program& program);
void SpeedButton_valider_repertoireClick(Program& program);
void SpeedButton_annuler_repertoireClick(Program& program);
void SpeedButton_panel_dir_closeClick(Program& program);
// Enter in the folder box: checks the folder, or creates it after a question.
void Edit_repertoireKeyUp(Program& program, int key);
void DriveComboBox1Change(Program& program);
// Shows a folder in the folder list (as a double-click or a jump does).
void ShowFolderInList(Program& program, const QString& folder);
void DirectoryListBox1Change(Program& program);
void DirectoryListBox1Click(Program& program);
void DirectoryListBox1RightClick(Program& program);
void FileListBox1DblClick(Program& program);
void Panel_rep_desktopClick(Program& program);
void Panel_mes_documentsClick(Program& program);
// Shows the working folder in the desktop's file manager, so that a saved file is found
// without a terminal.
void SpeedButton_ouvrir_dossierClick(Program& program);
void FixFolderField(Program& program);
bool FolderPanelOpen(Program& program);

} // namespace quovalis
