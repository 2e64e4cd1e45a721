#include "acquisition/decoder.h"

#include "util/textfields.h"

namespace quovalis {

QStringList PrintoutFields(const QString& rawText) {
    const int count = CountChar(QLatin1Char('|'), rawText);
    if (count == 0) return {};
    QString framed = rawText;
    if (framed.front() != QLatin1Char('|')) framed.prepend(QLatin1Char('|'));
    if (framed.back() != QLatin1Char('|')) framed.append(QLatin1Char('|'));
    const QStringList parts = framed.split(QLatin1Char('|'));
    // parts[0] and the last part are the empty texts outside the frame.
    QStringList fields;
    for (int i = 1; i <= count; ++i)
        fields << (i < parts.size() - 1 ? TrimLeft(TrimRight(parts.at(i))) : QString());
    return fields;
}

void FindTimeField(ReadingContext& context, const InstrumentSettings& settings) {
    for (const QString& f : PrintoutFields(context.RawText)) {
        if (CountCharW(settings.TimeMarkChar, f) == settings.TimeMarkCount) {
            context.DecodedTime = f;
            return;
        }
    }
}

void FindValueField(ReadingContext& context, const InstrumentSettings& settings) {
    if (settings.Marker.isEmpty()) return;
    for (const QString& f : PrintoutFields(context.RawText)) {
        if (f.contains(settings.Marker) &&
            (settings.MarkerExclusion.isEmpty() || !f.contains(settings.MarkerExclusion))) {
            context.DecodedField = f;
            return;
        }
    }
}

std::array<QString, 6> SplitCsvReading(const QString& line) {
    std::array<QString, 6> fields;
    for (int i = 0; i < 6; ++i) fields[static_cast<std::size_t>(i)] = ExtractField(line, i + 3, QLatin1Char(';'));
    return fields;
}

QString CsvValueText(const std::array<QString, 6>& f) {
    // f[0] is field 3.
    return f[3] + QLatin1Char(' ') + f[1] + QLatin1Char(' ') + f[2] + QLatin1Char(' ') + f[4] +
           QLatin1Char(' ') + f[5];
}

} // namespace quovalis
