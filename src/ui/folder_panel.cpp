/*
 * Lets the operator browse to, type or create the working folder. A flag in the session, not the
 * panel's visibility, tells the handlers that a choice is pending, and DirectoryListFolder on
 * Form1 holds the folder being browsed. Opening keeps the box's former text in Label_dir_anc. From
 * there Valider takes the browsed folder into the box and the session, while Annuler puts the
 * former text back; red text marks a choice not yet validated.
 */
#include "ui/folder_panel.h"

#include "ui/main_windows.h"
#include "output/folder_paths.h"
#include "ui/measurement_saver.h"
#include "ui/form1.h"
#include "ui/state_views.h"
#include "util/dialogs.h"
#include "util/errors.h"
#include "util/launcher.h"

#include <QDir>
#include <QFileInfo>

namespace quovalis {
namespace {

// Must stay equal to the text Form1 gives the box when it builds it: comparing with it is how the
// panel knows that nothing has been entered yet.
const QString kPlaceholder = QStringLiteral("r\u00E9pertoire");
constexpr Colour kRed = Rgb(255, 0, 0);
constexpr Colour kBlack = Rgb(0, 0, 0);

bool isFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

void fillFolderList(TForm1& f) {
    f.DirectoryListBox1->clear();
    const QDir dir(f.DirectoryListFolder);
    // NoDotAndDotDot removes the parent entry from the listing, so it is added by hand, except at
    // a root, which has no parent. Form1's double click handler looks for this exact text.
    if (!dir.isRoot()) f.DirectoryListBox1->addItem(QStringLiteral(".."));
    f.DirectoryListBox1->addItems(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
}

void fillFileList(TForm1& f) {
    f.FileListBox1->clear();
    f.FileListBox1->addItems(QDir(f.DirectoryListFolder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
}

void selectDrive(TForm1& f) {
    const QStringList drives = DriveList();
    // Signals are held back while the list is refilled, so that no listener sees an empty or
    // half-filled list as a choice.
    f.DriveComboBox1->blockSignals(true);
    f.DriveComboBox1->clear();
    f.DriveComboBox1->addItems(drives);
    f.DriveComboBox1->setCurrentText(DriveOf(f.DirectoryListFolder, drives));
    f.DriveComboBox1->blockSignals(false);
}

void setNormal(QWidget* w) { ui::SetFontColour(w, kBlack); }

// Puts the focus on the next useful button: the COM test before it has started, then Start, or
// Stop when Start is disabled. With both disabled the focus stays where it is.
void focusAfterValidation(MainWindows& windows, TForm1& f) {
    if (!windows.State().status.started) {
        f.Button_test_com->setFocus();
    } else if (f.Button_START->isEnabled()) {
        f.Button_START->setFocus();
    } else if (f.Button_stop->isEnabled()) {
        f.Button_stop->setFocus();
    }
}

} // namespace

bool FolderPanelOpen(MainWindows& windows) { return windows.State().status.folderPanelOpen; }

namespace {

void setFolderPanelOpen(MainWindows& windows, bool open) {
    windows.Session().SetFolderPanelOpen(open);
}

} // namespace

void FixFolderField(MainWindows& windows) {
    QLineEdit* e = windows.Form1().Edit_repertoire;
    e->setText(AddTrailingBackslash(e->text()));
}

// The folder must be stored before the lists are filled, since both read it. The last call fills
// the file list and, with the panel open, copies the folder into the box.
void ShowFolderInList(MainWindows& windows, const QString& folder) {
    TForm1& f = windows.Form1();
    f.DirectoryListFolder = QDir::cleanPath(QDir(folder).absolutePath());
    fillFolderList(f);
    DirectoryListBox1Change(windows);
}

void ToggleFolderPanel(MainWindows& windows) {
    TForm1& f = windows.Form1();
    setFolderPanelOpen(windows, !FolderPanelOpen(windows));
    if (!FolderPanelOpen(windows)) {
        // The flag has just been turned off by the toggle. It is set again because the cancel
        // handler restores the former text only while the panel counts as open, and that handler
        // then clears it for good.
        setFolderPanelOpen(windows, true);
        SpeedButton_annuler_repertoireClick(windows);
        return;
    }
    QString d = f.Edit_repertoire->text();
    if (!isFolder(d)) {
        // The user's documents, never the folder the program happens to be started from (a
        // source tree, a program folder).
        const QString c = SpecialFolderPath(SpecialFolder::Documents);
        // No folder chosen yet (a first start): say what the folder is for and where to choose it.
        if (d.isEmpty())
            ShowMessage(QStringLiteral("\nAucun dossier de travail choisi : c'est l\u00E0 que les mesures sont enregistr\u00E9es.\n\n"
                                       "Le choisir dans le panneau qui s'ouvre sous le nom du dossier, puis \u00AB Valider \u00BB ;\n"
                                       " proposition modifiable <") +
                        c + QLatin1Char('>'));
        else if (d != kPlaceholder)
            ShowMessage(QStringLiteral("\nr\u00E9pertoire <") + d + QStringLiteral("> inexistant\n\n proposition modifiable <") +
                        c + QLatin1Char('>'));
        // From here the proposal is browsed in place of the unusable text. The box itself still
        // holds what the operator had, for Label_dir_anc below.
        d = c;
    }
    // Set before the three calls that follow, which all read it.
    f.DirectoryListFolder = QDir::cleanPath(QDir(d).absolutePath());
    selectDrive(f);
    fillFolderList(f);
    fillFileList(f);

    const QRect e = f.Edit_repertoire->geometry();
    // QRect::bottom() is the last pixel inside, hence the + 1 before the gap of 10: a box at y 7
    // with height 34 has its bottom at 40, and the panel starts at 51.
    const int top = e.bottom() + 1 + 10;
    f.Panel_dir->setGeometry(e.left(), top, f.Panel_dir->width(), std::max(100, f.height() - 50 - top));
    // Taken before the proposal can replace the text, so that Annuler has the former one to go
    // back to.
    f.Label_dir_anc->setText(f.Edit_repertoire->text());
    // An empty field (no folder saved yet) takes the proposal too, so that it can be edited
    // and validated rather than asked to be created under an empty name.
    if (f.Edit_repertoire->text() == kPlaceholder || f.Edit_repertoire->text().isEmpty())
        DirectoryListBox1Change(windows);
    FixFolderField(windows);
    f.Label45->setText(QString::number(f.FileListBox1->count()));
    DirectoryListBox1Click(windows);
    f.Panel_dir->show();
    f.Panel_dir->raise();
}

// The toggle may open or close the panel; either way the text it leaves in the box becomes the
// session's working folder.
void SpeedButton_choix_repClick(MainWindows& windows) {
    ToggleFolderPanel(windows);
    windows.Session().SetWorkingFolder(AddTrailingBackslash(windows.Form1().Edit_repertoire->text()));
}

void SpeedButton_valider_repertoireClick(MainWindows& windows) {
    TForm1& f = windows.Form1();
    if (FolderPanelOpen(windows)) {
        // Runs the same check as Enter in the box, which may create the folder. If the creation
        // fails, the FileError leaves from here with the flag still set, so the panel stays open.
        Edit_repertoireKeyUp(windows, Qt::Key_Return);
        f.Edit_repertoire->setText(f.DirectoryListFolder);
        setNormal(f.Edit_repertoire);
        setFolderPanelOpen(windows, false);
        FixFolderField(windows);
        windows.Session().SetWorkingFolder(f.Edit_repertoire->text());
        // The save is an optional hook and may be unset. It comes after SetWorkingFolder so that
        // it can find the new folder in the session.
        if (windows.saveWorkingFolder) windows.saveWorkingFolder();
    }
    setNormal(f.SpeedButton_valider_repertoire);
    f.Label45->setText(QString::number(f.FileListBox1->count()));
    f.Panel_dir->hide();
    f.Panel2->hide();
    focusAfterValidation(windows, f);
}

void SpeedButton_annuler_repertoireClick(MainWindows& windows) {
    TForm1& f = windows.Form1();
    // With no choice pending the box is left alone, since Label_dir_anc may hold an older text.
    if (FolderPanelOpen(windows)) {
        f.Edit_repertoire->setText(f.Label_dir_anc->text());
        setNormal(f.Edit_repertoire);
        setFolderPanelOpen(windows, false);
    }
    setNormal(f.SpeedButton_valider_repertoire);
    f.Panel_dir->hide();
    f.Panel2->hide();
    if (f.Button_START->isVisible() && f.Button_START->isEnabled()) f.Button_START->setFocus();
}

void SpeedButton_panel_dir_closeClick(MainWindows& windows) { SpeedButton_annuler_repertoireClick(windows); }

void Edit_repertoireKeyUp(MainWindows& windows, int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
    TForm1& f = windows.Form1();
    // Once readings exist, Enter no longer checks or creates a folder.
    if (windows.State().store.SampleCount != 0) {
        f.Panel_question->hide();
        return;
    }
    FixFolderField(windows);
    const QString t = f.Edit_repertoire->text();
    if (isFolder(t)) {
        f.Panel_question->hide();
        return;
    }
    if (!AskYesNo(QStringLiteral(" Le dossier  <") + t + QStringLiteral(">    \n\n   n'existe pas, le cr\u00E9er ?,")))
        return;
    // mkdir() makes the last level only: for a/b it fails when a does not exist. A refusal is
    // thrown rather than returned, so the callers stop too.
    if (t.isEmpty() || !QDir().mkdir(t)) throw FileError(QStringLiteral("Impossible de cr\u00E9er ") + t);
    f.DirectoryListFolder = QDir::cleanPath(t);
    fillFolderList(f);
    fillFileList(f);
    windows.Session().SetWorkingFolder(t);
}

// The drive's own text becomes the browsed folder. The box keeps its text until a folder is shown
// through ShowFolderInList.
void DriveComboBox1Change(MainWindows& windows) {
    TForm1& f = windows.Form1();
    f.DirectoryListFolder = f.DriveComboBox1->currentText();
    fillFolderList(f);
    fillFileList(f);
}

void DirectoryListBox1Change(MainWindows& windows) {
    TForm1& f = windows.Form1();
    fillFileList(f);
    // The box follows the browsing only while a choice is pending; a call made with the panel
    // closed must not overwrite the validated folder.
    if (FolderPanelOpen(windows)) {
        ui::SetFontColour(f.Edit_repertoire, kRed);
        f.Edit_repertoire->setText(AddTrailingBackslash(f.DirectoryListFolder));
        f.Edit_repertoire->setToolTip(QStringLiteral("   ") + f.Edit_repertoire->text() + QStringLiteral("    "));
    }
    ui::SetFontColour(f.SpeedButton_valider_repertoire, kRed);
    f.Label45->setText(QString::number(f.FileListBox1->count()));
}

void DirectoryListBox1Click(MainWindows& windows) { fillFileList(windows.Form1()); }

void DirectoryListBox1RightClick(MainWindows& windows) {
    ShowMessage(QString::number(windows.State().store.SampleCount) +
                QStringLiteral("  nouveau dossier => saisir le nom et [Entr\u00E9e]..."));
}

void FileListBox1DblClick(MainWindows& windows) {
    TForm1& f = windows.Form1();
    // There is no current item in an empty list or before a first selection.
    const QListWidgetItem* item = f.FileListBox1->currentItem();
    if (!item) return;
    const QString file = item->text();
    if (AskYesNo(QStringLiteral(" Editer le fichier <") + file + QStringLiteral(">  ?  \n\n")))
        OpenWithTextEditor(windows, f.DirectoryListFolder, file);
}

void Panel_rep_desktopClick(MainWindows& windows) {
    ShowFolderInList(windows, SpecialFolderPath(SpecialFolder::Desktop));
    // Comes second because it reads the folder that ShowFolderInList has just stored.
    selectDrive(windows.Form1());
}

void SpeedButton_ouvrir_dossierClick(MainWindows& windows) {
    const QString folder = windows.State().WorkingFolder;
    if (!isFolder(folder)) {
        ShowMessage(QStringLiteral("dossier de travail <") + folder + QStringLiteral("> inexistant"));
        return;
    }
    // The folder is captured by value because the callback given to StartWatched may run after
    // this function has returned.
    const auto notOpened = [folder](const QString& manager) {
        ShowMessage(QStringLiteral("gestionnaire de fichiers introuvable (") + manager +
                    QStringLiteral(") ; les fichiers sont dans :\n") + QDir::toNativeSeparators(folder));
    };
#ifdef Q_OS_WIN
    // explorer.exe ends with 1 even when the folder opened: only its start tells.
    if (!StartDetached(QStringLiteral("explorer.exe"), {QDir::toNativeSeparators(folder)}))
        notOpened(QStringLiteral("explorer.exe"));
#else
    StartWatched(QStringLiteral("xdg-open"), {folder}, [notOpened](bool opened) {
        if (!opened) notOpened(QStringLiteral("xdg-open"));
    });
#endif
}

void Panel_mes_documentsClick(MainWindows& windows) {
    ShowFolderInList(windows, SpecialFolderPath(SpecialFolder::Documents));
    selectDrive(windows.Form1());
}

} // namespace quovalis
