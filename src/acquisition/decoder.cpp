#include "acquisition/decoder.h"

#include "util/textfields.h"

#include <vector>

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

namespace {

bool isTimeField(const QString& f, const InstrumentSettings& s) { return CountCharW(s.TimeMarkChar, f) == s.TimeMarkCount; }

bool isValueField(const QString& f, const InstrumentSettings& s) {
    return !s.Marker.isEmpty() && f.contains(s.Marker) && (s.MarkerExclusion.isEmpty() || !f.contains(s.MarkerExclusion));
}

} // namespace

QStringList SplitPrintouts(const QString& rawText, const ReadingContext& pending, const InstrumentSettings& settings) {
    const QStringList fields = PrintoutFields(rawText);
    qsizetype firstTime = -1, firstValue = -1;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (firstTime < 0 && isTimeField(fields[i], settings)) firstTime = i;
        if (firstValue < 0 && isValueField(fields[i], settings)) firstValue = i;
    }
    bool timeFirst = firstValue < 0 || (firstTime >= 0 && firstTime < firstValue);
    if (!pending.DecodedTime.isEmpty()) timeFirst = true;
    else if (!pending.DecodedField.isEmpty()) timeFirst = false;
    const auto begins = [&](const QString& f) {
        return timeFirst ? isTimeField(f, settings) : isValueField(f, settings);
    };

    struct Piece {
        QStringList fields;
        bool time = false, value = false;
    };
    std::vector<Piece> pieces;
    for (const QString& f : fields) {
        if (pieces.empty() || begins(f)) pieces.emplace_back();
        Piece& p = pieces.back();
        p.fields << f;
        p.time = p.time || isTimeField(f, settings);
        p.value = p.value || isValueField(f, settings);
    }
    if (pieces.size() < 2) return {rawText};
    // Every piece but the last must make a reading, the first with what the context waits on.
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        const bool time = pieces[i].time || (i == 0 && !pending.DecodedTime.isEmpty());
        const bool value = pieces[i].value || (i == 0 && !pending.DecodedField.isEmpty());
        if (!time || !value) return {rawText};
    }
    QStringList texts;
    for (const Piece& p : pieces) {
        QString text = p.fields.join(QLatin1Char('|')) + QLatin1Char('|');
        // A text that begins with "|" counts its fields from there: an empty first field must
        // stay a field.
        if (text.front() == QLatin1Char('|')) text.prepend(QLatin1Char(' '));
        texts << text;
    }
    return texts;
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
