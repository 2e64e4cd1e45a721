#include "session/run_session.h"

#include "acquisition/serial_ports.h"
#include "config/config_paths.h"
#include "config/salt_settings_file.h"
#include "gauging/texts.h"
#include "gauging/units.h"
#include "processing/axis_autorange.h"
#include "output/folder_paths.h"
#include "output/gauging_record.h"
#include "output/measurement_file.h"
#include "output/result_sheet.h"
#include "output/season_table.h"
#include "processing/message_panel.h"
#include "session/gauging_job.h"
#include "util/datetime.h"
#include "util/dialogs.h"
#include "util/errors.h"
#include "util/numparse.h"
#include "util/timing.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace quovalis {
namespace {

// Applying an instrument records what it shows; the instrument's name is the run's own fact.
class RecordingView : public InstrumentView, public AxisDisplay {
  public:
    RecordingView(Runtime& rt, InstrumentShown& shown) : rt_(rt), shown_(shown) {}
    void ShowInstrumentName(const QString& name) override {
        rt_.instrumentLabel = name;
        add([name](InstrumentView& v) { v.ShowInstrumentName(name); });
    }
    void ShowQuantityNames(const QString& n1, const QString& n2) override {
        add([n1, n2](InstrumentView& v) { v.ShowQuantityNames(n1, n2); });
    }
    void ShowAxis1Max(const QString& t) override {
        add([t](InstrumentView& v) { v.ShowAxis1Max(t); });
    }
    void ShowAxis1Min(const QString& t) override {
        add([t](InstrumentView& v) { v.ShowAxis1Min(t); });
    }
    void ShowAxis1Graduation(const QString& t) override {
        add([t](InstrumentView& v) { v.ShowAxis1Graduation(t); });
    }
    void ShowQuantityColours(Colour c1, Colour c2) override {
        add([c1, c2](InstrumentView& v) { v.ShowQuantityColours(c1, c2); });
    }
    void ShowQuantity2Label(const QString& cell) override {
        add([cell](InstrumentView& v) { v.ShowQuantity2Label(cell); });
    }
    void ShowAxis2(const QString& max, const QString& min, const QString& graduation) override {
        add([max, min, graduation](InstrumentView& v) { v.ShowAxis2(max, min, graduation); });
    }
    void ShowQuantity2Box(Colour c2, const QString& name2) override {
        add([c2, name2](InstrumentView& v) { v.ShowQuantity2Box(c2, name2); });
    }
    void ShowAxisValue(AxisField field, const QString& text) override {
        shown_.widened.axes.emplace_back(field, text);
    }
    void ShowExtreme(ExtremeLabel label, const QString& text) override {
        shown_.widened.extremes.emplace_back(label, text);
    }

  private:
    void add(std::function<void(InstrumentView&)> call) { shown_.calls.push_back(std::move(call)); }
    Runtime& rt_;
    InstrumentShown& shown_;
};

} // namespace

RunSession::RunSession(QObject* parent)
    : QObject(parent), linePort_(std::make_unique<SerialLinePort>()),
      charPort_(std::make_unique<SerialCharPort>()) {}

RunSession::~RunSession() = default;

void RunSession::SetPorts(std::unique_ptr<LinePort> line, std::unique_ptr<CharPort> chars) {
    linePort_ = std::move(line);
    charPort_ = std::move(chars);
}

void RunSession::DispatchEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool RunSession::RestUntilReadable(int handle, int maxMs) {
    QSocketNotifier port(static_cast<qintptr>(handle), QSocketNotifier::Read);
    bool ready = false;
    connect(&port, &QSocketNotifier::activated, this, [&] {
        ready = true;
        port.setEnabled(false);
    });
    QTimer limit;
    limit.setSingleShot(true);
    limit.start(std::max(maxMs, 0));
    // One round: whatever woke it (the port, the limit, a key, a posted event) is handled.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return ready;
}

void RunSession::LoadSaltSettings() {
    const QString path = SaltSettingsFilePath();
    const SaltSettingsRead read = ReadSaltSettings(path);
    rt_.salt = read.settings;
    emit saltChanged();
    if (!read.problems.isEmpty())
        ShowMessage(
            QStringLiteral("fichier du jaugeage au sel <") + path +
            QStringLiteral("> ab\u00EEm\u00E9 :\n") + read.problems.join(QLatin1Char('\n')) +
            QStringLiteral("\nles valeurs touch\u00E9es reprennent leur valeur par d\u00E9faut"));
}

void RunSession::SetSalt(const SaltSettings& salt) {
    if (salt == rt_.salt) return;
    rt_.salt = salt;
    emit saltChanged();
}

