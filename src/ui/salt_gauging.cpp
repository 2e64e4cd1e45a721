/*
 * Carries the salt settings between the session and the parameters window, and keeps the discharge
 * display in line with them. The session's state is the reference: settings loaded or replaced are
 * copied into the edit boxes with signals blocked, while typed text is parsed into a working copy
 * and handed back through SetSalt. ShowDischargeState refreshes the main window as a whole and
 * ends in ShowDischargeLines, which can also run alone.
 */
#include "ui/salt_gauging.h"

#include "config/salt_settings_file.h"
#include "output/result_sheet.h"
#include "processing/runtime.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "ui/main_windows.h"
#include "ui/plot_view.h"
#include "ui/review.h"
#include "ui/run_commands.h"

#include <QSignalBlocker>

namespace quovalis {
namespace {} // namespace

QString CfHelpText() {
    return QStringLiteral(
        "CF vaut d'ordinaire 0,45 \u00E0 0,55 mg/L par \u00B5S/cm pour le sel de cuisine (NaCl). "
        "Pour le mesurer : dissoudre une masse connue de sel dans un volume connu d'eau du "
        "cours d'eau, en verser des volumes connus dans un seau de cette eau en notant la "
        "conductivit\u00E9 apr\u00E8s chaque ajout ; CF est la pente de la concentration en "
        "fonction "
        "de la conductivit\u00E9 ajout\u00E9e.");
}

namespace {

// A copy, and the edits silent while filled: a box filled first must not write the state
// from the boxes not yet filled.
void showInEdits(TForm2& f2, const SaltSettings s) {
    const QSignalBlocker b1(f2.Edit_masse_sel), b2(f2.Edit_cf), b3(f2.Edit_incertitude_cf);
    // No mass is shown as an empty box, which SaltEditsChanged reads back as no mass.
    f2.Edit_masse_sel->setText(s.massGrams ? SaltNumberText(*s.massGrams) : QString());
    f2.Edit_cf->setText(SaltNumberText(s.cf));
    f2.Edit_incertitude_cf->setText(SaltNumberText(s.cfUncertaintyPercent));
    f2.Label_sel_etat->clear(); // the boxes now hold what is in force
    f2.Label_aide_cf->setText(s.cfOrigin.isEmpty() ? CfHelpText()
                                                   : QStringLiteral("CF : ") + s.cfOrigin);
}

} // namespace

void LoadSaltSettings(MainWindows& windows) {
    windows.Session().LoadSaltSettings();
    showInEdits(windows.Form2(), windows.State().salt);
}

void ShowSaltInputs(MainWindows& windows) {
    if (windows.HasForm2()) showInEdits(windows.Form2(), windows.State().salt);
}

// The three boxes are judged separately on a copy of the settings in force. A refused entry leaves
// its field of the copy alone, so SetSalt receives the old value for it together with the new
// values of the others: with 1500 g in force, an unreadable mass and a CF of 0.48 keep the 1500
// and apply the 0.48.
void SaltEditsChanged(MainWindows& windows) {
    TForm2& f2 = windows.Form2();
    SaltSettings s = windows.State().salt;
    QStringList wrong;
    // Each refused entry says what is expected and what stays in force.
    const auto refused = [&](const QString& what, const QLineEdit* edit, const QString& expected,
                             const QString& kept) {
        wrong << what + QStringLiteral(" \u00AB ") + edit->text().trimmed() +
                     QStringLiteral(" \u00BB illisible : ") + expected + QStringLiteral(" ; ") +
                     kept;
    };
    const QString massText = f2.Edit_masse_sel->text().trimmed();
    // Tested before parsing, because an empty box is a valid entry and must not be reported as
    // unreadable. A mass of 0 or less is refused.
    if (massText.isEmpty()) {
        s.massGrams.reset();
    } else if (const auto m = ParseSaltNumber(massText); m && *m > 0) {
        s.massGrams = *m;
    } else {
        refused(QStringLiteral("masse"), f2.Edit_masse_sel,
                QStringLiteral("en grammes, par ex. 1500"),
                s.massGrams ? SaltNumberText(*s.massGrams) + QStringLiteral(" g reste en vigueur")
                            : QStringLiteral("pas de masse en vigueur"));
    }
    if (const auto cf = ParseSaltNumber(f2.Edit_cf->text()); cf && *cf > 0) {
        // A CF typed over a calibrated one is no longer the calibration's.
        if (*cf != s.cf && !s.cfOrigin.isEmpty()) {
            s.cfOrigin.clear();
            f2.Label_aide_cf->setText(CfHelpText());
        }
        s.cf = *cf;
    } else
        refused(QStringLiteral("CF"), f2.Edit_cf,
                QStringLiteral("un nombre positif, par ex. ") + SaltNumberText(0.5),
                SaltNumberText(s.cf) + QStringLiteral(" reste en vigueur"));
    // Both ends count: 0 and 100 are accepted, while 100.5 is refused and the earlier percentage
    // stays.
    if (const auto u = ParseSaltNumber(f2.Edit_incertitude_cf->text()); u && *u >= 0 && *u <= 100)
        s.cfUncertaintyPercent = *u;
    else
        refused(QStringLiteral("incertitude"), f2.Edit_incertitude_cf,
                QStringLiteral("en %, de 0 \u00E0 100"),
                SaltNumberText(s.cfUncertaintyPercent) + QStringLiteral(" % reste en vigueur"));
    // One line for each refused entry. With none the joined text is empty, which wipes the
    // messages of an earlier attempt.
    f2.Label_sel_etat->setText(wrong.join(QLatin1Char('\n')));
    windows.Session().SetSalt(s);
}

void ShowDischargeState(MainWindows& windows) {
    const Runtime& rt = windows.State();
    TForm1& f1 = windows.Form1();
    if (rt.reopened.active) { // a file opened again is judged with the new inputs
        RecomputeReview(windows);
        return;
    }
    f1.ShowDischarge(rt.salt.Active());
    ShowDischargeLines(windows);
    if (rt.store.SampleCount > 0 && rt.passage.Tracing()) RedrawPlot(windows);
}

// Without active salt settings it returns before computing, so both labels keep their text.
void ShowDischargeLines(MainWindows& windows) {
    const Runtime& rt = windows.State();
    if (!rt.salt.Active()) return;
    const DischargeTexts texts = LiveDischargeTexts(windows.Session().Live());
    TForm1& f1 = windows.Form1();
    f1.Label_debit->setText(texts.line);
    f1.Label_alertes->setText(texts.flags);
    // An open stop question is asked again with the fresh text. isVisibleTo ignores whether the
    // main window itself is hidden and looks only at the panel within it.
    if (rt.status.question == PanelQuestion::StopSave && f1.Panel_question->isVisibleTo(&f1) &&
        rt.status.run != RunState::Idle)
        ShowStopQuestion(windows, texts.notBack);
}

} // namespace quovalis
