/*
 * Keeps evidence about texts that gave no reading and turns it into one French message naming the
 * part of the instrument's description that does not fit. Received times the printouts and keeps
 * the latest text of each kind; Overdue judges those fields and passes them to UndecodedMessage,
 * which works on its arguments alone. The evidence and the flag that silences repeats live until
 * Reset, which a kept reading also triggers.
 */
#include "acquisition/decode_watch.h"

#include "util/textfields.h"

#include <algorithm>

namespace quovalis {
namespace {

// Long lines are cut so the panel keeps its width.
QString shown(const QString& text) {
    constexpr int kLongest = 40;
    const QString t = text.trimmed();
    return QLatin1Char('<') + (t.size() > kLongest ? t.left(kLongest) + QChar(0x2026) : t) +
           QLatin1Char('>');
}

QString separatorName(QChar c) {
    return c == QLatin1Char(' ') ? QStringLiteral("espace") : QString(c);
}

} // namespace

void DecodeWatch::Received(const QStringList& texts, const InstrumentSettings& s, long long nowMs) {
    const bool any = std::any_of(texts.begin(), texts.end(),
                                 [](const QString& t) { return !t.trimmed().isEmpty(); });
    // Blank texts neither start a printout nor replace the last text shown to the operator.
    if (!any) return;
    // A printout counts as whole only when the next begins, and its age runs from its first text:
    // texts at 0, 900 and 1100 ms make the third a new printout, though it follows the second by
    // 200 ms.
    if (printoutMs_ < 0) {
        firstMs_ = printoutMs_ = nowMs;
    } else if (nowMs - printoutMs_ >= PrintoutMs) {
        ++wholePrintouts_;
        printoutMs_ = nowMs;
    }
    for (const QString& t : texts) {
        if (t.trimmed().isEmpty()) continue;
        const int marks = CountCharW(s.TimeMarkChar, t);
        if (marks == s.TimeMarkCount) timeSeen_ = true;
        // An empty marker would be found in every text, so it is ruled out first.
        if (!s.Marker.isEmpty() && t.contains(s.Marker)) {
            if (!s.MarkerExclusion.isEmpty() && t.contains(s.MarkerExclusion))
                excludedText_ = t;
            else
                markerText_ = t;
        }
        if (marks > 0 && marks != s.TimeMarkCount) {
            timeLike_ = t;
            timeLikeMarks_ = marks;
        }
        lastText_ = t;
    }
}

std::optional<QString> DecodeWatch::Overdue(const InstrumentSettings& s) {
    // With printouts starting at 0, 2000, 4000 and 6000 ms, two are whole at 4000 but the span is
    // short of 5000; the message comes at 6000.
    if (said_ || wholePrintouts_ < 2 || printoutMs_ - firstMs_ < QuietMs) return std::nullopt;
    said_ = true;
    return UndecodedMessage(s, timeSeen_, markerText_, excludedText_, lastText_, timeLike_,
                            timeLikeMarks_);
}

QString UndecodedMessage(const InstrumentSettings& s, bool timeSeen, const QString& markerText,
                         const QString& excludedText, const QString& lastText,
                         const QString& timeLike, int timeLikeMarks) {
    const QString head = QStringLiteral("Aucune mesure lue : ");
    if (s.Marker.isEmpty())
        return head + QStringLiteral("la colonne \u00AB rep\u00E8re \u00BB\nde l'instrument "
                                     "est vide. Ligne re\u00E7ue :\n") +
               shown(lastText);
    // An excluded text is blamed only when no text held the marker alone.
    if (markerText.isEmpty() && !excludedText.isEmpty())
        return head + QStringLiteral("\u00AB %1 \u00BB n'y est qu'avec\n\u00AB %2 \u00BB, exclu "
                                     "(colonne \u00AB rep\u00E8re \u00BB) :\n")
                          .arg(s.Marker, s.MarkerExclusion) +
               shown(excludedText);
    if (markerText.isEmpty())
        return head + QStringLiteral("\u00AB %1 \u00BB (colonne \u00AB rep\u00E8re \u00BB)\n"
                                     "n'est dans aucune ligne. Ligne re\u00E7ue :\n")
                          .arg(s.Marker) +
               shown(lastText);
    const QString time = QStringLiteral("l'heure attend %1 fois \u00AB %2 \u00BB\n(\u00AB rep hms "
                                        "\u00BB), ")
                             .arg(s.TimeMarkCount)
                             .arg(s.TimeMarkChar);
    if (!timeSeen && timeLike.isEmpty())
        return head + time + QStringLiteral("aucune ligne n'en a :\n") + shown(lastText);
    if (!timeSeen)
        return head + time + QStringLiteral("la ligne re\u00E7ue en a %1 :\n").arg(timeLikeMarks) +
               shown(timeLike);
    // Reached once a time and an accepted marker were both seen, so the cutting of the value out
    // of its field is left to blame.
    return head + QStringLiteral("valeur illisible\n(\u00AB s\u00E9parateur \u00BB %1, "
                                 "\u00AB occurence \u00BB %2) :\n")
                      .arg(separatorName(s.Separator1))
                      .arg(s.Occurrence1) +
           shown(markerText);
}

} // namespace quovalis
