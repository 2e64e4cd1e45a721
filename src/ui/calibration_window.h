#pragma once

// CF measured in a bucket: the operator types the bucket's volume, the solution's strength and
// each step's added volume; the conductivity of a step is typed or taken from the meter once
// its readings have settled. The fit shows as the table changes; "Appliquer" files it.
#include "processing/calibration.h"

#include <QComboBox>
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace quovalis {

class RunSession;

class CalibrationWindow : public QDialog {
    Q_OBJECT
  public:
    CalibrationWindow(RunSession& session, QWidget* parent);

    QLineEdit* Edit_seau;
    QLineEdit* Edit_solution;
    QTableWidget* Table_etapes;
    QPushButton* Button_ajouter;
    QPushButton* Button_mesure;
    QPushButton* Button_retirer;
    QPushButton* Button_appliquer;
    QPushButton* Button_fermer;
    // Which probe the series is for; shown only when quantity 2 is a second probe.
    QComboBox* ComboBox_sonde;
    QLabel* Label_mesure;   // the meter's last readings and whether they are steady
    QLabel* Label_resultat; // CF, its uncertainty and r2, or why there is none
    QLabel* Label_hors;     // the steps off the line

    // The series as the boxes hold it; `error` names the first entry that is not a number.
    CalibrationSeries Series(QString& error) const;
    // The meter's level for the current row, when steady (else the label says why not).
    void TakeMeasurement();
    void Apply();

  private:
    int probe() const;
    void refit();
    void showMeter();
    std::optional<double> previousConductivity(int row) const;
    bool blankRow(int row) const;
    // Rows named as the fit's messages name them: "seau", then "ajout 1", "ajout 2"… for the
    // rows filled, in order.
    QString rowName(int row) const;
    void nameRows();

    RunSession& session_;
    CalibrationFit fit_;
    bool refreshing_ = false;
};

} // namespace quovalis
