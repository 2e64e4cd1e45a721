// Time of one reading (store, line, analysis, axes) and the full redraw of the graph, with n
// readings already stored; the core alone, no window. Then the same with the graph's window
// shown and painted, the graph drawn whole or only where it changed.
//   build-test/bench/bench_reading
#include "acquisition/demo_source.h"
#include "config/instrument_settings.h"
#include "graph/incremental_plot.h"
#include "graph/plot_drawing.h"
#include "graph/plot_inputs.h"
#include "graph/qimage_canvas.h"
#include "processing/reading_processing.h"
#include "processing/runtime.h"
#include "ui/controls.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

using namespace quovalis;

enum class Drawing { Whole, WholeShown, ChangedShown };

// With `discharge`, a mass of salt is entered and every stored reading came after the mark:
// each redraw also judges the whole passage.
static void processReading(benchmark::State& state, bool discharge,
                           Drawing drawing = Drawing::Whole) {
    const int n = static_cast<int>(state.range(0));
    auto rt = std::make_unique<Runtime>();
    rt->options.demo = true;
    rt->options.showQuantity2 = true;
    rt->table.InitInstrumentTable();
    rt->table.FillExampleInstruments();
    rt->table.SetCell(15, 1, QStringLiteral("::"));
    NoInstrumentView view;
    ApplyActiveInstrument(rt->table, rt->settings, rt->plot, view);
    SampleStore& store = rt->store;
    for (int i = 1; i <= n; ++i) {
        store.Record(i).Value1 = DemoValue(i, true);
        store.Record(i).Value2 = 22.9;
        store.Time(i).Set(QStringLiteral("10:00:00"));
    }
    store.TracingStartIndex = 1;
    if (discharge) {
        rt->salt.massGrams = 1000;
        for (int i = 1; i <= n; ++i)
            rt->passage.Add(store, i, store.Record(i).Value1, 0, QString(), 0);
    }
    rt->MeasurementLines = QStringList{QStringLiteral("header")};
    QImage image(1708, 430, QImage::Format_RGB32);
    ReadingContext ctx;
    const QString value =
        DemoPrintout(QStringLiteral("     700")).section(QLatin1Char('|'), 7, 7).trimmed();
    const QString otherValue =
        DemoPrintout(QStringLiteral("     710")).section(QLatin1Char('|'), 7, 7).trimmed();
    // The graph in its window, shown (offscreen) and painted as the loop's next turn paints it.
    std::unique_ptr<ui::ImageBox> box;
    if (drawing != Drawing::Whole) {
        box = std::make_unique<ui::ImageBox>(nullptr);
        box->resize(image.size());
        box->bitmap = image;
        box->show();
        QCoreApplication::processEvents();
    }
    int sinceClear = 0;
    long long turn = 0;
    for (auto _ : state) {
        // Readings n and n + 1 in turn (n + 1 replaces n past the limit), each of its own value:
        // every turn has a reading to draw that the graph did not show.
        const bool odd = (turn++ & 1) != 0;
        store.SampleCount = drawing == Drawing::Whole ? n : n - (odd ? 0 : 1);
        ctx.ReadingTime = QStringLiteral("26.09.2009 04:19:39");
        ctx.ReadingText = drawing != Drawing::Whole && odd ? otherValue : value;
        benchmark::DoNotOptimize(ApplyReading(*rt, ctx));
        if (drawing == Drawing::ChangedShown) {
            box->update(box->plot.Draw(box->bitmap, PlotInputsOf(*rt, nullptr), rt->plot.axis1,
                                       rt->plot.axis2));
        } else {
            {
                QImageCanvas canvas(box ? box->bitmap : image);
                RedrawPlot(canvas, PlotInputsOf(*rt, nullptr), rt->plot.axis1, rt->plot.axis2);
            }
            if (box) box->update();
        }
        if (box) QCoreApplication::processEvents();
        if (discharge) { // judged with each redraw
            const std::optional<LiveGauging> live = JudgeLive(*rt);
            benchmark::DoNotOptimize(LiveDischargeTexts(live ? &*live : nullptr));
        }
        if (++sinceClear == 200) { // keep the lines as short as a run keeps them
            state.PauseTiming();
            rt->MeasurementLines = QStringList{QStringLiteral("header")};
            sinceClear = 0;
            state.ResumeTiming();
        }
    }
}
static void BM_ProcessReading(benchmark::State& state) {
    processReading(state, false);
}
static void BM_ProcessReadingWithDischarge(benchmark::State& state) {
    processReading(state, true);
}
BENCHMARK(BM_ProcessReadingWithDischarge)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(31799)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessReading)->Arg(100)->Arg(1000)->Arg(31799)->Unit(benchmark::kMillisecond);
static void BM_ReadingOnShownWindowDrawnWhole(benchmark::State& state) {
    processReading(state, false, Drawing::WholeShown);
}
static void BM_ReadingOnShownWindowDrawnWhereChanged(benchmark::State& state) {
    processReading(state, false, Drawing::ChangedShown);
}
BENCHMARK(BM_ReadingOnShownWindowDrawnWhole)
    ->Arg(1000)
    ->Arg(31799)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadingOnShownWindowDrawnWhereChanged)
    ->Arg(1000)
    ->Arg(31799)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Text on the graph needs fonts; the window cases, widgets.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
