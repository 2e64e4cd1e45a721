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
    const QString prepared = KeepCharsFromW(30, burst);
    // A burst cut into printouts: the pieces hold every field of the burst, in order.
    QStringList fields;
    for (const QString& piece : SplitPrintouts(prepared, ctx, s)) {
        ctx.RawText = piece;
        FindTimeField(ctx, s);
        FindValueField(ctx, s);
        fields += PrintoutFields(piece);
        if (!ctx.DecodedTime.isEmpty() && !ctx.DecodedField.isEmpty()) {
            ctx.DecodedTime.clear();
            ctx.DecodedField.clear();
        }
    }
    if (fields != PrintoutFields(prepared)) __builtin_trap();
    const QString line = KeepCharsFrom(17, raw);
    if (line.contains(QLatin1Char(';'))) CsvValueText(SplitCsvReading(line));
    return 0;
}
