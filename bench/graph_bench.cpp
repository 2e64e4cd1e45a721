// Time of one full redraw of the graph, as done after every reading.
//   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUOVALIS_BENCH=ON -DQUOVALIS_TESTS=OFF
//   cmake --build build-bench && QT_QPA_PLATFORM=offscreen build-bench/bench/bench_graph
#include "acquisition/demo_source.h"
#include "graph/plot_drawing.h"
#include "graph/qimage_canvas.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

using namespace quovalis;

static void BM_RedrawPlot(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    static SampleStore store;
    store.SampleCount = n;
    store.TracingStartIndex = n / 10;
    for (int i = 1; i <= n; ++i) {
        store.Record(i).Value1 = DemoValue(i - n / 10, i >= n / 10);
        store.Record(i).Value2 = 22.9;
    }
    PlotInputs in;
    in.store = &store;
    in.baseline = 600;
    in.showQuantity2 = true;
    in.integralBars = true;
    in.style1 = {Rgb(0, 100, 255), 7};
    in.style2 = {Rgb(200, 0, 88), 5};
    in.interval1 = 1;
    in.interval2 = 1;
    QImage image(1708, 430, QImage::Format_RGB32);
    for (auto _ : state) {
        AxisRange a1{1000, 400, 100}, a2{30, 10, 5};
        QImageCanvas canvas(image);
        RedrawPlot(canvas, in, a1, a2);
    }
}
BENCHMARK(BM_RedrawPlot)->Arg(100)->Arg(1000)->Arg(31800)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
