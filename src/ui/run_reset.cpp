/*
 * Puts a test back to its beginning in two halves. TestReset passes the typed axis limits to the
 * session, which resets its state; ShowTestReset then brings the main window into line with that
 * state, so it has to run after the reset.
 */
#include "ui/run_reset.h"

#include "gauging/texts.h"
#include "ui/form1.h"
#include "ui/main_windows.h"

#include <QColorDialog>

namespace quovalis {

namespace {

// The colour dialog's custom colours, as "ColorX=BBGGRR".
void registerCustomColours() {
    static const char* const entries[] = {"D0E8E8", "D7FFD7", "FF0000", "00FF00", "0000FF",
                                          "E8D0E8", "E8E8D0", "FFD7D7", "D7D7FF"};
    int i = 0;
    for (const char* bgr : entries) {
        // The lowest byte is red and the highest blue, the reverse of the usual web order:
        // "FF0000" gives red 0 and blue 255.
        const uint v = QByteArray(bgr).toUInt(nullptr, 16);
        QColorDialog::setCustomColor(i++, QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF));
    }
}

} // namespace

void TestReset(MainWindows& windows) {
    windows.Session().ResetTest(windows.TypedAxisLimits());
}

void ShowTestReset(MainWindows& windows) {
    const Runtime& rt = windows.State();
    TForm1& f = windows.Form1();

    // Until a folder is known the box keeps its "répertoire" placeholder.
    f.Edit_repertoire->setText(rt.WorkingFolder);
    f.Edit_repertoire->setToolTip(QStringLiteral("   ") + f.Edit_repertoire->text() +
                                  QStringLiteral("    "));
    f.Memo1->clear();

    f.ImageA->bitmap.fill(ui::ToQColor(rt.options.plotBackground));
    f.ImageA->update();

    // Set before it is used on the next line, and kept because the message panel returns to it
    // after the exit question.
    f.MessagePanelNormalColour = Rgb(85, 240, 182);
    ui::SetBackground(f.Panel_question, f.MessagePanelNormalColour);

    f.LayOutGraphAndLog();

    f.Panel_relire->hide();
    // The discharge lines are shown only when salt gauging is active.
    f.ShowDischarge(rt.salt.Active());
    if (rt.salt.Active()) {
        f.Label_debit->setText(DischargeWaitingLine());
        f.Label_alertes->clear();
    }

    registerCustomColours();
    f.SavedWindowColour = rt.options.windowColour;
}

} // namespace quovalis
