#include "ui/form2.h"

#include "acquisition/acquisition_loop.h"
#include "app/program.h"
#include "graph/plot_view.h"
#include "processing/test_control.h"
#include "config/instrument_table.h"
#include "ui/form1.h"
#include "util/numparse.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QVBoxLayout>

using namespace quovalis::ui;

namespace quovalis {
namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
QRect at(int x, int y, int w = 0, int h = 0) { return {x, y, w, h}; }

} // namespace

RadioGroup::RadioGroup(const QString& title, const QStringList& items, int selected, QWidget* parent)
    : QGroupBox(title, parent), group_(new QButtonGroup(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items.at(i), this);
        group_->addButton(b, i);
        layout->addWidget(b);
        buttons_ << b;
    }
    SetItemIndex(selected);
}

int RadioGroup::ItemIndex() const { return group_->checkedId(); }

void RadioGroup::SetItemIndex(int index) {
    if (index >= 0 && index < buttons_.size()) buttons_.at(index)->setChecked(true);
}

QString RadioGroup::ItemText(int index) const {
    return index >= 0 && index < buttons_.size() ? buttons_.at(index)->text() : QString();
}

TForm2::TForm2(Program& program) : QWidget(nullptr), program_(program) {
    program_.Register(this);
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(u("P A R A M E T R E S"));
    resize(1280, 720);
    buildPortColumn();
    buildOptions();
    buildCommandsAndTable();
    FormCreate();
}

void TForm2::buildPortColumn() {
    Label8 = MakeLabel(this, "Label8", at(10, 10), u("port série RS232"));
    Label_config = MakeLabel(this, "Label_config", at(10, 32, 400, 18), u("configuration COMx  Bauds parité stop bit"));
    Button1 = MakeButton(this, "Button1", at(10, 55, 125, 28), u("liste COMx"),
                         u("permet de lister les COM1 à  10 et voir lesquelles sont disponibles"));
    Button_openCOM_read = MakeButton(this, "Button_openCOM_read", at(143, 55, 125, 28), u("Open COM"));
    Button_close_COM_ = MakeButton(this, "Button_close_COM_", at(276, 55, 125, 28), u("Close COM"));
    CheckBox_DTR = MakeCheck(this, "CheckBox_DTR", at(10, 92, 60, 20), u("DTR"), false);
    CheckBox_RTS = MakeCheck(this, "CheckBox_RTS", at(75, 92, 60, 20), u("RTS"), false);
    Label3 = MakeLabel(this, "Label3", at(170, 94), u("TIMEOUTS"));
    Edit_timeouts = MakeEdit(this, "Edit_timeouts", at(250, 89, 70, 26), u("500"),
                             u("valeur à modifier en cas de bloquage (par chaîne de caractères)"));

    GroupBox_lectureRS232 = new QGroupBox(u("lecture RS232"), this);
    GroupBox_lectureRS232->setObjectName(QStringLiteral("GroupBox_lectureRS232"));
    GroupBox_lectureRS232->setGeometry(10, 122, 400, 76);
    GroupBox_lectureRS232->setToolTip(u("en cas de pb, tester les 2 options  "));
    RadioButton_car_par_car = new QRadioButton(u("caractère par caractère"), GroupBox_lectureRS232);
    RadioButton_car_par_car->setObjectName(QStringLiteral("RadioButton_car_par_car"));
    RadioButton_car_par_car->setGeometry(10, 22, 380, 22);
    RadioButton_car_par_car->setToolTip(u("ici, COLONNE [occurence] inutile, mais [rep hms] oui! "));
    RadioButton_par_chaine_CSV = new QRadioButton(u("par chaîne de caractères et CSV"), GroupBox_lectureRS232);
    RadioButton_par_chaine_CSV->setObjectName(QStringLiteral("RadioButton_par_chaine_CSV"));
    RadioButton_par_chaine_CSV->setGeometry(10, 46, 380, 22);
    RadioButton_par_chaine_CSV->setToolTip(u("ici, COLONNES [occurence] et  [rep hms] nécessaires     "));
    RadioButton_par_chaine_CSV->setChecked(true);

    CheckBox_lecture_sans_traitement =
        MakeCheck(this, "CheckBox_lecture_sans_traitement", at(10, 204, 400, 20), u("lecture sans traitement (pour les tests)"),
                  false, u("lire RS232 et aucun traitement suceptible de 'planter'  => tester la communication   "));
    Label_n = MakeLabel(this, "Label_n", at(10, 230, 60, 18), u("n"));
    Label4 = MakeLabel(this, "Label4", at(72, 230), u("enreg.OK"));
    Label_nlecture = MakeLabel(this, "Label_nlecture", at(180, 230, 60, 18), u("n"));
    Label5 = MakeLabel(this, "Label5", at(242, 230), u("lignes"));
    Memo1 = MakeMemo(this, "Memo1", at(10, 252, 400, 96));
    Memo2 = MakeMemo(this, "Memo2", at(10, 352, 400, 92), u("lignes décodées du multimètre"));

    const auto readMode = [this] { Guarded([this] { ReadModeClick(); }); };
    connect(RadioButton_car_par_car, &QRadioButton::clicked, this, readMode);
    connect(RadioButton_par_chaine_CSV, &QRadioButton::clicked, this, readMode);
    connect(Button1, &QPushButton::clicked, this, [this] { Guarded([this] { ListPorts(program_); }); });
    connect(Button_openCOM_read, &QPushButton::clicked, this, [this] { Guarded([this] { Button_openCOM_readClick(); }); });
    connect(Button_close_COM_, &QPushButton::clicked, this, [this] { Guarded([this] { Button_close_COM_Click(); }); });
}

