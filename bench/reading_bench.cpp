// Time of processing one reading (store, line, analysis, axes, labels and full redraw) with
// n readings already stored.
//   QT_QPA_PLATFORM=offscreen build-bench/bench/bench_reading
#include "acquisition/demo_source.h"
#include "app/program.h"
#include "processing/reading_processing.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "util/dialogs.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace quovalis;

static void BM_ProcessReading(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    QTemporaryDir home;
    qputenv("QUOVALIS_HOME", home.path().toUtf8());
    Program program;
    program.Form1().resize(1696, 724);
    program.Form1().ImageA->bitmap = QImage(1708, 430, QImage::Format_RGB32);
    program.Form1().CheckBox_y2->setChecked(true);
    program.rt.options.demo = true;
    program.rt.table.SetCell(15, 1, QStringLiteral("::"));
    program.ApplyActiveInstrument();
    SampleStore& store = program.rt.store;
    for (int i = 1; i <= n; ++i) {
        store.Record(i).Value1 = DemoValue(i, true);
        store.Record(i).Value2 = 22.9;
        store.Record(i).SetTimeText(QStringLiteral("10:00:00"));
    }
    store.TracingStartIndex = 1;
    program.rt.MeasurementLines = QStringList{QStringLiteral("header")};
    ReadingContext ctx;
    const QString value = DemoPrintout(QStringLiteral("     700")).section(QLatin1Char('|'), 7, 7).trimmed();
    int sinceClear = 0;
    for (auto _ : state) {
        store.SampleCount = n;
        ctx.ReadingTime = QStringLiteral("26.09.2009 04:19:39");
        ctx.ReadingText = value;
        ProcessReading(program, ctx);
        if (++sinceClear == 200) { // keep the memos and lines as short as a run keeps them
            state.PauseTiming();
            program.Form1().Memo2->clear();
            program.Form2().Memo2->clear();
            program.rt.MeasurementLines = QStringList{QStringLiteral("header")};
            sinceClear = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_ProcessReading)->Arg(100)->Arg(1000)->Arg(31799)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetMessageHook([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
