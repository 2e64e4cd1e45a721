/*
 * Turns one text line from the instrument into a stored sample, a measurement line and the labels
 * the windows show. ApplyReading filters the line, parses it into a local Reading, and only then
 * raises the sample count and writes the record. The stored sample feeds the tracer area, then the
 * passages, then the axis ranges. Label texts are handed back in a ReadingResult, and an ignored
 * or rejected line leaves the sample count as it was.
 */
#include "processing/reading_processing.h"

#include "gauging/units.h"
#include "output/measurement_file.h"
#include "processing/reading_rules.h"
#include "processing/runtime.h"
#include "util/numformat.h"
#include "util/numparse.h"
#include "util/textfields.h"

#include <limits>

namespace quovalis {
namespace {

// Everything a reading needs that can fail, worked out before the reading is counted, so
// that a failure never leaves a counted reading without its record and line.
struct Reading {
    // Counted from 1; stays at SampleLimit once the store is full.
    int n = 0;
    QString prefix;
    // Brings value 1 to the initial prefix; 1 for the first two readings, which set that prefix.
    double factor = 1;
    QString prefix2; // a known prefix, else ""
    // Applied only for the second probe's passage; value2 itself is stored as read.
    double factor2 = 1;
    double value1 = 0;
    double value2 = 0;
    QString value2Text;
    QString displayDecimals;
    QString screenText;
    QString fileText;
    double statedInterval = 0;
};

QString firstChar(const QString& s) {
    return s.isEmpty() ? QString() : s.left(1);
}

// The prefix a unit begins with ("mS/cm"), or nothing ("S/cm", "°C").
QString knownPrefix(const QString& unit) {
    const QString p = firstChar(unit.trimmed());
    // The letter u and the Greek mu both become the micro sign, so that prefixes compare equal
    // however the meter writes them.
    if (p == QStringLiteral("u") || p == QStringLiteral("\u03BC")) return QStringLiteral("\u00B5");
    return p == QStringLiteral("\u00B5") || p == QStringLiteral("m") ? p : QString();
}

// Records what the axis adjustment shows, for the windows to show it after.
class RecordedAxes : public AxisDisplay {
  public:
    // Keeps a reference, so the result must outlive this object.
    explicit RecordedAxes(ReadingResult& r) : r_(r) {}
    void ShowAxisValue(AxisField field, const QString& text) override {
        r_.axisTexts.emplace_back(field, text);
    }
    void ShowExtreme(ExtremeLabel label, const QString& text) override {
        r_.extremeTexts.emplace_back(label, text);
    }

