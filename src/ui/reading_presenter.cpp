/*
 * Copies a finished reading onto the windows. The texts arrive already formatted in the result,
 * apart from the count; the quantity names and the curve's colour come from the runtime state. The
 * store-full message takes its limit from SampleLimit, so the figure shown follows the constant.
 */
#include "ui/reading_presenter.h"

#include "processing/reading_processing.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "ui/main_windows.h"
#include "util/numformat.h"

namespace quovalis {

void ShowStoreLimit(MainWindows& windows, const QString& file) {
    TForm1& f1 = windows.Form1();
    f1.Panel_question->show();
    f1.Label_mess->setText(QStringLiteral("la limite des ") + QString::number(SampleLimit) +
                           QStringLiteral(" est atteinte...\n") + file);
}

void ShowReading(MainWindows& windows, const ReadingResult& r) {
    const Runtime& rt = windows.State();
    TForm1& f1 = windows.Form1();
    f1.Label_n->setText(QStringLiteral("n = ") + FormatGrouped(r.n));
    if (windows.HasForm2()) windows.Form2().Label_n->setText(FormatGrouped(r.n));
    // One of two labels takes the prefix and the other keeps its text, so a later current prefix
    // does not wipe out the initial one.
    if (r.initialPrefix)
        f1.Label_multiple_initial->setText(r.prefixLabel);
    else
        f1.Label_multiple_courant->setText(r.prefixLabel);
    // The warning is optional and may be dereferenced only inside this test.
    if (r.intervalWarning) {
        f1.Label7->show();
        f1.Label7->setText(*r.intervalWarning);
    }

    f1.Label_zero->setText(r.zeroLabel);
    f1.Label_surface->setText(r.surfaceLabel);
    for (const auto& [field, text] : r.axisTexts)
        f1.ShowAxisValue(field, text);
    for (const auto& [label, text] : r.extremeTexts)
        f1.ShowExtreme(label, text);

    f1.Label_val_grand1->setText(r.value1Label);
    f1.Label_grandeur1->setText(rt.settings.Name1);
    f1.Label_val_grand2->setText(r.value2Label);
    f1.Label_grandeur2->setText(rt.settings.Name2);
    f1.Label_heure->setText(r.timeLabel);
    f1.Label_tracage->setText(r.tracingLabel);
    ui::SetFontColour(f1.Label_tracage, rt.plot.style1.colour);
    ui::SetFontColour(f1.Label15, rt.plot.style1.colour);
}

} // namespace quovalis
