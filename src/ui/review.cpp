#include "ui/review.h"

#include "ui/main_windows.h"
#include "graph/plot_geometry.h"
#include "output/result_sheet.h"
#include "processing/reanalysis.h"
#include "ui/form1.h"
#include "ui/measurement_saver.h"
#include "ui/plot_view.h"
#include "ui/run_reset.h"
#include "util/dialogs.h"
#include "util/errors.h"
#include "util/file_read.h"
#include "util/numformat.h"
#include "util/textfields.h"

#include <QFile>
#include <QFileInfo>

#include <map>

namespace quovalis {
namespace {

constexpr qint64 MaxFileBytes = 256LL * 1024 * 1024;
constexpr int ShownProblems = 20;

// The axes as the readings' auto-range leaves them, shown once at the end.
class LastAxisTexts : public AxisDisplay {
  public:
    void ShowAxisValue(AxisField field, const QString& text) override { axes[field] = text; }
    void ShowExtreme(ExtremeLabel label, const QString& text) override { extremes[label] = text; }
    std::map<AxisField, QString> axes;
    std::map<ExtremeLabel, QString> extremes;
};

std::array<QLineEdit*, 4> pickBoxes(const TForm1& f) {
    return {f.Edit_base_de, f.Edit_base_a, f.Edit_trace_relu, f.Edit_fin_relu};
}

// The picks from the boxes: a time of day, on the date of the reading it was clicked from;
// or a date and time typed.
Picks picksFromBoxes(const TForm1& f, const ReopenedTest& reopened, QString& wrong) {
    Picks p;
    p.slug = reopened.slug;
    std::array<std::optional<TimePick>, 4> picks;
    const auto boxes = pickBoxes(f);
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        const QString text = boxes[k]->text().trimmed();
        if (text.isEmpty()) continue;
        picks[k] = ParseTimePick(text);
        if (!picks[k]) {
            wrong = k < 2 ? QStringLiteral("base : deux heures hh:mm:ss attendues")
                    : k == 2 ? QStringLiteral("tra\u00E7age : hh:mm:ss attendu")
                             : QStringLiteral("fin : hh:mm:ss attendu");
            return p;
        }
        if (!picks[k]->date && reopened.dates[k]) picks[k]->date = reopened.dates[k];
    }
    if (picks[0] || picks[1]) {
        if (picks[0] && picks[1])
            p.baseline = std::pair{*picks[0], *picks[1]};
        else
            wrong = QStringLiteral("base : deux heures hh:mm:ss attendues");
    }
    p.mark = picks[2];
    p.end = picks[3];
    return p;
}

SheetInputs sheetInputs(const Runtime& rt, const Reanalysis& r) {
    SheetInputs in;
    in.instrument = rt.reopened.test.instrument;
    in.unit = rt.reopened.test.prefix + rt.reopened.test.unit1;
    in.factorText = rt.options.areaFactorText;
    in.end = r.data.tracing.back().when;
    in.sign = rt.options.decimalSign == 1 ? FileDecimalSign::Point : FileDecimalSign::Comma;
    in.timesOnly = rt.reopened.test.kind == LoadedTest::Kind::Measurement;
    in.choices = ChoiceLines(r, rt.reopened.test);
    return in;
}

} // namespace

void OpenSavedTest(MainWindows& windows) {
    Runtime& rt = windows.State();
    if (rt.status.run != RunState::Idle) {
        ShowMessage(QStringLiteral("arr\u00EAter l'essai en cours avant de relire un fichier"));
        return;
    }
    if (static_cast<int>(rt.MeasurementLines.size()) - 1 > rt.LastSavedCount) {
        if (!AskYesNo(QStringLiteral(
                "les mesures de l'essai en cours ne sont pas toutes enregistr\u00E9es : "
                "les enregistrer avant de relire un fichier ?")))
            return;
        windows.Session().SaveMeasurements();
    }
    // The result sheets beside the measurement files are not tests to open again.
    const QString path = ChooseFile(
        rt.WorkingFolder, QStringLiteral("Mesures (*.txt *.csv *.CSV);;Tous les fichiers (*)"),
        QStringLiteral("_bilan.txt"));
    if (path.isEmpty()) return;
    LoadSavedTest(windows, path);
}

