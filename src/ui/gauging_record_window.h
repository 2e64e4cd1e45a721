#pragma once

// Who gauged where, and how the meter gives its conductivity: kept with the salt settings and
// offered again at the next test.
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quovalis {

class RunSession;

class GaugingRecordWindow : public QDialog {
    Q_OBJECT
  public:
    GaugingRecordWindow(RunSession& session, QWidget* parent);

    QLineEdit* Edit_station;
    QLineEdit* Edit_operateur;
    QLineEdit* Edit_note;
    QCheckBox* CheckBox_brute;
    QLineEdit* Edit_coef_temperature;
    QLabel* Label_etat;
    QPushButton* Button_appliquer;
    QPushButton* Button_fermer;

    // The boxes as the settings hold them.
    void ShowSettings();
    // The boxes into the settings (saved); false, with the reason shown, for a coefficient
    // that is not a number from 0 to 10.
    bool Apply();

  private:
    RunSession& session_;
};

} // namespace quovalis