  private:
    ReadingResult& r_;
};

} // namespace

ReadingResult ApplyReading(Runtime& rt, ReadingContext& ctx) {
    ReadingResult result;
    const InstrumentSettings& s = rt.settings;
    const Options& o = rt.options;
    const int n0 = rt.store.SampleCount;

    ctx.ReadingTime = KeepDateTimeChars(ctx.ReadingTime);
    if (o.readWithoutProcessing) return result;
    // A line with exactly this many time marks supplies the time. The whole line is taken here and
    // cut down to date and time characters further down.
    if (CountCharW(s.TimeMarkChar, ctx.ReadingText) == s.TimeMarkCount)
        ctx.ReadingTime = ctx.ReadingText;
    // Blanking the text makes the marker test below fail, so a test cannot begin with a reading
    // that has no time.
    if (n0 == 0 && ctx.ReadingTime.isEmpty()) ctx.ReadingText.clear();
    if (n0 == 0) {
        rt.processing.DisplayDecimals = QStringLiteral("1");
        rt.tracer.Area = 0;
    }
    // An empty marker accepts no line at all; without this check it would match every one.
    if (s.Marker.isEmpty() || !ctx.ReadingText.contains(s.Marker)) return result;
    // Every text contains the empty string, so an empty exclusion is skipped or it would turn
    // every line away.
    if (!s.MarkerExclusion.isEmpty() && ctx.ReadingText.contains(s.MarkerExclusion)) return result;
    ctx.ReadingTime = KeepDateTimeChars(ctx.ReadingTime);

    Reading r;
    const bool full = n0 >= SampleLimit;
    // In a full store the number stays at the limit, and the new reading replaces the last record.
    r.n = full ? SampleLimit : n0 + 1;
    // The prefix comes from the field after the value, hence the occurrence plus one.
    r.prefix = firstChar(ExtractFieldW(ctx.ReadingText, s.Occurrence1 + 1, QString(s.Separator1)));
    // The second reading's prefix replaces the first's, then holds from the third on as the
    // reference for conversion.
    const QString initialPrefix = r.n < 3 ? r.prefix : rt.processing.InitialPrefix;
    if (r.n >= 3) r.factor = PrefixFactor(r.prefix, initialPrefix);
    r.prefix2 =
        knownPrefix(ExtractFieldW(ctx.ReadingText, s.Occurrence2 + 1, QString(s.Separator2)));
    if (r.n >= 3) r.factor2 = PrefixFactor(r.prefix2, rt.processing.InitialPrefix2);
    const QString value1Text = CleanNumberText(
        KeepNumberChars(ExtractFieldW(ctx.ReadingText, s.Occurrence1, QString(s.Separator1))));
    r.value2Text = CleanNumberText(
        KeepNumberChars(ExtractFieldW(ctx.ReadingText, s.Occurrence2, QString(s.Separator2))));
    try {
        r.value1 = TextToReal(value1Text) * r.factor;
        r.value2 = TextToReal(r.value2Text);
    } catch (const NumberConversionError&) {
        // A garbled line from the instrument must not end a field test.
        result.outcome = ReadingResult::Outcome::Rejected;
        // The sample count is still n0 here, so the next good line takes the number this one would
        // have had.
        result.statusLines << QStringLiteral("lecture rejet\u00E9e (valeur illisible) : <") +
                                  ctx.ReadingText + QLatin1Char('>');
        return result;
    }
    const QString& spec = o.decimalsText;
    r.displayDecimals = DecimalsForPrefix(spec, initialPrefix, QStringLiteral("0"));
    r.screenText = FormatFixed(r.value1, 8, r.displayDecimals);
    // Looked up under F and not under the prefix, so the file's decimals do not depend on the
    // unit's prefix.
    r.fileText =
        FormatFixed(r.value1, 8, DecimalsForPrefix(spec, QStringLiteral("F"), QStringLiteral("4")));
    // Readings 2 to 12 span ten intervals. The stated interval is converted here because a failed
    // conversion throws, and nothing has been counted yet.
    const bool checkInterval = r.n == 12 && !o.demo;
    if (checkInterval)
        r.statedInterval =
            TextToReal(rt.table.ActiveFieldText(s.ActiveRow, QStringLiteral("intervalle"), 1));

    // From here on nothing fails before the reading is stored and written.
    result.outcome = ReadingResult::Outcome::Stored;
    const int n = r.n;
    result.n = n;
    rt.store.SampleCount = n;
    // A store with room again rearms the report that it is full.
    if (!full) rt.StoreFullReported = false;

    ctx.PrefixFactor = r.factor;
    result.initialPrefix = n < 3;
    if (n < 3) rt.processing.InitialPrefix2 = r.prefix2;
    if (n < 3) {
        rt.processing.InitialPrefix = r.prefix;
        result.prefixLabel = QLatin1Char('[') + r.prefix + QStringLiteral("]\u00B0");
    } else {
        rt.processing.CurrentPrefix = r.prefix;
        result.prefixLabel = r.prefix;
    }

    ctx.ReadingNow = Now();
    // Kept as the starting point of the interval check at reading 12.
    if (n == 2) ctx.SecondReadingTime = ctx.ReadingNow;
    if (checkInterval)
        result.intervalWarning =
            IntervalWarning(ctx.ReadingNow, ctx.SecondReadingTime, r.statedInterval);

    ctx.Value1 = r.value1;
    ctx.Value2 = r.value2;
    ctx.Value1Text = r.screenText;
    ctx.Value1FileText = r.fileText;
    ctx.Value2Text = r.value2Text;
    rt.processing.DisplayDecimals = r.displayDecimals;

    ctx.PcTimeText = TimeText(ctx.ReadingNow);
    // The reading before this one is record n0, also past the limit, where it is replaced now.
    const QString previousTime = rt.store.Time(n0).Text();
    rt.store.Time(n).Set(ctx.PcTimeText);
    SampleRecord& record = rt.store.Record(n);
    record.Value1 = ctx.Value1;
    record.Value2 = ctx.Value2;

    // The header needs the initial prefix, which was set just above for this first reading.
    if (n == 1)
        result.newLines << MeasurementHeader(o.measurementName, rt.instrumentLabel, s.Name1,
                                             rt.processing.InitialPrefix, s.Unit1, s.Name2);
    // Empty before the mark; the tracing label then shows dashes.
    ctx.ElapsedText = n < rt.store.TracingStartIndex
                          ? QString()
                          : TimeText(ctx.ReadingNow - rt.acquisition.TracingStartTime);
    const auto sign = o.decimalSign == 1 ? FileDecimalSign::Point : FileDecimalSign::Comma;
    result.newLines << MeasurementLine(n, ctx.PcTimeText, ctx.ElapsedText, ctx.Value1FileText,
                                       ctx.Value2Text, ctx.ReadingTime, o.demo, sign);
    rt.MeasurementLines += result.newLines;

    // Checked only from the mark on, where steps count toward the area.
    if (n >= rt.store.TracingStartIndex && ClockWentBack(previousTime, ctx.PcTimeText))
        result.statusLines << QStringLiteral("l'horloge du PC a recul\u00E9 (") + previousTime +
                                  QStringLiteral(" -> ") + ctx.PcTimeText +
                                  QStringLiteral(") : ce pas ne compte pas dans l'aire");
    const TracerView view{rt.processing.DisplayDecimals, rt.processing.InitialPrefix, s.Unit1,
                          o.areaFactorText};
    // Runs after the time and the record are stored, and takes the previous time from the copy,
    // since a full store has just overwritten it.
    result.zeroLabel = UpdateTracerAnalysis(rt.store, rt.tracer, ctx.Value1, rt.extremes.highest1,
                                            previousTime, view);
    result.surfaceLabel = SurfaceLabel(rt.store, rt.tracer);
    // Add reads this reading's time back from the store, so the store must be filled first. NaN
    // stands for no temperature when quantity 2 measures something else.
    rt.passage.Add(
        rt.store, n, ctx.Value1, ctx.ReadingNow, previousTime, rt.acquisition.TracingStartTime,
        IsTemperatureUnit(s.Unit2) ? ctx.Value2 : std::numeric_limits<double>::quiet_NaN(),
        r.factor);
    // The second probe's value is brought to its own initial prefix by its own factor, and carries
    // no temperature.
    if (HasSecondProbe(rt))
        rt.passage2.Add(rt.store, n, ctx.Value2 * r.factor2, ctx.ReadingNow, previousTime,
                        rt.acquisition.TracingStartTime, NoValue, r.factor2);

    RecordedAxes axes(result);
    AxisAutoRange(ctx.Value1, ctx.Value2, rt.plot.axis1, rt.plot.axis2, rt.extremes, axes);
    // The shown extremes are read back from the label texts, so they carry the labels' rounding.
    // When a label was set twice, the later text wins.
    for (const auto& [label, text] : result.extremeTexts) {
        if (label == ExtremeLabel::Max1) rt.shownHighest1 = TextToReal(text);
        if (label == ExtremeLabel::Min1) rt.shownLowest1 = TextToReal(text);
    }

    // The initial prefix is shown, not the current one, because the value has already been
    // converted to it.
    result.value1Label =
        TrimBoth(ctx.Value1Text + QLatin1Char(' ') + rt.processing.InitialPrefix + s.Unit1);
    result.value2Label = FormatFixed(ctx.Value2, 5, 1) + QLatin1Char(' ') + s.Unit2;
    result.timeLabel = ctx.PcTimeText;
    result.tracingLabel = ctx.ElapsedText.isEmpty() ? QStringLiteral("---") : ctx.ElapsedText;

    rt.displayLast = n;
    // The full store is saved once; later readings replace the last record and wait for the
    // stop, exit or automatic save.
    if (full && !rt.StoreFullReported) {
        // Stays set while the store is full, so the limit is reported once and not at each further
        // reading.
        rt.StoreFullReported = true;
        result.limitReached = true;
    }
    return result;
}

} // namespace quovalis
