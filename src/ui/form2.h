#pragma once

#include "ui/controls.h"
#include "ui/line_models.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QWidget>

namespace quovalis {

class CalibrationWindow;
class GaugingRecordWindow;
class MainWindows;

// The parameters window: the instrument table, the options and the port controls.
class TForm2 : public QWidget {
    Q_OBJECT
  public:
    explicit TForm2(MainWindows& windows);
    ~TForm2() override;

    // Options
    RadioGroup* RadioGroup_signe_decimal;
    QLabel* Label2;
    RadioGroup* RadioGroup_souris;
    QCheckBox* CheckBox_sauve_auto;
    QLineEdit* Edit_sos_mn;
    QLabel* Label1;
    QLineEdit* Edit_nom_blocnote;
    QLabel* Label10;
    QLineEdit* Edit_nb_decimale_1;
    QLabel* Label6;
    QLineEdit* Edit_start_inject;
    QLabel* Label11;
    QLineEdit* Edit_facteur;
    QCheckBox* CheckBox_save_sans_confirmation;
    QLabel* Label3;
    QLineEdit* Edit_timeouts;
    QCheckBox* CheckBox_DTR;
    QCheckBox* CheckBox_RTS;
    QCheckBox* CheckBox_lecture_sans_traitement;
    QGroupBox* GroupBox_lectureRS232;
    QRadioButton* RadioButton_car_par_car;
    QRadioButton* RadioButton_par_chaine_CSV;
    QCheckBox* CheckBox_demo;
    QCheckBox* CheckBox_demo_rapide;
    QLabel* Label12;

    // Salt gauging
    QGroupBox* GroupBox_sel;
    QLabel* Label_masse_sel;
    QLineEdit* Edit_masse_sel;
    QLabel* Label_cf;
    QLineEdit* Edit_cf;
    QLabel* Label_incertitude_cf;
    QLineEdit* Edit_incertitude_cf;
    QLabel* Label_aide_cf;
    QLabel* Label_sel_etat;
    QPushButton* Button_etalonnage;
    QPushButton* Button_fiche;
    // Opened from the two buttons, kept while this window lives.
    CalibrationWindow* OpenCalibration();
    GaugingRecordWindow* OpenGaugingRecord();

    // Port and status
    QLabel* Label8;
    QLabel* Label_config;
    QPushButton* Button1;
    QPushButton* Button_openCOM_read;
    QPushButton* Button_close_COM_;
    QLabel* Label_n;
    QLabel* Label4;
    QLabel* Label_nlecture;
    QLabel* Label5;
    StatusMemo* Memo1;
    LineListView* Memo2; // every measurement line since start
    QLabel* Label_ecran;

    // Table and its aids
    QTableWidget* stringgrid1;
    QLabel* Panel_aide;
    QFrame* Panel_choix;
    QLabel* Label_choix;
    QComboBox* ComboBox1;
    QPushButton* Button_valider;
    QPushButton* Button_annuler;

    // Commands
    QPushButton* Button_enreg_param;
    QPushButton* Button_charger_param;
    QPushButton* Button_exemple;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* SpeedButton_question_close;
    QPushButton* SpeedButton_aide;

    // Every control sits in it, so that all stay reachable on a small screen.
    QScrollArea* ScrollArea = nullptr;
    // Centred on the available area `s`, and within it: smaller than its design if need be.
    void FitToScreen(QRect s);

    // Copies the instrument table into the grid.
    void RefreshGrid();

    // Handlers
    void ReadModeClick();
    void CheckBox_demoClick();
    void Button_openCOM_readClick();
    void Button_close_COM_Click();
    void SpeedButton_question_closeClick();
    void Button_enreg_paramClick();
    void Button_charger_paramClick();
    void Button_exempleClick();

  protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildPortColumn();
    void buildOptions();
    void buildCommandsAndTable();
    void buildSaltGroup();
    void FormCreate();
    void wireGrid();

    void wireHelpLine();
    void gridFocusChanged(QWidget* old, QWidget* now);

    MainWindows& windows_;
    CalibrationWindow* calibration_ = nullptr;
    GaugingRecordWindow* record_ = nullptr;
    QPoint dragStart_;
    QMetaObject::Connection focusWatch_;
    bool refreshing_ = false;
};

} // namespace quovalis
