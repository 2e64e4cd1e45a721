// Reading back a saved test or a meter's download from arbitrary bytes, then judging it as the
// re-analysis does: never a crash, a reading only from a line that parsed.
#include "output/test_file_reader.h"
#include "processing/reanalysis.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace quovalis;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const LoadedTest t = ReadTestFile(bytes);
    if (!t.error.isEmpty()) {
        if (!t.readings.empty()) std::abort();
        return 0;
    }
    for (const LoadedReading& r : t.readings)
        if (!std::isfinite(r.value1) || r.clock.size() != 8) std::abort();
    if (t.markIndex >= static_cast<int>(t.readings.size())) std::abort();
    DownloadQuantities(bytes);
    const Reanalysis r = BuildPassage(t, {}, 1.02);
    if (r.error.isEmpty()) {
        if (r.markIndex < 0 || r.endIndex >= static_cast<int>(t.readings.size()) ||
            r.data.tracing.empty())
            std::abort();
        AnalysePassage(r.data, SaltSettings{1000.0, 0.5, 5},
                       ToMicroSiemensPerCm(t.prefix, t.unit1));
    }
    return 0;
}