void TForm2::buildOptions() {
    RadioGroup_signe_decimal = new RadioGroup(u("signe décimal du fichier d'enregistrement"), {u("virgule"), u("point")}, 0, this);
    RadioGroup_signe_decimal->setObjectName(QStringLiteral("RadioGroup_signe_decimal"));
    RadioGroup_signe_decimal->setGeometry(430, 8, 320, 52);
    Label2 = MakeLabel(this, "Label2", at(430, 64, 320, 18), u("signe décimal du PC :"));
    RadioGroup_souris = new RadioGroup(u("souris"), {u("habituelle"), u("guidée"), u("saut")}, 0, this);
    RadioGroup_souris->setObjectName(QStringLiteral("RadioGroup_souris"));
    RadioGroup_souris->setGeometry(430, 86, 320, 52);
    CheckBox_sauve_auto = MakeCheck(this, "CheckBox_sauve_auto", at(430, 146, 260, 22), u("sauvegarde automatique (en  mn)"),
                                    false, u("Sauvegarde dans le sous-dossier"));
    Edit_sos_mn = MakeEdit(this, "Edit_sos_mn", at(694, 144, 56, 26), u("5"));
    Label1 = MakeLabel(this, "Label1", at(430, 180), u("blocnote"), u("notepad.exe ou notepad++.exe"));
    Edit_nom_blocnote = MakeEdit(this, "Edit_nom_blocnote", at(530, 176, 220, 26), u("xdg-open"),
                                 u("notepad.exe ou notepad++.exe"));
    const QString decimalsHint =
        u("nombre de décimales pour la grandeur1 Ex:µ=0;m=3;k=1;F=3   (F=> fichier de sortie)  ");
    Label10 = MakeLabel(this, "Label10", at(430, 212), u("nb de décimales"), decimalsHint);
    Edit_nb_decimale_1 = MakeEdit(this, "Edit_nb_decimale_1", at(560, 208, 190, 26), u("µ=0;m=3;k=1;F=3"));
    Label6 = MakeLabel(this, "Label6", at(430, 242), u("Start Inject ou traçage => t0  ou ..."));
    Edit_start_inject = MakeEdit(this, "Edit_start_inject", at(430, 262, 320, 26), u("traçage => t0"));
    Label11 = MakeLabel(this, "Label11", at(430, 294), u("Aire : facteur multiplicatif (grandeur 1)"),
                        u("  facteur multiplicatif pour le calcul de l'aire   "));
    Edit_facteur = MakeEdit(this, "Edit_facteur", at(430, 314, 120, 26), u("1.02"),
                            u("  facteur multiplicatif pour le calcul de l'aire   "));
    CheckBox_save_sans_confirmation =
        MakeCheck(this, "CheckBox_save_sans_confirmation", at(430, 348, 320, 22), u("save sans confirmation"), true);
    CheckBox_demo = MakeCheck(this, "CheckBox_demo", at(430, 376, 70, 22), u("démo"), true);
    CheckBox_demo_rapide = MakeCheck(this, "CheckBox_demo_rapide", at(505, 376, 80, 22), u("rapide"), true);
    Label12 = MakeLabel(this, "Label12", at(590, 379), u("y = A0.exp(-(t-t0)^2/(a.t+b)) "));
    Label_ecran = MakeLabel(this, "Label_ecran", at(430, 406, 320, 18), u("résolution écran"));

    connect(CheckBox_demo, &QCheckBox::clicked, this, [this] { Guarded([this] { CheckBox_demoClick(); }); });
    connect(CheckBox_demo_rapide, &QCheckBox::clicked, this, [this] { Guarded([this] { CheckBox_demoClick(); }); });
    connect(CheckBox_save_sans_confirmation, &QCheckBox::clicked, this,
            [this] { Guarded([this] { CheckBox_demoClick(); }); });
    connect(Edit_facteur, &QLineEdit::textChanged, this, [this] {
        Guarded([this] { program_.rt.tracer.AreaFactor = TextToReal(CleanNumberText(Edit_facteur->text())); });
    });
}

