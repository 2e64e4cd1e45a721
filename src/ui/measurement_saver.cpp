/*
 * Shows the operator what happens to the measurement lines. As lines arrive or are about to be
 * emptied, the models behind the two lists are told, since they view the session's list and learn
 * of changes only by these calls. After a save, the file name, the clipboard and the message panel
 * are brought up to date from the session's state.
 */
#include "ui/measurement_saver.h"

#include "output/measurement_file.h"
#include "processing/message_panel.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "ui/line_models.h"
#include "ui/main_windows.h"
#include "util/launcher.h"
#include "util/textfields.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>

namespace quovalis {

void ShowNewMeasurementLines(MainWindows& windows) {
    // The cast is unchecked: Memo2 of the main window must hold a MeasurementLinesModel, and that
    // of the parameters window a LineHistoryModel.
    static_cast<MeasurementLinesModel*>(windows.Form1().Memo2->model())->Sync();
    if (windows.HasForm2()) static_cast<LineHistoryModel*>(windows.Form2().Memo2->model())->Sync();
}

void KeepShownMeasurementLines(MainWindows& windows) {
    if (windows.HasForm2())
        static_cast<LineHistoryModel*>(windows.Form2().Memo2->model())->KeepCurrentLines();
}

void ShowSave(MainWindows& windows, const SaveReport& report) {
    TForm1& f1 = windows.Form1();
    // The file's own name where the operator looks, so that it can be found in the folder.
    f1.ShowSavedFile(QStringLiteral(" sauvegard\u00E9 \u00E0 ") +
                         report.when.toString(QStringLiteral("HH'H'mm")) + QStringLiteral(" : "),
                     QFileInfo(report.file).fileName());
    // The label shows the bare file name; the full path is in its tooltip.
    f1.Label11->setToolTip(report.file);
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(MeasurementText(windows.State().MeasurementLines));
    // An automatic save opens no editor, so a running test is not interrupted by a new window at
    // each one.
    if (!report.automatic) {
        const QFileInfo info(report.file);
        OpenWithTextEditor(windows, info.path(), info.fileName());
    }
}

void enregistrer_donnees(MainWindows& windows) {
    ShowSaveInPanel(windows, windows.Session().SaveMeasurements());
}

void ShowSaveInPanel(MainWindows& windows, const QString& name) {
    TForm1& f1 = windows.Form1();
    // Hidden before the test on the name, so the button goes even when nothing was saved.
    f1.SpeedButton_annuler->hide();
    if (name.isEmpty()) return;
    // The first line is not counted as a record: 11 lines are announced as 10.
    f1.Label_mess->setText(QString::number(windows.State().MeasurementLines.size() - 1) +
                           QStringLiteral(" enregistrements effectu\u00E9s dans \n") + name +
                           QStringLiteral("\n  et dans le presse_papier"));
    // The width is worked out from the label's text, so the text must be set first.
    f1.SetMessagePanelWidth(MessagePanelWidth(f1.Label_mess->text(), 641));
    // Paints at once instead of waiting for the event loop.
    f1.Label_mess->repaint();
}

void OpenWithTextEditor(MainWindows& windows, const QString& folder, const QString& file) {
    const QString editor = TrimBoth(windows.State().options.editor);
    StartDetached(editor, {folder + QLatin1Char('/') + file});
}

} // namespace quovalis
