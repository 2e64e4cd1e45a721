#include "processing/reading_processing.h"

#include "app/program.h"
#include "graph/axis_autorange.h"
#include "ui/plot_view.h"
#include "output/measurement_file.h"
#include "ui/measurement_saver.h"
#include "processing/reading_rules.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "util/numformat.h"
#include "util/numparse.h"
#include "util/textfields.h"

namespace quovalis {
namespace {

// Everything a reading needs that can fail, worked out before the reading is counted, so
// that a failure never leaves a counted reading without its record and line.
struct Reading {
    int n = 0;
    QString prefix;
    double factor = 1;
    double value1 = 0;
    double value2 = 0;
    QString value2Text;
    QString displayDecimals;
    QString screenText;
    QString fileText;
    double statedInterval = 0;
};

QString firstChar(const QString& s) { return s.isEmpty() ? QString() : s.left(1); }

void showLimitReached(Program& program) {
    TForm1& f1 = program.Form1();
    f1.Panel_question->show();
    const QString name = SaveMeasurements(program);
    f1.Label_mess->setText(QStringLiteral("la limite des ") + QString::number(SampleLimit) +
                           QStringLiteral(" est atteinte...\n") + name);
}

} // namespace

void ProcessReading(Program& program, ReadingContext& ctx) {
    Runtime& rt = program.rt;
    TForm1& f1 = program.Form1();
    TForm2& f2 = program.Form2();
    const InstrumentSettings& s = rt.settings;
    const int n0 = rt.store.SampleCount;

    ctx.ReadingTime = KeepDateTimeChars(ctx.ReadingTime);
    if (rt.options.readWithoutProcessing) return;
    if (CountCharW(s.TimeMarkChar, ctx.ReadingText) == s.TimeMarkCount) ctx.ReadingTime = ctx.ReadingText;
    if (n0 == 0 && ctx.ReadingTime.isEmpty()) ctx.ReadingText.clear();
    if (n0 == 0) {
        rt.processing.DisplayDecimals = QStringLiteral("1");
        rt.tracer.Area = 0;
    }
    if (s.Marker.isEmpty() || !ctx.ReadingText.contains(s.Marker)) return;
    if (!s.MarkerExclusion.isEmpty() && ctx.ReadingText.contains(s.MarkerExclusion)) return;
    ctx.ReadingTime = KeepDateTimeChars(ctx.ReadingTime);

    Reading r;
    const bool full = n0 >= SampleLimit;
    r.n = full ? SampleLimit : n0 + 1;
    r.prefix = firstChar(ExtractFieldW(ctx.ReadingText, s.Occurrence1 + 1, QString(s.Separator1)));
    const QString initialPrefix = r.n < 3 ? r.prefix : rt.processing.InitialPrefix;
    if (r.n >= 3) r.factor = PrefixFactor(r.prefix, initialPrefix);
    const QString value1Text = CleanNumberText(KeepNumberChars(ExtractFieldW(ctx.ReadingText, s.Occurrence1, QString(s.Separator1))));
    r.value2Text = CleanNumberText(KeepNumberChars(ExtractFieldW(ctx.ReadingText, s.Occurrence2, QString(s.Separator2))));
    try {
        r.value1 = TextToReal(value1Text) * r.factor;
        r.value2 = TextToReal(r.value2Text);
    } catch (const NumberConversionError&) {
        // A garbled line from the instrument must not end a field test.
        program.LogStatus(QStringLiteral("lecture rejet\u00E9e (valeur illisible) : <") + ctx.ReadingText +
                          QLatin1Char('>'));
        return;
    }
    const QString spec = rt.options.decimalsText;
    r.displayDecimals = DecimalsForPrefix(spec, initialPrefix, QStringLiteral("0"));
    r.screenText = FormatFixed(r.value1, 8, r.displayDecimals);
    r.fileText = FormatFixed(r.value1, 8, DecimalsForPrefix(spec, QStringLiteral("F"), QStringLiteral("4")));
    const bool checkInterval = r.n == 12 && !rt.options.demo;
    if (checkInterval)
        r.statedInterval = TextToReal(rt.table.ActiveFieldText(s.ActiveRow, QStringLiteral("intervalle"), 1));

    // From here on nothing fails before the reading is stored and written.
    const int n = r.n;
    rt.store.SampleCount = n;
    if (!full) rt.StoreFullReported = false;
    f1.Label_n->setText(QStringLiteral("n = ") + FormatGrouped(n));
    f2.Label_n->setText(FormatGrouped(n));

    ctx.PrefixFactor = r.factor;
    if (n < 3) {
        rt.processing.InitialPrefix = r.prefix;
        f1.Label_multiple_initial->setText(QLatin1Char('[') + r.prefix + QStringLiteral("]\u00B0"));
    } else {
        rt.processing.CurrentPrefix = r.prefix;
        f1.Label_multiple_courant->setText(r.prefix);
    }

    ctx.ReadingNow = Now();
    if (n == 2) ctx.SecondReadingTime = ctx.ReadingNow;
    if (checkInterval) {
        if (const auto warning = IntervalWarning(ctx.ReadingNow, ctx.SecondReadingTime, r.statedInterval)) {
            f1.Label7->show();
            f1.Label7->setText(*warning);
        }
    }

    ctx.Value1 = r.value1;
    ctx.Value2 = r.value2;
    ctx.Value1Text = r.screenText;
    ctx.Value1FileText = r.fileText;
    ctx.Value2Text = r.value2Text;
    rt.processing.DisplayDecimals = r.displayDecimals;

    ctx.PcTimeText = TimeText(ctx.ReadingNow);
    // The reading before this one is record n0, also past the limit, where it is replaced now.
    const QString previousTime = rt.store.Record(n0).TimeText();
    SampleRecord& record = rt.store.Record(n);
    record.SetTimeText(ctx.PcTimeText);
    record.Value1 = ctx.Value1;
    record.Value2 = ctx.Value2;

    if (n == 1)
        AppendMeasurementLine(program, MeasurementHeader(rt.options.measurementName, f1.Label_multimetre->text(), s.Name1,
                                                         rt.processing.InitialPrefix, s.Unit1, s.Name2));
    ctx.ElapsedText = n < rt.store.TracingStartIndex ? QString()
                                                     : TimeText(ctx.ReadingNow - rt.acquisition.TracingStartTime);
    const auto sign = rt.options.decimalSign == 1 ? FileDecimalSign::Point : FileDecimalSign::Comma;
    AppendMeasurementLine(program, MeasurementLine(n, ctx.PcTimeText, ctx.ElapsedText, ctx.Value1FileText,
                                                   ctx.Value2Text, ctx.ReadingTime, rt.options.demo, sign));

    if (n >= rt.store.TracingStartIndex && ClockWentBack(previousTime, ctx.PcTimeText))
        program.LogStatus(QStringLiteral("l'horloge du PC a recul\u00E9 (") + previousTime + QStringLiteral(" -> ") +
                          ctx.PcTimeText + QStringLiteral(") : ce pas ne compte pas dans l'aire"));
    const TracerView view{rt.processing.DisplayDecimals, rt.processing.InitialPrefix, s.Unit1, rt.options.areaFactorText};
    f1.Label_zero->setText(UpdateTracerAnalysis(rt.store, rt.tracer, ctx.Value1, rt.extremes.highest1, previousTime, view));
    f1.Label_surface->setText(SurfaceLabel(rt.store, rt.tracer));

    AxisAutoRange(ctx.Value1, ctx.Value2, rt.plot.axis1, rt.plot.axis2, rt.extremes, f1);

    f1.Label_val_grand1->setText(TrimBoth(ctx.Value1Text + QLatin1Char(' ') + rt.processing.InitialPrefix + s.Unit1));
    f1.Label_grandeur1->setText(s.Name1);
    f1.Label_val_grand2->setText(FormatFixed(ctx.Value2, 5, 1) + QLatin1Char(' ') + s.Unit2);
    f1.Label_grandeur2->setText(s.Name2);
    f1.Label_heure->setText(ctx.PcTimeText);
    f1.Label_tracage->setText(ctx.ElapsedText.isEmpty() ? QStringLiteral("---") : ctx.ElapsedText);
    ui::SetFontColour(f1.Label_tracage, rt.plot.style1.colour);
    ui::SetFontColour(f1.Label15, rt.plot.style1.colour);

    rt.displayLast = n;
    RedrawPlot(program);

    // The full store is saved once; later readings replace the last record and wait for the
    // stop, exit or automatic save.
    if (full && !rt.StoreFullReported) {
        rt.StoreFullReported = true;
        showLimitReached(program);
    }
}

} // namespace quovalis
