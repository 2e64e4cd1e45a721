/*
 * Reads the active instrument's cells from the table and turns them into reading settings, plot
 * settings and texts for the view. ApplyActiveInstrument drives it all, with the small functions
 * before it each decoding one kind of cell. Values are stored and shown step by step, not gathered
 * first, so a number that fails to convert leaves the earlier steps in force and the later ones at
 * their former values.
 */
#include "config/instrument_settings.h"

#include "util/numparse.h"
#include "util/textfields.h"

namespace quovalis {
namespace {

// Blank separators are spelt as words in the table; for other texts only the first character
// counts, so ";;" gives ";".
QChar separatorOf(const QString& cell) {
    if (cell.isEmpty() || cell == QStringLiteral("espace")) return QLatin1Char(' ');
    if (cell == QStringLiteral("tabulation")) return QChar(9);
    return cell.front();
}

} // namespace

// The last character is dropped as the closing brace without being compared. For
// "Conductivité-{S/cm}", 19 characters with "-{" at 12, the inner part starts at 14 and has 19 - 1
// - 14 = 4. A text ending right after "-{" would give -1, hence the floor at 0.
std::pair<QString, QString> SplitNameAndBraced(const QString& text) {
    const qsizetype p = text.indexOf(QStringLiteral("-{"));
    if (p < 0) return {text, QString()};
    const qsizetype innerStart = p + 2;
    const qsizetype innerLength = std::max<qsizetype>(0, text.size() - 1 - innerStart);
    return {text.left(p), text.mid(innerStart, innerLength)};
}

// The mask wraps values instead of limiting them: 300 becomes 44 and 256 becomes 0.
Colour ColourFromCell(const QString& cell) {
    const auto part = [&](int n) { return ExtractIntField(cell, n, QLatin1Char(','), 0) & 0xFF; };
    return Rgb(part(1), part(2), part(3));
}

void ApplyActiveInstrument(const InstrumentTable& table, InstrumentSettings& s, PlotSettings& plot,
                           InstrumentView& view) {
    // 1. The first instrument marked "x" is the active one.
    for (int r = 1; r <= table.RowCount() - 2; r += 2) {
        // Instruments take two rows each, starting on odd ones, and the loop's bound ensures the
        // second row exists: with 7 rows, r is 1, 3 and 5. If none is marked, ActiveRow keeps the
        // value it had, 1 at first.
        if (TrimBoth(table.Cell(1, r)) == QStringLiteral("x")) {
            s.ActiveRow = r;
            break;
        }
    }
    const int row = s.ActiveRow;
    const auto text = [&](const char* title, int q) {
        return table.ActiveFieldText(row, QString::fromUtf8(title), q);
    };

    plot.style1.colour = ColourFromCell(text("couleur", 1));
    plot.style2.colour = ColourFromCell(text("couleur", 2));
    plot.style1.thickness = table.ActiveFieldInteger(row, QStringLiteral("\u00E9paisseur"), 1);
    plot.style2.thickness = table.ActiveFieldInteger(row, QStringLiteral("\u00E9paisseur"), 2);

    view.ShowInstrumentName(text("multimètre", 1));

    std::tie(s.Marker, s.MarkerExclusion) = SplitNameAndBraced(text("repère", 1));
    std::tie(s.Name1, s.Unit1) = SplitNameAndBraced(text("grandeur", 1));
    std::tie(s.Name2, s.Unit2) = SplitNameAndBraced(text("grandeur", 2));

    // A default unit is filled in only when the cell gave none and the name is the expected word,
    // in capitals or not.
    if (s.Unit1.isEmpty() && s.Name1.toUpper() == QStringLiteral("CONDUCTIVIT\u00C9")) s.Unit1 = QStringLiteral("S/cm");
    if (s.Unit2.isEmpty() && s.Name2.toUpper() == QStringLiteral("TEMP\u00C9RATURE"))
        s.Unit2 = QStringLiteral("\u00B0C");

    view.ShowQuantityNames(s.Name1, s.Name2);

    // The text is shown only after it has converted, so a bad cell never replaces what the window
    // displays.
    const QString max1 = CleanNumberText(text("max", 1));
    plot.axis1.max = TextToReal(max1);
    view.ShowAxis1Max(max1);
    const QString min1 = CleanNumberText(text("min", 1));
    plot.axis1.min = TextToReal(min1);
    view.ShowAxis1Min(min1);
    const QString grad1 = text("graduation", 1);
    plot.axis1.graduation = TextToReal(grad1);
    view.ShowAxis1Graduation(grad1);

    view.ShowQuantityColours(plot.style1.colour, plot.style2.colour);
    view.ShowQuantity2Label(text("grandeur", 2));

    // All three cells are converted before the single call that shows them: if the graduation
    // fails, the new limits are already in the plot settings but none of the three texts is shown.
    const QString max2 = text("max", 2);
    const QString min2 = text("min", 2);
    const QString grad2 = text("graduation", 2);
    plot.axis2.max = TextToReal(max2);
    plot.axis2.min = TextToReal(min2);
    plot.axis2.graduation = TextToReal(grad2);
    view.ShowAxis2(max2, min2, grad2);

    view.ShowQuantity2Box(plot.style2.colour, s.Name2);

    s.Separator1 = separatorOf(text("séparateur", 1));
    s.Separator2 = separatorOf(text("séparateur", 2));
    s.Occurrence1 = TextToInteger(text("occurence", 1));
    s.Occurrence2 = TextToInteger(text("occurence", 2));

    // The cell holds the mark repeated as often as it is expected: "::" means ':' twice, which is
    // also what an empty cell gives. Only the first character and the length are used.
    const QString timeMark = text("rep hms", 1);
    if (timeMark.isEmpty()) {
        s.TimeMarkChar = QLatin1Char(':');
        s.TimeMarkCount = 2;
    } else {
        s.TimeMarkChar = timeMark.front();
        s.TimeMarkCount = static_cast<int>(timeMark.size());
    }
}

} // namespace quovalis
