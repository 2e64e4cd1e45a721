// The decoder on arbitrary bursts and lines, prepared as the loop prepares them.
#include "acquisition/decoder.h"
#include "util/cp1252.h"
#include "util/textfields.h"

#include <cstdint>

using namespace quovalis;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QString raw = cp1252::decode(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    InstrumentSettings s;
    s.Marker = QStringLiteral("Cond");
    s.MarkerExclusion = size % 3 ? QString() : QStringLiteral("pH/Cond");
    s.TimeMarkCount = static_cast<int>(size % 3);
    ReadingContext ctx;
    QString burst = raw;
    ReplaceCharW(QChar(13), QLatin1Char('|'), burst);
    ReplaceCharW(QChar(10), QLatin1Char(' '), burst);
    ctx.RawText = KeepCharsFromW(30, burst);
    FindTimeField(ctx, s);
    FindValueField(ctx, s);
    const QString line = KeepCharsFrom(17, raw);
    if (line.contains(QLatin1Char(';'))) CsvValueText(SplitCsvReading(line));
    return 0;
}