void TForm2::buildCommandsAndTable() {
    Button_enreg_param = MakeButton(this, "Button_enreg_param", at(770, 8, 150, 28), u("Enregistrer param."));
    Button_charger_param = MakeButton(this, "Button_charger_param", at(926, 8, 150, 28), u("Charger param."));
    Button_exemple = MakeButton(this, "Button_exemple", at(1082, 8, 150, 28), u("exemple param."));
    const QString toolsHint = u("permet de lister les COM1 à 9 et voir lesquelles sont actives");
    Button2 = MakeButton(this, "Button2", at(770, 42, 230, 28), u("Gestionnaire des périphériques"), toolsHint);
    Button3 = MakeButton(this, "Button3", at(1006, 42, 226, 28), u("RS232_hercules_3-2-6.exe"), toolsHint);
    SpeedButton_aide = MakeButton(this, "SpeedButton_aide", at(1240, 8, 30, 28), u("?"), u("Aide"));
    SpeedButton_question_close = MakeButton(this, "SpeedButton_question_close", at(1240, 42, 30, 28), u("X "));

    stringgrid1 = new QTableWidget(this);
    stringgrid1->setObjectName(QStringLiteral("stringgrid1"));
    stringgrid1->setGeometry(10, 450, 1260, 246);
    stringgrid1->verticalHeader()->setDefaultSectionSize(22);
    stringgrid1->verticalHeader()->hide();
    stringgrid1->horizontalHeader()->hide();

    Panel_aide = MakeLabel(this, "Panel_aide", at(10, 698, 1260, 20), u("explications"));
    Panel_aide->setFrameShape(QFrame::Panel);
    Panel_aide->setAutoFillBackground(true);

    Panel_choix = MakePanel(this, "Panel_choix", at(770, 90, 300, 110));
    Label_choix = MakeLabel(Panel_choix, "Label_choix", at(8, 6, 280, 18), u("Choix"));
    ComboBox1 = new QComboBox(Panel_choix);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setGeometry(8, 30, 284, 26);
    Button_valider = MakeButton(Panel_choix, "Button_valider", at(8, 70, 136, 28), u("Valider"));
    Button_annuler = MakeButton(Panel_choix, "Button_annuler", at(156, 70, 136, 28), u("annuler"));
    Panel_choix->hide();

    connect(SpeedButton_question_close, &QPushButton::clicked, this,
            [this] { Guarded([this] { SpeedButton_question_closeClick(); }); });
}

void TForm2::RefreshGrid() {
    const InstrumentTable& t = program_.rt.table;
    stringgrid1->setColumnCount(InstrumentTable::ColumnCount);
    stringgrid1->setRowCount(t.RowCount());
    for (int c = 0; c < InstrumentTable::ColumnCount; ++c) {
        stringgrid1->setColumnWidth(c, InstrumentTable::ColumnWidth(c));
        for (int r = 0; r < t.RowCount(); ++r) {
            auto* item = stringgrid1->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                stringgrid1->setItem(r, c, item);
            }
            item->setText(t.Cell(c, r));
        }
    }
}

void TForm2::FormCreate() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->availableGeometry();
        move(s.center() - rect().center());
    }
    SetBackground(this, Rgb(205, 211, 235));
    program_.LoadInstrumentsAtStart();
    RefreshGrid();
    program_.SetDemo(program_.Form1().CheckBox_demo->isChecked(), /*fromMainWindow=*/false);
    Memo1->setPlainText(u(" lignes brutes récupérées sur la liaison RS232"));
    Memo2->setPlainText(u(" listes d'enregistrements OK"));
    program_.ApplyActiveInstrument();
    RedrawPlot(program_);
    SetBackground(Panel_aide, Rgb(251, 224, 206));
    SetBackground(Panel_choix, Rgb(251, 224, 206));
    Label2->setText(u("signe décimal du PC : ") + (PcDecimalSign() == QLatin1Char('.') ? u("point") : u("virgule")));
    ApplyAutoSaveInterval(program_);
    stringgrid1->setCurrentCell(program_.rt.settings.ActiveRow, 1);
    program_.BuildPortConfig();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        Label_ecran->setText(QStringLiteral("R\u00E9solution %1x%2").arg(screen->size().width()).arg(screen->size().height()));
    ReadModeClick();
}

void TForm2::showEvent(QShowEvent* e) {
    CheckBox_demo->setChecked(program_.Form1().CheckBox_demo->isChecked());
    QWidget::showEvent(e);
}

void TForm2::ReadModeClick() {
    if (RadioButton_car_par_car->isChecked()) program_.rt.readMode = ReadMode::CharByChar;
    if (RadioButton_par_chaine_CSV->isChecked()) program_.rt.readMode = ReadMode::LineAndCsv;
    const bool lineMode = program_.rt.readMode == ReadMode::LineAndCsv;
    Edit_timeouts->setVisible(lineMode);
    Label3->setVisible(lineMode);
}

void TForm2::CheckBox_demoClick() { program_.SetDemo(CheckBox_demo->isChecked(), /*fromMainWindow=*/false); }

void TForm2::Button_openCOM_readClick() { OpenAndRun(program_); }

void TForm2::Button_close_COM_Click() { ClosePort(program_); }

void TForm2::SpeedButton_question_closeClick() {
    program_.ApplyActiveInstrument();
    hide();
    program_.Form1().show();
}

} // namespace quovalis
