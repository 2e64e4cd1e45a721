// The instrument file's line reader, and a written row read back.
#include "config/instrument_table.h"
#include "util/cp1252.h"

#include <cstdint>
#include <cstdlib>

using namespace quovalis;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString line = cp1252::decode(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const InstrumentTable::Row row = InstrumentTable::ParseLine(line);
    // What the program writes, it reads back the same (cells never hold a line break).
    InstrumentTable::Row clean = row;
    for (QString& cell : clean) cell.remove(QChar(13)).remove(QChar(10));
    const InstrumentTable::Row again = InstrumentTable::ParseLine(InstrumentTable::FormatLine(clean));
    for (std::size_t i = 0; i < clean.size(); ++i) {
        const bool same = again[i] == clean[i] || (clean[i].isEmpty() && again[i].isEmpty()) ||
                          (clean[i].trimmed().isEmpty() && again[i] == QStringLiteral(" "));
        if (!same && !clean[i].startsWith(QLatin1Char(' ')) && !clean[i].endsWith(QLatin1Char(' ')) &&
            !clean[i].contains(QChar(0)))
            std::abort();
    }
    InstrumentTable::IsNearlyEmpty(line);
    return 0;
}
