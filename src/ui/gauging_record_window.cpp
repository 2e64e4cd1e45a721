/*
 * Edits part of the session's salt settings: who gauged where, a note, and how the conductivity is
 * corrected for temperature. The constructor lays the boxes out at fixed places and fills them
 * through ShowSettings; Apply goes the other way, from the boxes to the session. Nothing typed
 * reaches the session before Apply has accepted the coefficient, so closing the window without it
 * leaves the settings as they were.
 */
#include "ui/gauging_record_window.h"

#include "config/salt_settings_file.h"
#include "session/run_session.h"
#include "ui/controls.h"

using namespace quovalis::ui;

namespace quovalis {
namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

GaugingRecordWindow::GaugingRecordWindow(RunSession& session, QWidget* parent)
    : QDialog(parent), session_(session) {
    setObjectName(QStringLiteral("GaugingRecordWindow"));
    setWindowTitle(u("fiche du jaugeage"));
    resize(520, 300);
    MakeLabel(this, "Label_station", {10, 14, 0, 0}, u("station"));
    Edit_station = MakeEdit(this, "Edit_station", {130, 10, 380, 26}, QString(),
                            u("nom du site jaugé, en tête du bilan"));
    MakeLabel(this, "Label_operateur", {10, 46, 0, 0}, u("opérateur"));
    Edit_operateur = MakeEdit(this, "Edit_operateur", {130, 42, 380, 26}, QString());
    MakeLabel(this, "Label_note", {10, 78, 0, 0}, u("note"));
    Edit_note = MakeEdit(this, "Edit_note", {130, 74, 380, 26}, QString(),
                         u("conditions, remarques : une ligne"));
    CheckBox_brute =
        MakeCheck(this, "CheckBox_brute", {10, 116, 500, 22},
                  u("conductivité brute (le conductimètre ne la ramène pas à 25 °C)"), false,
                  u("avec une température en grandeur 2 (°C), chaque mesure est ramenée à 25 °C "
                    "avant la base et l'aire"));
    MakeLabel(this, "Label_coef_temperature", {10, 150, 0, 0},
              u("coefficient de température (%/°C)"));
    Edit_coef_temperature = MakeEdit(this, "Edit_coef_temperature", {260, 146, 80, 26}, QString());
    Label_etat = MakeNote(this, "Label_etat", {10, 184, 500, 60}, QString());
    SetFontColour(Label_etat, Rgb(190, 0, 0));
    Button_appliquer = MakeButton(this, "Button_appliquer", {270, 260, 120, 28}, u("Appliquer"));
    Button_fermer = MakeButton(this, "Button_fermer", {396, 260, 114, 28}, u("Fermer"));
    // After a refusal the window stays open, with the reason in Label_etat and the typed text
    // still in its box.
    connect(Button_appliquer, &QPushButton::clicked, this, [this] {
        if (Apply()) close();
    });
    connect(Button_fermer, &QPushButton::clicked, this, &QDialog::close);
    ShowSettings();
}

void GaugingRecordWindow::ShowSettings() {
    const SaltSettings& s = session_.State().salt;
    Edit_station->setText(s.station);
    Edit_operateur->setText(s.operatorName);
    Edit_note->setText(s.note);
    CheckBox_brute->setChecked(s.rawConductivity);
    Edit_coef_temperature->setText(SaltNumberText(s.temperatureCoefficient));
    // Removes the refusal of an earlier Apply: the coefficient box holds the value in force again.
    Label_etat->clear();
}

bool GaugingRecordWindow::Apply() {
    // Works on a copy, so that settings without a box here keep their values when the whole
    // structure is replaced, and a refusal changes nothing.
    SaltSettings s = session_.State().salt;
    const auto c = ParseSaltNumber(Edit_coef_temperature->text().trimmed());
    // Both ends are accepted: 0 and 10 pass, -1 and 11 are refused like text that does not parse.
    if (!c || *c < 0 || *c > 10) {
        // At this point s still holds the former coefficient, which the message quotes as the one
        // in force.
        Label_etat->setText(u("coefficient « ") + Edit_coef_temperature->text().trimmed() +
                            u(" » illisible : en %/°C, de 0 à 10 (2 d'ordinaire) ; ") +
                            SaltNumberText(s.temperatureCoefficient) + u(" reste en vigueur"));
        return false;
    }
    s.station = Edit_station->text().trimmed();
    s.operatorName = Edit_operateur->text().trimmed();
    s.note = Edit_note->text().trimmed();
    s.rawConductivity = CheckBox_brute->isChecked();
    s.temperatureCoefficient = *c;
    session_.ReplaceSalt(s);
    return true;
}

} // namespace quovalis