void RunSession::SaveSaltSettings() {
    const QString path = SaltSettingsFilePath();
    if (IsDefault(rt_.salt) && !QFileInfo::exists(path)) return;
    if (ReadSaltSettings(path).settings == rt_.salt && QFileInfo::exists(path)) return;
    try {
        WriteSaltSettings(path, rt_.salt);
    } catch (const FileError& e) {
        ShowMessage(e.message());
    }
}

void RunSession::ReplaceSalt(const SaltSettings& salt) {
    SetSalt(salt);
    SaveSaltSettings();
    emit saltReplaced();
}

bool RunSession::HasSecondProbe() const {
    return quovalis::HasSecondProbe(rt_);
}

RunSession::Conductivities RunSession::RecentConductivities(int count, int probe) const {
    Conductivities c;
    const bool second = probe == 2;
    const std::optional<double> toMicro =
        second ? UnitToMicroSiemensPerCm(rt_.settings.Unit2)
               : ToMicroSiemensPerCm(rt_.processing.InitialPrefix, rt_.settings.Unit1);
    if (second && !toMicro) {
        c.problem = QStringLiteral("la grandeur 2 (") + rt_.settings.Unit2 +
                    QStringLiteral(") n'est pas une conductivit\u00E9");
        return c;
    }
    if (!toMicro) {
        c.problem = QStringLiteral("la grandeur 1 (") + rt_.processing.InitialPrefix +
                    rt_.settings.Unit1 + QStringLiteral(") n'est pas une conductivit\u00E9");
        return c;
    }
    // Only a meter sending now: a test stopped, or a meter silent for several of its own
    // steps, leaves readings of another moment.
    if (rt_.status.run == RunState::Idle) {
        c.problem = QStringLiteral(
            "pas de mesure en cours : lancer \u00AB test COM \u00BB ou \u00AB Start \u00BB pour "
            "lire le conductim\u00E8tre");
        return c;
    }
    const std::deque<DateTime>& times = rt_.recentReadingTimes;
    if (times.size() >= 2) {
        const double step = (times.back() - times.front()) / static_cast<double>(times.size() - 1);
        const double silent = Now() - times.back();
        if (silent > std::max(3 * step, 5 * OneSecond)) {
            c.problem = QStringLiteral("conductim\u00E8tre muet depuis %1 s : pas de mesure \u00E0 prendre")
                            .arg(std::lround(silent / OneSecond));
            return c;
        }
    }
    // Referred to 25 °C as the gauging's readings will be, so that CF is in the same terms.
    c.referred = !second && rt_.salt.rawConductivity && IsTemperatureUnit(rt_.settings.Unit2);
    const double k = rt_.salt.temperatureCoefficient / 100;
    const int n = rt_.store.SampleCount;
    for (int i = std::max(1, n - count + 1); i <= n; ++i) {
        const SampleRecord& r = rt_.store.Record(i);
        c.values.push_back(second
                               ? r.Value2 * *toMicro
                               : r.Value1 * *toMicro / (c.referred ? 1 + k * (r.Value2 - 25) : 1));
    }
    return c;
}

QString RunSession::ApplyCalibration(const CalibrationSeries& series, const CalibrationFit& fit,
                                     int probe) {
    const DateTime when = Now();
    SaltSettings s = rt_.salt;
    // Rounded as the boxes show them, so that the boxes read back the same values.
    const double cf = std::round(fit.cf * 10000) / 10000;
    const double uncertainty = std::min(100.0, std::round(fit.cfUncertaintyPercent * 100) / 100);
    const QString origin = CalibrationOrigin(fit, when, PcDecimalSign());
    if (probe == 2) {
        s.cf2 = cf;
        s.cf2UncertaintyPercent = uncertainty;
        s.cf2Origin = origin;
    } else {
        s.cf = cf;
        s.cfUncertaintyPercent = uncertainty;
        s.cfOrigin = origin;
    }
    ReplaceSalt(s);
    EnsureFolder(rt_.WorkingFolder);
    const QString path = AddTrailingBackslash(rt_.WorkingFolder) + CalibrationFileName(when);
    const QChar sign = rt_.options.decimalSign == 1 ? QLatin1Char('.') : QLatin1Char(',');
    WriteMeasurementFile(path, CalibrationFileLines(series, fit, when, sign, s.station));
    return path;
}

LoadResult RunSession::LoadInstrumentsAtStart() {
    rt_.table.InitInstrumentTable();
    return quovalis::LoadInstrumentTable(rt_.table, InstrumentFilePath(), /*ask=*/false);
}

