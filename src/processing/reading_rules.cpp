#include "processing/reading_rules.h"

#include "util/numformat.h"

#include <cstring>

namespace quovalis {
namespace {

QString keep(const QString& text, const char* allowed) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() > 0 && c.unicode() < 128 && std::strchr(allowed, static_cast<char>(c.unicode()))) out.append(c);
    return out;
}

} // namespace

QString KeepDateTimeChars(const QString& text) { return keep(text, " -./0123456789:"); }

QString KeepNumberChars(const QString& text) { return keep(text, "+,-.0123456789E"); }

double PrefixFactor(const QString& currentPrefix, const QString& initialPrefix) {
    const QString micro(QChar(0x00B5));
    if (currentPrefix == QStringLiteral("m") && initialPrefix == micro) return 1000;
    if (currentPrefix == micro && initialPrefix == QStringLiteral("m")) return 0.001;
    return 1;
}

std::optional<QString> IntervalWarning(DateTime reading12, DateTime reading2, double statedSeconds) {
    const double measured = (reading12 - reading2) / 10 * 24 * 3600;
    const double expected = statedSeconds == 0 ? 1 : statedSeconds;
    double ratio = measured / expected;
    if (ratio == 0) ratio = 1;
    if (1 / ratio > ratio) ratio = 1 / ratio;
    if (!(ratio > 1.2)) return std::nullopt;
    return QStringLiteral("? rapport des intervalles ") + FormatGeneral(ratio, 1, 3);
}

} // namespace quovalis
