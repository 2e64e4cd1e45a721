// Helpers on the path of every reading: field cutting and number reading of a demo printout.
#include "util/numparse.h"
#include "util/textfields.h"

#include <benchmark/benchmark.h>

using namespace quovalis;

static const QString kPrintout = QString::fromUtf8(
    "26.09.2009 04:19:39| Multi 3430| No.sér.  14451527| | | TetraCon 925| No.sér.  14440518| "
    "Cond      618 µS/cm 22.9 °C| C = 0.475 1/cm, Tref25, nLF| | _____________________________|");

static void BM_ExtractFieldW(benchmark::State& state) {
    for (auto _ : state)
        for (int i = 1; i <= 11; ++i) benchmark::DoNotOptimize(ExtractFieldW(kPrintout, i, QStringLiteral("|")));
}
BENCHMARK(BM_ExtractFieldW);

static void BM_TextToReal(benchmark::State& state) {
    const QString text = QStringLiteral("34.3E+3");
    for (auto _ : state) benchmark::DoNotOptimize(TextToReal(text));
}
BENCHMARK(BM_TextToReal);