void RunSession::SetInstrumentName(const QString& name) {
    rt_.instrumentLabel = name;
    emit instrumentNameChanged(name);
}

void RunSession::SetGoCaption(const QString& caption) {
    rt_.status.goCaption = caption;
    emit goCaptionChanged(caption);
}

// Each shown value has one source: in demo mode the name stays "DEMO"; with readings in memory
// the axes the table gives widen again around what was read. What was applied before a
// malformed cell is shown before its error goes on.
void RunSession::ApplyActiveInstrument() {
    InstrumentShown shown;
    RecordingView view(rt_, shown);
    try {
        quovalis::ApplyActiveInstrument(rt_.table, rt_.settings, rt_.plot, view);
    } catch (...) {
        emit instrumentApplied(shown);
        throw;
    }
    if (rt_.options.demo) view.ShowInstrumentName(QStringLiteral("DEMO"));
    const bool widened = rt_.store.SampleCount > 0;
    if (widened) {
        ReadExtremes& ex = rt_.extremes;
        AxisAutoRange(ex.highest1, ex.highest2, rt_.plot.axis1, rt_.plot.axis2, ex, view);
        AxisAutoRange(ex.lowest1, ex.lowest2, rt_.plot.axis1, rt_.plot.axis2, ex, view);
    }
    emit instrumentApplied(shown);
    if (widened) emit plotStale();
}

void RunSession::BuildPortConfig() {
    rt_.PortConfigString =
        rt_.table.ActiveFieldText(rt_.settings.ActiveRow, QStringLiteral("COMx"), 1) +
        QStringLiteral(": bauds=") +
        rt_.table.ActiveFieldText(rt_.settings.ActiveRow, QStringLiteral("vitesse"), 1) +
        QStringLiteral(" parity=N data=8 stop=1");
    emit portConfigChanged(rt_.PortConfigString);
}

void RunSession::HandOver(ReadingContext& context) {
    if (readingHandler_)
        readingHandler_(context);
    else
        processReading(context);
}

void RunSession::TextsReceived(const QStringList& texts) {
    if (rt_.options.readWithoutProcessing) return; // nothing is to be read then
    decodeWatch_.Received(texts, rt_.settings, MonotonicMs());
    if (const auto message = decodeWatch_.Overdue(rt_.settings)) emit notice(*message);
}

void RunSession::processReading(ReadingContext& ctx) {
    const ReadingResult r = ApplyReading(rt_, ctx);
    for (const QString& line : r.statusLines)
        LogStatus(line);
    if (r.outcome != ReadingResult::Outcome::Stored) return;
    decodeWatch_.ReadingKept();
    rt_.recentReadingTimes.push_back(ctx.ReadingNow);
    if (rt_.recentReadingTimes.size() > 32) rt_.recentReadingTimes.pop_front();
    if (!r.newLines.isEmpty()) emit measurementLinesChanged();
    journalReading(r);
    emit readingStored(r);
    RedrawAfterReading();
    if (r.limitReached) emit storeLimitReached(SaveMeasurements());
}

// The discharge is judged with the graph: once per pass however many readings it took.
void RunSession::RedrawAfterReading() {
    if (plotHeld_) {
        plotStale_ = true;
        return;
    }
    emit plotStale();
    emit dischargeChanged();
}

void RunSession::HoldDrawing() {
    plotHeld_ = true;
    emit drawingHeld();
}

void RunSession::ReleaseDrawing() {
    plotHeld_ = false;
    emit drawingReleased();
    if (plotStale_) {
        plotStale_ = false;
        emit plotStale();
        emit dischargeChanged();
    }
}

void RunSession::AppendMeasurementLine(const QString& line) {
    rt_.MeasurementLines << line;
    emit measurementLinesChanged();
}

void RunSession::ClearMeasurementLines() {
    emit measurementLinesClearing();
    rt_.MeasurementLines.clear();
    emit measurementLinesChanged();
}

void RunSession::ResetTest(const AxisLimitTexts& typed) {
    Runtime& rt = rt_;
    rt.store.SampleCount = 0;
    rt.LinesRead = 0;
    rt.acquisition.DemoCounter = 0;
    rt.store.TracingStartIndex = NoTracingMark;

    rt.plot.axis1.max = TextToReal(typed.max1);
    rt.plot.axis1.min = TextToReal(typed.min1);
    rt.plot.axis2.max = TextToReal(typed.max2);
    rt.plot.axis2.min = TextToReal(typed.min2);

    rt.extremes = ReadExtremes{};
    rt.plot.axis1.graduation = 100;
    ClearMeasurementLines();

    rt.acquisition.StopRequested = false;
    rt.displayFirst = 0;
    rt.displayLast = 0;
    rt.settings.ActiveRow = 1;
    rt.table.TableModified = false;
    rt.LastSavedCount = 0;
    rt.StoreFullReported = false;
    rt.tracer.Baseline = 0;
    rt.tracer.Area = 0;
    rt.passage.Clear();
    rt.passage2.Clear();
    rt.recentReadingTimes.clear();
    rt.reopened = ReopenedTest{};
    rt.AutoSaveInProgress = false;
    emit testReset();
}

