// Reading back a saved test, a meter's download or a logger's export from arbitrary bytes, then
// judging it as the re-analysis does: never a crash, a reading only from a line that parsed,
// a passage that stays within its readings.
#include "gauging/gauging.h"
#include "io/test_file_reader.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace quovalis;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    LoggerOptions elapsed;
    if (size % 2) elapsed.start = QDateTime(QDate(2026, 12, 16), QTime(9, 0));
    if (size % 5 == 0) elapsed.fileName = QStringLiteral("2016-07-22_sonde.csv"); // a dated name
    const LoadedTest t = ReadTestFile(bytes, {}, elapsed);
    if (!t.error.isEmpty()) {
        if (!t.readings.empty()) std::abort();
        return 0;
    }
    for (const LoadedReading& r : t.readings)
        if (!std::isfinite(r.value1) || r.clock.size() != 8) std::abort();
    if (t.markIndex >= static_cast<int>(t.readings.size())) std::abort();
    DownloadQuantities(bytes);
    const Series s = SeriesOf(t);
    if (s.Size() != static_cast<int>(t.readings.size())) std::abort();
    SaltSettings salt{1000.0, 0.5, 5};
    salt.rawConductivity = size % 3 == 0;
    const Recording recording(s, salt);
    const Selection sel = recording.Select({}, t.markIndex);
    if (sel.error.isEmpty()) {
        const GaugingResult g = recording.Judge(sel, 1.02);
        if (g.Mark() < 0 || g.End() <= g.Mark() || g.End() >= recording.Readings().Size())
            std::abort();
        if (g.discharge.q && !(*g.discharge.q > 0)) std::abort();
    }
    return 0;
}
