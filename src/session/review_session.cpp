#include "gauging/texts.h"
#include "gauging/two_probes.h"
#include "output/gauging_record.h"
#include "output/measurement_file.h"
#include "output/result_sheet.h"
#include "output/season_table.h"
#include "session/gauging_job.h"
#include "session/run_session.h"
#include "util/datetime.h"
#include "util/dialogs.h"
#include "util/errors.h"
#include "util/numformat.h"
#include "util/textfields.h"

#include <QFileInfo>

#include <algorithm>

namespace quovalis {
namespace {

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
        const QString text = reopened.picked[k] ? texts[k].trimmed() : QString();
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

SheetInputs sheetInputs(const Runtime& rt) {
    return {rt.reopened.test.instrument, rt.options.areaFactorText,
            rt.options.decimalSign == 1 ? FileDecimalSign::Point : FileDecimalSign::Comma, true};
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
    const auto choose =
        [&](const std::vector<DownloadQuantity>& quantities) -> std::optional<QuantityChoice> {
        if (quantities.size() <= 1)
            return QuantityChoice{quantities.empty() ? QString() : quantities[0].mode, {}};
        QStringList labels;
        for (const DownloadQuantity& q : quantities)
            labels << q.Label();
        const auto chosen = ChooseItem(QStringLiteral("grandeur 1 ?"), labels);
        if (!chosen || *chosen < 0 || *chosen >= static_cast<int>(quantities.size()))
            return std::nullopt;
        return QuantityChoice{quantities[static_cast<std::size_t>(*chosen)].mode, {}};
    };
    GaugingSource source = ReadGaugingSource(path, choose, {});
    if (source.abandoned) return false;
    if (!source.error.isEmpty()) {
        ShowMessage(QStringLiteral("<") + path + QStringLiteral("> : ") + source.error);
        return false;
    }
    LoadedTest& test = source.test;
    if (!test.problems.isEmpty()) {
        for (const QString& p : test.problems)
            LogStatus(QFileInfo(path).fileName() + QStringLiteral(" : ") + p);
        ShowMessage(QStringLiteral("<") + path + QStringLiteral("> : lignes ignor\u00E9es\n") +
                    ProblemSummary(test.problems, ShownProblems).join(QLatin1Char('\n')));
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
        // A blank cell has no value to draw.
        const double value2 = std::isfinite(r.value2) ? r.value2 : 0;
        store.Record(n) = {r.value1, value2};
        store.Time(n).Set(r.clock);
        store.SampleCount = n;
        AxisAutoRange(r.value1, value2, rt.plot.axis1, rt.plot.axis2, rt.extremes, axes);
    }
    rt.displayLast = store.SampleCount;
    rt.reopened.active = true;
    rt.reopened.path = path;
    rt.reopened.recording = std::make_shared<const Recording>(SeriesOf(test), rt.salt);
    rt.reopened.test = std::move(test);
    rt.reopened.dates = {};
    rt.reopened.picked = {};
    // A file holding several slugs: the first judged, the others offered.
    rt.reopened.slug = 1;
    rt.reopened.slugCount = rt.reopened.test.markIndex < 0
                                ? static_cast<int>(rt.reopened.recording->Slugs().size())
                                : 0;
    AxesShown shown;
    shown.axes.assign(axes.axes.begin(), axes.axes.end());
    shown.extremes.assign(axes.extremes.begin(), axes.extremes.end());
    emit reviewOpened(shown);
    RecomputeReview({});
    return true;
}

std::optional<GaugingTask> RunSession::reviewTask(const PickTexts& typed) {
    Runtime& rt = rt_;
    QString wrong;
    const Picks picks = picksFromTexts(typed, rt.reopened, wrong);
    if (!wrong.isEmpty()) {
        ShowMessage(wrong);
        return std::nullopt;
    }
    // The salt settings of now: a CF typed since the file was opened counts.
    if (!rt.reopened.recording || !(rt.reopened.recording->Settings() == rt.salt))
        rt.reopened.recording =
            std::make_shared<const Recording>(SeriesOf(rt.reopened.test), rt.salt);
    if (rt.reopened.probe2 && !(rt.reopened.probe2->Settings() == rt.salt.ForProbe2()))
        rt.reopened.probe2 = std::make_shared<const Recording>(SeriesOf(rt.reopened.probe2Test),
                                                               rt.salt.ForProbe2());
    GaugingTask t;
    t.source = rt.reopened.path;
    t.one = rt.reopened.recording;
    t.name1 = QFileInfo(rt.reopened.path).fileName();
    if (rt.reopened.probe2) {
        t.source2 = rt.reopened.probe2Path;
        t.two = rt.reopened.probe2;
        t.name2 = QFileInfo(rt.reopened.probe2Path).fileName();
    }
    t.picks = picks;
    t.fileMark = rt.reopened.test.markIndex;
    t.only = picks.slug; // the slug shown, of those found
    t.areaFactor = rt.tracer.AreaFactor;
    t.sheet = sheetInputs(rt);
    return t;
}

void RunSession::RecomputeReview(const PickTexts& typed) {
    Runtime& rt = rt_;
    if (!rt.reopened.active) return;
    const std::optional<GaugingTask> task = reviewTask(typed);
    if (!task) return;
    const std::vector<JudgedGauging> judged = JudgeTask(*task);
    if (judged.empty() || !judged.front().one) {
        ShowMessage(judged.empty() ? QStringLiteral("aucun passage") : judged.front().error);
        return;
    }
    const GaugingResult& g = *judged.front().one;
    const Recording& recording = *rt.reopened.recording;
    const LoadedTest& test = rt.reopened.test;
    // Store indices are the file's readings, from 1.
    const auto stored = [&](int i) { return recording.SourceIndex(i) + 1; };
    rt.store.TracingStartIndex = stored(g.Mark());
    rt.tracer.Baseline = g.background.before.value;
    rt.tracer.Area = g.area.value;
    rt.reopened.peakIndex = g.peak.index >= 0 ? stored(g.peak.index) : 0;
    rt.reopened.guides = {stored(g.selection.baselineFirst), stored(g.selection.baselineLast),
                          stored(g.End())};
    // One slug of several: the graph shows it, from its baseline to a while past its end.
    if (rt.reopened.slugCount > 1) {
        const int from = rt.reopened.guides[0], end = rt.reopened.guides[2];
        const int span = std::max(1, end - from);
        rt.reopened.firstShown = std::max(1, from - span / 10);
        rt.reopened.lastShown = std::min(rt.store.SampleCount, end + span / 4);
    } else {
        rt.reopened.firstShown = rt.reopened.lastShown = 0;
    }

    ReviewShown shown;
    const int shownIndex[] = {g.selection.baselineFirst, g.selection.baselineLast, g.Mark(),
                              g.End()};
    for (std::size_t k = 0; k < shown.picks.size(); ++k) {
        const LoadedReading& reading =
            test.readings[static_cast<std::size_t>(recording.SourceIndex(shownIndex[k]))];
        shown.picks[k] = reading.clock;
        rt.reopened.dates[k] = dateOf(reading);
    }
    shown.found = g.selection.markBy == Chosen::Found;
    const TracerView view{rt.processing.DisplayDecimals, test.prefix, test.unit1,
                          rt.options.areaFactorText};
    shown.tracingLabel = TracingLabel(g.background.before.value,
                                      g.peak.index >= 0 ? g.peak.value : 0, g.area.value, view);
    shown.dischargeLine = DischargeLine(g);
    shown.flagLines = FlagLines(g);
    if (const auto& two = judged.front().two) {
        shown.dischargeLine = TwoProbeDischargeLine(g, *two);
        shown.flagLines = TwoProbeFlagLines(g, *two);
    } else if (rt.reopened.probe2) {
        shown.flagLines = (judged.front().error + QLatin1Char('\n') + shown.flagLines).trimmed();
    }
    emit reviewChanged(shown);
    emit plotStale();
}

void RunSession::WriteReviewSheet(const PickTexts& typed) {
    Runtime& rt = rt_;
    if (!rt.reopened.active) return;
    std::optional<GaugingTask> task = reviewTask(typed);
    if (!task) return;
    // Each slug of a file its own sheet and its own line in the season's table.
    GaugingRequest request;
    request.tasks.push_back(std::move(*task));
    request.sheetPlace = SheetPlace::Beside;
    request.replaceSheet = [this](const QString& name) {
        return AskYesNo(QStringLiteral("<") + name + QStringLiteral("> existe : le remplacer ?"));
    };
    request.table = rt.WorkingFolder + QString::fromLatin1(SeasonTableName);
    const GaugingReport report = RunGaugingJob(request);
    if (report.gaugings.empty()) return;
    const FiledGauging& f = report.gaugings.front();
    if (!f.error.isEmpty()) {
        ShowMessage(f.error);
        return;
    }
    if (f.kept || f.sheet.isEmpty()) return;
    if (!f.pictureError.isEmpty()) ShowMessage(f.pictureError);
    if (!report.tableError.isEmpty()) ShowMessage(report.tableError);
    ShowMessage(QStringLiteral("bilan \u00E9crit dans <") + f.sheet + QLatin1Char('>'));
}

QString RunSession::PickReviewReading(int k, int n) {
    const LoadedReading& reading = rt_.reopened.test.readings[static_cast<std::size_t>(n - 1)];
    if (k >= 0 && k < static_cast<int>(rt_.reopened.dates.size())) {
        rt_.reopened.dates[static_cast<std::size_t>(k)] = dateOf(reading);
        rt_.reopened.picked[static_cast<std::size_t>(k)] = true;
    }
    return reading.clock;
}

void RunSession::ChooseReviewSlug(int slug) {
    if (!rt_.reopened.active) return;
    rt_.reopened.slug = slug;
    rt_.reopened.dates = {};
    rt_.reopened.picked = {};
    RecomputeReview({});
}

void RunSession::ChooseProbe2File() {
    if (!rt_.reopened.active) return;
    const QString path =
        ChooseFile(QFileInfo(rt_.reopened.path).absolutePath(),
                   QStringLiteral("Mesures (*.txt *.csv *.CSV);;Tous les fichiers (*)"),
                   QStringLiteral("_bilan.txt"));
    if (!path.isEmpty()) OpenProbe2File(path);
}

bool RunSession::OpenProbe2File(const QString& path) {
    if (!rt_.reopened.active) return false;
    // A download holding several quantities: its first, the conductivity as a rule.
    const auto choose =
        [](const std::vector<DownloadQuantity>& quantities) -> std::optional<QuantityChoice> {
        return QuantityChoice{quantities.empty() ? QString() : quantities[0].mode, {}};
    };
    const GaugingSource source = ReadGaugingSource(path, choose, {});
    if (!source.error.isEmpty()) {
        ShowMessage(QStringLiteral("<") + path + QStringLiteral("> : ") + source.error);
        return false;
    }
    rt_.reopened.probe2Path = path;
    rt_.reopened.probe2Test = source.test;
    rt_.reopened.probe2 =
        std::make_shared<const Recording>(SeriesOf(source.test), rt_.salt.ForProbe2());
    RecomputeReview({});
    return true;
}

} // namespace quovalis