bool RunSession::StartTestCom(const AxisLimitTexts& typed) {
    RunStatus& status = rt_.status;
    if (UnsavedTestReadings() > 0) return false; // the operator answers first
    rt_.MeasuringTest = false; // a link check's readings are no test to save
    status.testComOn = true;
    status.run = RunState::TestCom;
    emit runStatusChanged();
    rt_.LinesRead = 0;
    rt_.acquisition.StopRequested = false;
    ClearMeasurementLines();
    ResetTest(typed);
    Lines().Purge();
    OpenAndRun(*this);
    rt_.acquisition.StartTime = TimeOfDay();
    return true;
}

void RunSession::StopTestCom() {
    rt_.status.testComOn = false;
    rt_.status.run = RunState::Idle;
    emit runStatusChanged();
    ClosePort(*this);
    rt_.acquisition.StartTime = TimeOfDay();
}

bool RunSession::StartBaseline(const AxisLimitTexts& typed) {
    if (UnsavedTestReadings() > 0) return false; // the operator answers first
    rt_.MeasuringTest = true;
    rt_.acquisition.StopRequested = false;
    ClearMeasurementLines();
    ResetTest(typed);
    Lines().Purge();
    rt_.status.started = true;
    rt_.status.run = RunState::Baseline;
    emit runStatusChanged();
    rt_.LastAutoSaveFile.clear();
    SetGoCaption(CountdownCaption(5));
    rt_.acquisition.StartTime = TimeOfDay();
    emit baselineStarted();
    OpenAndRun(*this);
    return true;
}

void RunSession::MarkTracing() {
    rt_.acquisition.DemoCounter = 0;
    rt_.store.TracingStartIndex = rt_.store.SampleCount;
    rt_.acquisition.TracingStartTime = Now();
    journalMark();
    if (rt_.status.run == RunState::Baseline) rt_.status.run = RunState::Tracing;
    emit runStatusChanged();
    emit tracingMarked();
}

void RunSession::StopRun() {
    rt_.acquisition.StopRequested = true;
    rt_.status.run = RunState::Idle;
    emit runStatusChanged();
}

QString RunSession::StopAndSave() {
    StopRun();
    const QString name = SaveMeasurements();
    EndJournalIfAllSaved();
    return name;
}

QString RunSession::StopQuestion() const {
    // A stray key must not end a test while the salt is still passing: with a mass the program
    // knows whether the curve is back.
    const LiveGauging* live = Live();
    return live ? LiveDischargeTexts(live).notBack : QString();
}

const LiveGauging* RunSession::Live() const {
    LiveInputs now = LiveInputsOf(rt_);
    if (!liveInputs_ || !(*liveInputs_ == now)) {
        live_ = JudgeLive(rt_);
        liveInputs_ = std::move(now);
    }
    return live_ ? &*live_ : nullptr;
}

void RunSession::SetPendingRun(PendingRun run) {
    rt_.status.pending = run;
}

void RunSession::SetActiveField(const QString& column, int quantity, const QString& text) {
    rt_.table.SetActiveFieldText(rt_.settings.ActiveRow, column, quantity, text);
    rt_.table.TableModified = true;
}

void RunSession::ChooseInstrumentRow(int row) {
    constexpr int active = 1; // the "actif" column: an x on the row in use
    for (int r = 1; r < rt_.table.RowCount(); ++r)
        rt_.table.SetCell(active, r, QString());
    rt_.table.SetCell(active, row, QStringLiteral("x"));
    rt_.settings.ActiveRow = row;
}

LoadResult RunSession::LoadInstrumentTable(const QString& path, bool ask) {
    return quovalis::LoadInstrumentTable(rt_.table, path, ask);
}

void RunSession::SaveInstrumentTable() {
    quovalis::SaveInstrumentTable(rt_.table, InstrumentFilePath());
}

void RunSession::SaveInstrumentTableIfChanged() {
    if (!rt_.table.TableModified) return;
    quovalis::SaveInstrumentTable(rt_.table, InstrumentFilePath());
    ApplyActiveInstrument();
}

void RunSession::EndForExit() {
    rt_.acquisition.StopRequested = true;
    Lines().Close();
}

