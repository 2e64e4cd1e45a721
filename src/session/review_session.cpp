#include "output/measurement_file.h"
#include "output/result_sheet.h"
#include "processing/reanalysis.h"
#include "session/run_session.h"
#include "util/datetime.h"
#include "util/dialogs.h"
#include "util/errors.h"
#include "util/file_read.h"
#include "util/numformat.h"
#include "util/textfields.h"

#include <QFileInfo>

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

// The picks as typed: a time of day, on the date of the reading it was clicked from; or a
// date and time typed.
Picks picksFromTexts(const PickTexts& texts, const ReopenedTest& reopened, QString& wrong) {
    Picks p;
    p.slug = reopened.slug;
    std::array<std::optional<TimePick>, 4> picks;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        const QString text = texts[k].trimmed();
        if (text.isEmpty()) continue;
        picks[k] = ParseTimePick(text);
        if (!picks[k]) {
            wrong = k < 2    ? QStringLiteral("base : deux heures hh:mm:ss attendues")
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

std::optional<QDate> dateOf(const LoadedReading& reading) {
    return reading.when > 0 ? std::optional(FromDateTime(reading.when).date()) : std::nullopt;
}

} // namespace

void RunSession::ChooseTestFile(const AxisLimitTexts& typed) {
    if (rt_.status.run != RunState::Idle) {
        ShowMessage(QStringLiteral("arr\u00EAter l'essai en cours avant de relire un fichier"));
        return;
    }
    if (static_cast<int>(rt_.MeasurementLines.size()) - 1 > rt_.LastSavedCount) {
        if (!AskYesNo(QStringLiteral(
                "les mesures de l'essai en cours ne sont pas toutes enregistr\u00E9es : "
                "les enregistrer avant de relire un fichier ?")))
            return;
        SaveMeasurements();
    }
    // The result sheets beside the measurement files are not tests to open again.
    const QString path = ChooseFile(
        rt_.WorkingFolder, QStringLiteral("Mesures (*.txt *.csv *.CSV);;Tous les fichiers (*)"),
        QStringLiteral("_bilan.txt"));
    if (path.isEmpty()) return;
    OpenTestFile(path, typed);
}

bool RunSession::OpenTestFile(const QString& path, const AxisLimitTexts& typed) {
    Runtime& rt = rt_;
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
            LogStatus(QFileInfo(path).fileName() + QStringLiteral(" : ") + p);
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

    ResetTest(typed);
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
    rt.displayLast = store.SampleCount;
    rt.reopened.active = true;
    rt.reopened.path = path;
    rt.reopened.test = std::move(test);
    rt.reopened.dates = {};
    // A file holding several slugs: the first judged, the others offered.
    rt.reopened.slug = 1;
    rt.reopened.slugCount =
        rt.reopened.test.markIndex < 0 ? static_cast<int>(SlugsOf(rt.reopened.test).size()) : 0;
    AxesShown shown;
    shown.axes.assign(axes.axes.begin(), axes.axes.end());
    shown.extremes.assign(axes.extremes.begin(), axes.extremes.end());
    emit reviewOpened(shown);
    RecomputeReview({});
    return true;
}

void RunSession::RecomputeReview(const PickTexts& typed) {
    Runtime& rt = rt_;
    if (!rt.reopened.active) return;
    QString wrong;
    const Picks picks = picksFromTexts(typed, rt.reopened, wrong);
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

    ReviewShown shown;
    const int shownIndex[] = {r.baselineFirst, r.baselineLast, r.markIndex, r.endIndex};
    for (std::size_t k = 0; k < shown.picks.size(); ++k) {
        const LoadedReading& reading = test.readings[static_cast<std::size_t>(shownIndex[k])];
        shown.picks[k] = reading.clock;
        rt.reopened.dates[k] = dateOf(reading);
    }
    shown.found = r.found;
    const TracerView view{rt.processing.DisplayDecimals, test.prefix, test.unit1,
                          rt.options.areaFactorText};
    shown.tracingLabel =
        TracingLabel(r.data.baselineMean, a.hasPeak ? a.peakValue : 0, r.data.area, view);
    shown.dischargeLine = DischargeLine(a);
    shown.flagLines = FlagLines(a);
    emit reviewChanged(shown);
    emit plotStale();
}

void RunSession::WriteReviewSheet(const PickTexts& typed) {
    Runtime& rt = rt_;
    if (!rt.reopened.active) return;
    const LoadedTest& test = rt.reopened.test;
    QString wrong;
    const Reanalysis r =
        BuildPassage(test, picksFromTexts(typed, rt.reopened, wrong), rt.tracer.AreaFactor);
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
    const SheetInputs in = sheetInputs(rt, r);
    WriteMeasurementFile(name, ResultSheetLines(r.data, a, rt.salt, in));
    fileWithSheet(name, rt.reopened.path, r.data, a, in, true);
    ShowMessage(QStringLiteral("bilan \u00E9crit dans <") + name + QLatin1Char('>'));
}

QString RunSession::PickReviewReading(int k, int n) {
    const LoadedReading& reading = rt_.reopened.test.readings[static_cast<std::size_t>(n - 1)];
    if (k >= 0 && k < static_cast<int>(rt_.reopened.dates.size()))
        rt_.reopened.dates[static_cast<std::size_t>(k)] = dateOf(reading);
    return reading.clock;
}

void RunSession::ChooseReviewSlug(int slug) {
    if (!rt_.reopened.active) return;
    rt_.reopened.slug = slug;
    rt_.reopened.dates = {};
    RecomputeReview({});
}

} // namespace quovalis
