#include "ui/measurement_saver.h"

#include "app/program.h"
#include "output/measurement_file.h"
#include "output/result_sheet.h"
#include "processing/message_panel.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "ui/line_models.h"
#include "ui/salt_gauging.h"
#include "util/datetime.h"
#include "util/launcher.h"
#include "util/textfields.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

namespace quovalis {

void AppendMeasurementLine(Program& program, const QString& line) {
    program.rt.MeasurementLines << line;
    ShowNewMeasurementLines(program);
}

void ShowNewMeasurementLines(Program& program) {
    static_cast<MeasurementLinesModel*>(program.Form1().Memo2->model())->Sync();
    static_cast<LineHistoryModel*>(program.Form2().Memo2->model())->Sync();
}

void ClearMeasurementLines(Program& program) {
    if (program.HasForm2()) static_cast<LineHistoryModel*>(program.Form2().Memo2->model())->KeepCurrentLines();
    program.rt.MeasurementLines.clear();
    static_cast<MeasurementLinesModel*>(program.Form1().Memo2->model())->Sync();
}

QString SaveMeasurements(Program& program) {
    Runtime& rt = program.rt;
    TForm1& f1 = program.Form1();
    const QStringList& lines = rt.MeasurementLines;
    const int count = static_cast<int>(lines.size()) - 1;
    if (lines.isEmpty() || count == rt.LastSavedCount) return {};

    const QDateTime now = CurrentDateTime();
    const QString base = StampedFileBase(MeasurementFileBase(rt.options.measurementName, rt.options.demo),
                                         rt.options.dateInName, now);
    if (base.isEmpty()) return {};

    const bool automatic = rt.AutoSaveInProgress;
    const QString folder = automatic ? rt.WorkingFolder + QStringLiteral("sauvegarde_auto") : rt.WorkingFolder;
    EnsureFolder(folder);
    const long long amplitude = Amplitude(rt.shownHighest1, rt.shownLowest1);
    const QString separator = folder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/");
    const QString name = FreeMeasurementPath(folder + separator + MeasurementFileName(base, count, amplitude));

    WriteMeasurementFile(name, lines);
    rt.LastSavedCount = count;
    const QString sheet = WriteResultSheet(program, name);
    program.journal.FlushSoon();
    // The file's own name where the operator looks, so that it can be found in the folder.
    f1.Label11->setText(QStringLiteral(" sauvegard\u00E9 \u00E0 ") + now.toString(QStringLiteral("HH'H'mm")) +
                        QStringLiteral(" : ") + QFileInfo(name).fileName());
    f1.Label11->setToolTip(name);
    const int room = f1.width() - f1.Label11->x() - 4;
    f1.Label11->resize(std::max(f1.Label11->width(), std::min(f1.Label11->sizeHint().width(), room)),
                       f1.Label11->height());
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(MeasurementText(lines));

    if (automatic) {
        if (!rt.LastAutoSaveFile.isEmpty() && rt.LastAutoSaveFile != name && QFile::exists(rt.LastAutoSaveFile)) {
            QFile::remove(rt.LastAutoSaveFile);
            const QString oldSheet = ResultSheetName(rt.LastAutoSaveFile);
            if (oldSheet != sheet) QFile::remove(oldSheet);
        }
        rt.LastAutoSaveFile = name;
    } else {
        const QFileInfo info(name);
        OpenWithTextEditor(program, info.path(), info.fileName());
    }
    return name;
}

void enregistrer_donnees(Program& program) {
    const QString name = SaveMeasurements(program);
    TForm1& f1 = program.Form1();
    f1.SpeedButton_annuler->hide();
    if (name.isEmpty()) return;
    f1.Label_mess->setText(QString::number(program.rt.MeasurementLines.size() - 1) +
                           QStringLiteral(" enregistrements effectu\u00E9s dans \n") + name +
                           QStringLiteral("\n  et dans le presse_papier"));
    f1.SetMessagePanelWidth(MessagePanelWidth(f1.Label_mess->text(), 641));
    f1.Label_mess->repaint();
}

void OpenWithTextEditor(Program& program, const QString& folder, const QString& file) {
    const QString editor = TrimBoth(program.rt.options.editor);
    StartDetached(editor, {folder + QLatin1Char('/') + file});
}

} // namespace quovalis