bool RunSession::HasUnsavedReadings() const {
    return !rt_.MeasurementLines.isEmpty() && rt_.MeasurementLines.size() - 1 != rt_.LastSavedCount;
}

void RunSession::SetQuestion(PanelQuestion question) {
    rt_.status.question = question;
    emit runStatusChanged();
}

void RunSession::SetFolderPanelOpen(bool open) {
    rt_.status.folderPanelOpen = open;
    emit runStatusChanged();
}

QString RunSession::SaveAutomatically() {
    rt_.AutoSaveInProgress = true;
    try {
        const QString name = SaveMeasurements();
        rt_.AutoSaveInProgress = false;
        return name;
    } catch (...) {
        rt_.AutoSaveInProgress = false;
        throw;
    }
}

QString RunSession::SaveMeasurements() {
    Runtime& rt = rt_;
    const bool automatic = rt.AutoSaveInProgress;
    const QStringList& lines = rt.MeasurementLines;
    const int count = static_cast<int>(lines.size()) - 1;
    if (lines.isEmpty() || count == rt.LastSavedCount) return {};

    const QDateTime now = CurrentDateTime();
    const QString base =
        StampedFileBase(MeasurementFileBase(rt.options.measurementName, rt.options.demo),
                        rt.options.dateInName, now);
    if (base.isEmpty()) return {};

    const QString folder =
        automatic ? rt.WorkingFolder + QStringLiteral("sauvegarde_auto") : rt.WorkingFolder;
    QString name;
    try {
        EnsureFolder(folder);
        const long long amplitude = Amplitude(rt.shownHighest1, rt.shownLowest1);
        const QString separator =
            folder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/");
        name =
            FreeMeasurementPath(folder + separator + MeasurementFileName(base, count, amplitude));
        WriteMeasurementFile(name, lines);
    } catch (const UserError& e) {
        emit saveFailed(name.isEmpty() ? folder : name, e.message());
        throw;
    }
    rt.LastSavedCount = count;
    const QString sheet = writeResultSheet(name, automatic);
    journal_.FlushSoon();
    if (automatic) {
        // One automatic save stands at a time: the one before goes with its sheet.
        if (!rt.LastAutoSaveFile.isEmpty() && rt.LastAutoSaveFile != name &&
            QFile::exists(rt.LastAutoSaveFile)) {
            QFile::remove(rt.LastAutoSaveFile);
            const QString oldSheet = ResultSheetName(rt.LastAutoSaveFile);
            if (oldSheet != sheet) {
                QFile::remove(oldSheet);
                QFile::remove(PictureName(oldSheet));
            }
        }
        rt.LastAutoSaveFile = name;
    }
    emit saved(SaveReport{name, sheet, now, automatic});
    return name;
}

QString RunSession::writeResultSheet(const QString& measurementFile, bool automatic) {
    const Runtime& rt = rt_;
    const LiveGauging* live = Live();
    if (!live) return {};
    GaugingTask t;
    t.source = measurementFile;
    t.judged = live->one;
    t.judged2 = live->two;
    t.name1 = rt.settings.Name1;
    t.name2 = rt.settings.Name2;
    t.sheet = SheetInputs{
        rt.instrumentLabel, rt.options.areaFactorText,
        rt.options.decimalSign == 1 ? FileDecimalSign::Point : FileDecimalSign::Comma, false};
    GaugingRequest request;
    request.sheetPlace = SheetPlace::Beside;
    // Its line in the season's table; not for an automatic save: a safety copy, replaced as
    // the test goes on, is not a gauging of the season.
    if (!automatic) {
        request.table = rt.WorkingFolder + QString::fromLatin1(SeasonTableName);
        // The same passage saved again (a save, then Stop + save) is one gauging: its line
        // moves to the newer file.
        const DateTime mark = t.judged->markWhen;
        if (tableEntry_.table == request.table && tableEntry_.mark == mark && mark > 0)
            request.tableReplaces = tableEntry_.file;
    }
    request.tasks.push_back(std::move(t));
    const GaugingReport report = RunGaugingJob(request);
    if (report.gaugings.empty()) return {};
    const FiledGauging& f = report.gaugings.front();
    if (f.sheet.isEmpty()) {
        ShowMessage(f.error);
        return {};
    }
    if (!f.pictureError.isEmpty()) ShowMessage(f.pictureError);
    if (!report.tableError.isEmpty()) ShowMessage(report.tableError);
    if (report.tableWritten)
        tableEntry_ = {request.table, f.one->markWhen, SeasonTableFile(f.tableLine)};
    return f.sheet;
}

} // namespace quovalis
