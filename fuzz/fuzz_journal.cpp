// The journal reader on arbitrary file contents (what a power loss or another program leaves).
#include "output/journal.h"
#include "output/measurement_file.h"

#include <cstdint>
#include <cstdlib>

using namespace quovalis;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const JournalContent c = ReadJournal(bytes);
    if (c.refused) {
        if (!c.lines.isEmpty()) std::abort();
        return 0;
    }
    // What is read back is what a recovery writes: measurement lines, never the journal's own.
    for (const QString& line : c.lines)
        if (line.startsWith(QLatin1Char('#')) || line.contains(QLatin1Char('\n'))) std::abort();
    if (const auto e = ExtremesOfLines(c.lines); e && !(e->first >= e->second)) std::abort();
    MeasurementFileBytes(c.lines);
    return 0;
}