bool LoadSavedTest(MainWindows& windows, const QString& path) {
    Runtime& rt = windows.State();
    const FileBytes read = ReadRegularFile(path, MaxFileBytes);
    if (read.error) {
        ShowMessage(QStringLiteral("<") + path + QStringLiteral("> : ") + *read.error);
        return false;
    }
    const QByteArray& bytes = read.bytes;
    QString quantity;
    if (IsDownload(bytes)) {
        const auto quantities = DownloadQuantities(bytes);
        if (quantities.size() > 1) {
            QStringList labels;
            for (const DownloadQuantity& q : quantities)
                labels << q.Label();
            const auto chosen = ChooseItem(QStringLiteral("grandeur 1 ?"), labels);
            if (!chosen || *chosen < 0 || *chosen >= static_cast<int>(quantities.size()))
                return false;
            quantity = quantities[static_cast<std::size_t>(*chosen)].mode;
        }
    }
    LoadedTest test = ReadTestFile(bytes, quantity);
    if (!test.error.isEmpty()) {
        ShowMessage(QStringLiteral("<") + path + QStringLiteral("> : ") + test.error);
        return false;
    }
    if (!test.problems.isEmpty()) {
        for (const QString& p : test.problems)
            windows.LogStatus(QFileInfo(path).fileName() + QStringLiteral(" : ") + p);
        QStringList shown = test.problems.mid(0, ShownProblems);
        if (test.problems.size() > ShownProblems)
            shown << QStringLiteral("... et ") +
                         QString::number(test.problems.size() - ShownProblems) +
                         QStringLiteral(" autres");
        ShowMessage(QStringLiteral("<") + path + QStringLiteral("> : lignes ignor\u00E9es\n") +
                    shown.join(QLatin1Char('\n')));
    }
    if (static_cast<int>(test.readings.size()) > SampleLimit) {
        ShowMessage(QStringLiteral("<") + path + QStringLiteral("> : plus de ") +
                    QString::number(SampleLimit) +
                    QStringLiteral(" mesures, les suivantes ne sont pas montr\u00E9es"));
        test.readings.resize(SampleLimit);
        if (test.markIndex >= SampleLimit) test.markIndex = -1;
    }

    TestReset(windows);
    TForm1& f = windows.Form1();
    rt.processing.InitialPrefix = test.prefix;
    rt.processing.DisplayDecimals =
        DecimalsForPrefix(rt.options.decimalsText, test.prefix, QStringLiteral("0"));
    LastAxisTexts axes;
    SampleStore& store = rt.store;
    for (std::size_t i = 0; i < test.readings.size(); ++i) {
        const LoadedReading& r = test.readings[i];
        const int n = static_cast<int>(i) + 1;
        store.Record(n) = {r.value1, r.value2};
        store.Time(n).Set(r.clock);
        store.SampleCount = n;
        AxisAutoRange(r.value1, r.value2, rt.plot.axis1, rt.plot.axis2, rt.extremes, axes);
    }
    for (const auto& [field, text] : axes.axes)
        f.ShowAxisValue(field, text);
    for (const auto& [label, text] : axes.extremes)
        f.ShowExtreme(label, text);
    rt.displayLast = store.SampleCount;
    f.Label_n->setText(QStringLiteral("n = ") + FormatGrouped(store.SampleCount));
    // The big values are the file's last reading, not the live test's.
    if (!test.readings.empty()) {
        const LoadedReading& last = test.readings.back();
        f.Label_val_grand1->setText(
            TrimBoth(FormatFixed(last.value1, 8, rt.processing.DisplayDecimals) + QLatin1Char(' ') +
                     test.prefix + test.unit1));
        // A file's header names the temperature without its unit, as the instrument table may.
        const QString unit2 =
            test.unit2.isEmpty() && test.name2.toUpper() == QStringLiteral("TEMP\u00C9RATURE")
                ? QStringLiteral("\u00B0C")
                : test.unit2;
        f.Label_val_grand2->setText(test.name2.isEmpty() ? QString()
                                                         : FormatFixed(last.value2, 5, 1) +
                                                               QLatin1Char(' ') + unit2);
    }
    f.Label_grandeur1->setText(test.name1);
    f.Label_grandeur2->setText(test.name2);
    f.Label_multiple_initial->setText(QLatin1Char('[') + test.prefix + QStringLiteral("]\u00B0"));

    rt.reopened.active = true;
    rt.reopened.path = path;
    rt.reopened.test = std::move(test);
    f.Label_relu->setText(QStringLiteral("relu : ") + QFileInfo(path).fileName());
    f.Label_relu->setToolTip(path);
    for (QLineEdit* box : pickBoxes(f))
        box->clear();
    rt.reopened.dates = {};
    // A file holding several slugs: the first judged, the others offered.
    rt.reopened.slug = 1;
    rt.reopened.slugCount = rt.reopened.test.markIndex < 0 ? static_cast<int>(SlugsOf(rt.reopened.test).size()) : 0;
    f.ComboBox_passage->clear();
    for (int k = 1; k <= rt.reopened.slugCount; ++k)
        f.ComboBox_passage->addItem(
            QStringLiteral("passage %1 sur %2").arg(k).arg(rt.reopened.slugCount));
    f.ComboBox_passage->setVisible(rt.reopened.slugCount > 1);
    f.Panel_relire->show();
    f.Panel_relire->raise();
    RecomputeReview(windows);
    return true;
}

