/*
 * Cuts separated texts into fields numbered from 1 and does small character edits on them. Both
 * extractors put a separator at each end where one is missing, then share one lookup that takes
 * what lies between two neighbouring separators. A field that is empty and one that does not exist
 * both come back as an empty string.
 */
#include "util/textfields.h"

#include "util/numparse.h"

namespace quovalis {
namespace {

// Field n of a text already framed by separators: between the n-th and (n+1)-th separator.
QString fieldOfFramed(const QString& t, int n, QChar s) {
    if (n <= 0) return {};
    qsizetype a = -1;
    qsizetype from = 0;
    for (int i = 0; i < n; ++i) {
        a = t.indexOf(s, from);
        if (a < 0) return {};
        from = a + 1;
    }
    const qsizetype b = t.indexOf(s, a + 1);
    if (b < 0 || b - a - 1 <= 0) return {};
    return TrimLeft(TrimRight(t.mid(a + 1, b - a - 1)));
}

// The text must not be empty, since front() and back() read its characters; both callers rule that
// out first.
QString frame(QString t, QChar s) {
    if (t.front() != s) t.prepend(s);
    if (t.back() != s) t.append(s);
    return t;
}

QString collapseRuns(const QString& text, QChar s) {
    QString t;
    t.reserve(text.size());
    for (QChar c : text)
        if (!(c == s && !t.isEmpty() && t.back() == s)) t.append(c);
    return t;
}

} // namespace

QString ExtractField(const QString& text, int n, QChar separator) {
    const QString t = collapseRuns(text, separator);
    // An empty text gives a visible marker, whatever n is, and not an empty field.
    if (t.isEmpty()) return QStringLiteral("_extraitUTIL<") + text + QLatin1Char('>');
    return fieldOfFramed(frame(t, separator), n, separator);
}

QString ExtractFieldW(const QString& text, int n, const QString& separator) {
    if (text.isEmpty() || separator.size() != 1) return {};
    const QChar s = separator.front();
    // Empty fields keep their number here: field 3 of "a;;b" is b, where ExtractField finds b as
    // field 2. Runs of spaces are merged all the same, as they are padding between columns.
    const QString t = s == QLatin1Char(' ') ? collapseRuns(text, s) : text;
    return fieldOfFramed(frame(t, s), n, s);
}

int ExtractIntField(const QString& text, int n, QChar separator, int defaultValue) {
    return StrictInteger(ExtractField(text, n, separator)).value_or(defaultValue);
}

int CountChar(QChar c, const QString& text) { return static_cast<int>(text.count(c)); }
int CountCharW(QChar c, const QString& text) { return static_cast<int>(text.count(c)); }

void ReplaceChar(QChar find, QChar replacement, QString& text) { text.replace(find, replacement); }
void ReplaceCharW(QChar find, QChar replacement, QString& text) { text.replace(find, replacement); }

QString KeepCharsFrom(int threshold, const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() >= threshold) out.append(c);
    return out;
}

QString KeepCharsFromW(int threshold, const QString& text) { return KeepCharsFrom(threshold, text); }

QString TrimRight(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == QLatin1Char(' ')) --end;
    return text.left(end);
}

QString TrimLeft(const QString& text) {
    qsizetype i = 0;
    while (i + 1 < text.size() && text[i] == QLatin1Char(' ')) ++i;
    return text.mid(i);
}

QString TrimBoth(const QString& text) { return TrimRight(TrimLeft(text)); }

// Brings both signs to the machine's decimal sign before filtering, or the other one would be
// dropped: with a comma, "12.5 µS" becomes "12,5". Only a capital E survives as exponent.
void CleanNumberTextW(QString& text) {
    const QChar sign = PcDecimalSign();
    if (sign != QLatin1Char('.')) text.replace(QLatin1Char('.'), QLatin1Char(','));
    if (sign != QLatin1Char(',')) text.replace(QLatin1Char(','), QLatin1Char('.'));
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || u == u'+' || u == u'-' || u == u'E' || c == sign) out.append(c);
    }
    text = out;
}

} // namespace quovalis
