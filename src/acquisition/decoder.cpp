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
    // A printout ends once it holds a time and a value: a field of either kind after that
    // begins the next, whichever order the next one prints them in (a busy program finds
    // several printouts, split anywhere, in one read).
    struct Piece {
        QStringList fields;
        bool time = false, value = false;
        bool Whole() const { return time && value; }
    };
    std::vector<Piece> pieces(1);
    pieces[0].time = !pending.DecodedTime.isEmpty();
    pieces[0].value = !pending.DecodedField.isEmpty();
    int firstKind = 0; // 1: the burst begins with a time, 2: with a value
    for (const QString& f : PrintoutFields(rawText)) {
        const bool time = isTimeField(f, settings), value = !time && isValueField(f, settings);
        if (firstKind == 0 && (time || value)) firstKind = time ? 1 : 2;
        if ((time || value) && pieces.back().Whole()) pieces.emplace_back();
        Piece& p = pieces.back();
        p.fields << f;
        p.time = p.time || time;
        p.value = p.value || value;
    }
    // A last line of the other kind than the printouts begin with, alone: one more line of the
    // printout before it (a second value line), not a printout of its own.
    if (pieces.size() >= 2 && !pieces.back().Whole()) {
        const Piece& last = pieces.back();
        const int lastKind = last.time ? 1 : last.value ? 2 : 0;
        if (lastKind != 0 && lastKind != firstKind) {
            pieces[pieces.size() - 2].fields << last.fields;
            pieces.pop_back();
        }
    }
    if (pieces.size() < 2) return {rawText};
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