void RecomputeReview(MainWindows& windows) {
    Runtime& rt = windows.State();
    if (!rt.reopened.active) return;
    TForm1& f = windows.Form1();
    QString wrong;
    const Picks picks = picksFromBoxes(f, rt.reopened, wrong);
    if (!wrong.isEmpty()) {
        ShowMessage(wrong);
        return;
    }
    const LoadedTest& test = rt.reopened.test;
    const Reanalysis r = BuildPassage(test, picks, rt.tracer.AreaFactor);
    if (!r.error.isEmpty()) {
        ShowMessage(r.error);
        return;
    }
    const DischargeAnalysis a =
        AnalysePassage(r.data, rt.salt, ToMicroSiemensPerCm(test.prefix, test.unit1));
    rt.store.TracingStartIndex = r.markIndex + 1;
    rt.tracer.Baseline = r.data.baselineMean;
    rt.tracer.Area = r.data.area;
    rt.reopened.peakIndex = 0;
    for (int i = r.markIndex + 1; i <= r.endIndex; ++i)
        if (rt.reopened.peakIndex == 0 ||
            test.readings[i].value1 > test.readings[rt.reopened.peakIndex - 1].value1)
            rt.reopened.peakIndex = i + 1;

    const int shownIndex[] = {r.baselineFirst, r.baselineLast, r.markIndex, r.endIndex};
    const auto boxes = pickBoxes(f);
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        const LoadedReading& reading = test.readings[static_cast<std::size_t>(shownIndex[k])];
        boxes[k]->setText(reading.clock);
        rt.reopened.dates[k] =
            reading.when > 0 ? std::optional(FromDateTime(reading.when).date()) : std::nullopt;
    }
    f.Label_relu->setText(
        QStringLiteral("relu : ") + QFileInfo(rt.reopened.path).fileName() +
        (r.found ? QStringLiteral("   (tra\u00E7age trouv\u00E9 dans la courbe)") : QString()));
    const TracerView view{rt.processing.DisplayDecimals, test.prefix, test.unit1,
                          rt.options.areaFactorText};
    f.Label_zero->setText(
        TracingLabel(r.data.baselineMean, a.hasPeak ? a.peakValue : 0, r.data.area, view));
    f.Label_tracage->setText(QStringLiteral("---"));
    f.ShowDischarge(true);
    f.Label_debit->setText(DischargeLine(a));
    f.Label_alertes->setText(FlagLines(a));
    RedrawPlot(windows);
}

void WriteReviewSheet(MainWindows& windows) {
    Runtime& rt = windows.State();
    if (!rt.reopened.active) return;
    const LoadedTest& test = rt.reopened.test;
    QString wrong;
    const Reanalysis r = BuildPassage(test, picksFromBoxes(windows.Form1(), rt.reopened, wrong),
                                      rt.tracer.AreaFactor);
    if (!wrong.isEmpty() || !r.error.isEmpty()) {
        ShowMessage(wrong.isEmpty() ? r.error : wrong);
        return;
    }
    const DischargeAnalysis a =
        AnalysePassage(r.data, rt.salt, ToMicroSiemensPerCm(test.prefix, test.unit1));
    const QString name = ResultSheetName(rt.reopened.path);
    if (QFileInfo(name).absoluteFilePath() == QFileInfo(rt.reopened.path).absoluteFilePath())
        return;
    if (QFileInfo::exists(name) &&
        !AskYesNo(QStringLiteral("<") + name + QStringLiteral("> existe : le remplacer ?")))
        return;
    WriteMeasurementFile(name, ResultSheetLines(r.data, a, rt.salt, sheetInputs(rt, r)));
    ShowMessage(QStringLiteral("bilan \u00E9crit dans <") + name + QLatin1Char('>'));
}

void ReviewGraphClicked(MainWindows& windows, QPoint at) {
    Runtime& rt = windows.State();
    TForm1& f = windows.Form1();
    if (!rt.reopened.active || f.Panel_relire->isHidden() || rt.store.SampleCount < 1) return;
    const int last = rt.store.SampleCount;
    const int width = f.ImageA->bitmap.width();
    int best = 1;
    for (int i = 1; i <= last; ++i)
        if (std::abs(XOfIndex(i, 0, last, width) - at.x()) <
            std::abs(XOfIndex(best, 0, last, width) - at.x()))
            best = i;
    QLineEdit* box = f.ReviewTarget ? f.ReviewTarget : f.Edit_trace_relu;
    const LoadedReading& reading = rt.reopened.test.readings[static_cast<std::size_t>(best - 1)];
    box->setText(reading.clock);
    const auto boxes = pickBoxes(f);
    for (std::size_t k = 0; k < boxes.size(); ++k)
        if (boxes[k] == box)
            rt.reopened.dates[k] =
                reading.when > 0 ? std::optional(FromDateTime(reading.when).date()) : std::nullopt;
    RecomputeReview(windows);
}

void ReviewBoxTyped(MainWindows& windows, const QLineEdit* box) {
    const auto boxes = pickBoxes(windows.Form1());
    for (std::size_t k = 0; k < boxes.size(); ++k)
        if (boxes[k] == box) windows.State().reopened.dates[k].reset();
}

void ChooseReviewSlug(MainWindows& windows, int slug) {
    Runtime& rt = windows.State();
    if (!rt.reopened.active) return;
    rt.reopened.slug = slug;
    for (QLineEdit* box : pickBoxes(windows.Form1()))
        box->clear();
    rt.reopened.dates = {};
    RecomputeReview(windows);
}

} // namespace quovalis
