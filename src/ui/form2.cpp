/*
 * Builds the settings window and links its controls to the session that the application's windows
 * share. The constructor lays out the serial port column, the options, the instrument table and
 * the salt gauging group, then loads the saved instruments and parameters in FormCreate. User
 * actions go through small handlers, mostly wrapped in Guarded, which change the session or ask
 * windows_ to apply the active instrument. The table on screen is a copy of the one in the shared
 * state: RefreshGrid copies state to grid, and the itemChanged connection copies edits back. One
 * event filter serves the help line, the draggable choice panel and the key handling of the grid
 * and the timeout box.
 */
#include "ui/form2.h"

#include "ui/calibration_window.h"
#include "ui/gauging_record_window.h"

#include "acquisition/acquisition_loop.h"
#include "ui/main_windows.h"
#include "config/config_paths.h"
#include "ui/program_parameters.h"
#include "ui/salt_gauging.h"
#include "ui/plot_view.h"
#include "ui/instrument_grid.h"
#include "ui/line_models.h"
#include "ui/state_views.h"
#include "ui/outside_tools.h"
#include "util/dialogs.h"
#include "ui/run_commands.h"
#include "config/instrument_table.h"
#include "ui/form1.h"
#include "util/numparse.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QHeaderView>
#include <QScreen>
#include <QVBoxLayout>

using namespace quovalis::ui;

namespace quovalis {
namespace {

// Source literals hold accented French text, so they are decoded explicitly as UTF-8 instead of
// relying on a default conversion.
QString u(const char* s) { return QString::fromUtf8(s); }
// Left, top, width and height in the parent's pixels; the size may be left out where only a
// position is given, as for many labels.
QRect at(int x, int y, int w = 0, int h = 0) { return {x, y, w, h}; }

} // namespace

// The order matters: the builders create the controls, the options are then collected from them,
// and FormCreate comes last because it fills and moves controls that must already exist.
TForm2::TForm2(MainWindows& windows) : QWidget(nullptr), windows_(windows) {
    // The window is made known to windows_ before FormCreate hands windows_ to functions that
    // receive nothing else to work with.
    windows_.Register(this);
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(u("P A R A M E T R E S"));
    resize(1280, 720);
    buildPortColumn();
    buildOptions();
    buildCommandsAndTable();
    buildSaltGroup();
    // The initial texts and ticks given in the builders are the starting option values; saved
    // parameters are read later, in FormCreate, and so come on top of them.
    windows_.Session().ChangeOptions([this](Options& o) { CollectParametersOptions(*this, o); });
    MirrorParametersOptions(*this, windows_.Session());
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
    // Both radio buttons have the group box as parent, so Qt makes them exclusive: checking one
    // unchecks the other.
    RadioButton_car_par_car = new QRadioButton(u("caractère par caractère"), GroupBox_lectureRS232);
    RadioButton_car_par_car->setObjectName(QStringLiteral("RadioButton_car_par_car"));
    RadioButton_car_par_car->setGeometry(10, 22, 380, 22);
    RadioButton_car_par_car->setToolTip(u("ici, COLONNE [occurence] inutile, mais [rep hms] oui! "));
    RadioButton_par_chaine_CSV = new QRadioButton(u("par chaîne de caractères et CSV"), GroupBox_lectureRS232);
    RadioButton_par_chaine_CSV->setObjectName(QStringLiteral("RadioButton_par_chaine_CSV"));
    RadioButton_par_chaine_CSV->setGeometry(10, 46, 380, 22);
    RadioButton_par_chaine_CSV->setToolTip(u("ici, COLONNES [occurence] et  [rep hms] nécessaires     "));
    // Set by code before the connections below, and setChecked does not emit clicked, so
    // ReadModeClick does not run for this initial choice.
    RadioButton_par_chaine_CSV->setChecked(true);

    CheckBox_lecture_sans_traitement =
        MakeCheck(this, "CheckBox_lecture_sans_traitement", at(10, 204, 400, 20), u("lecture sans traitement (pour les tests)"),
                  false, u("lire RS232 et aucun traitement suceptible de 'planter'  => tester la communication   "));
    Label_n = MakeLabel(this, "Label_n", at(10, 230, 60, 18), u("n"));
    Label4 = MakeLabel(this, "Label4", at(72, 230), u("enreg.OK"));
    Label_nlecture = MakeLabel(this, "Label_nlecture", at(180, 230, 60, 18), u("n"));
    Label5 = MakeLabel(this, "Label5", at(242, 230), u("lignes"));
    Memo1 = MakeMemo(this, "Memo1", at(10, 252, 400, 96));
    // Raw lines can arrive for hours; past 2000 blocks the text box drops its oldest ones, which
    // bounds its memory.
    Memo1->setMaximumBlockCount(2000);
    // The list shows the measurement lines held in the shared state through a model, instead of
    // keeping a text of its own; the model has this window as parent and is destroyed with it.
    Memo2 = MakeLineList(this, "Memo2", at(10, 352, 400, 92), u("lignes décodées du multimètre"),
                         new LineHistoryModel(windows_.State().MeasurementLines, this));

    // One handler serves both buttons, since ReadModeClick looks at the state of each and does not
    // need to know which was clicked.
    const auto readMode = [this] { Guarded([this] { ReadModeClick(); }); };
    connect(RadioButton_car_par_car, &QRadioButton::clicked, this, readMode);
    connect(RadioButton_par_chaine_CSV, &QRadioButton::clicked, this, readMode);
    connect(Button1, &QPushButton::clicked, this, [this] { Guarded([this] { ListPorts(windows_.Session()); }); });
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
#ifdef Q_OS_WIN
    // The default text editor depends on the platform: Notepad on Windows, elsewhere xdg-open,
    // which hands the file to the desktop's preferred application.
    const QString editor = u("notepad.exe");
#else
    const QString editor = u("xdg-open");
#endif
    Edit_nom_blocnote = MakeEdit(this, "Edit_nom_blocnote", at(530, 176, 220, 26), editor,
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
    // Short of the salt group at x 770 whatever the font: a wide one clips only the last space.
    if (Label12->width() > 176) Label12->resize(176, Label12->height());
    Label_ecran = MakeLabel(this, "Label_ecran", at(430, 406, 320, 18), u("résolution écran"));

    // The signal is clicked and not toggled: it answers the user only, so showEvent can copy the
    // main window's tick into this box without calling SetDemo again.
    connect(CheckBox_demo, &QCheckBox::clicked, this, [this] { Guarded([this] { CheckBox_demoClick(); }); });
    connect(CheckBox_demo_rapide, &QCheckBox::clicked, this, [this] { Guarded([this] { CheckBox_demoClick(); }); });
    connect(CheckBox_save_sans_confirmation, &QCheckBox::clicked, this,
            [this] { Guarded([this] { CheckBox_demoClick(); }); });
    // Unlike clicked, textChanged also fires when code sets the text, so a factor put into the box
    // by a program step reaches the session as well. The initial 1.02 was set before this
    // connection and does not pass through here.
    connect(Edit_facteur, &QLineEdit::textChanged, this, [this] {
        Guarded([this] { windows_.Session().SetAreaFactor(TextToReal(CleanNumberText(Edit_facteur->text()))); });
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

    // The panel floats above the other controls and stays hidden until it is needed. Its label,
    // box and buttons are its children, so they move and hide with it.
    Panel_choix = MakePanel(this, "Panel_choix", at(770, 90, 300, 110));
    Label_choix = MakeLabel(Panel_choix, "Label_choix", at(8, 6, 280, 18), u("Choix"));
    ComboBox1 = new QComboBox(Panel_choix);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Editable, so a value that is not in the list can be typed.
    ComboBox1->setEditable(true);
    ComboBox1->setGeometry(8, 30, 284, 26);
    Button_valider = MakeButton(Panel_choix, "Button_valider", at(8, 70, 136, 28), u("Valider"));
    Button_annuler = MakeButton(Panel_choix, "Button_annuler", at(156, 70, 136, 28), u("annuler"));
    Panel_choix->hide();

    connect(SpeedButton_question_close, &QPushButton::clicked, this,
            [this] { Guarded([this] { SpeedButton_question_closeClick(); }); });
    connect(Button_enreg_param, &QPushButton::clicked, this, [this] { Guarded([this] { Button_enreg_paramClick(); }); });
    connect(Button_charger_param, &QPushButton::clicked, this, [this] { Guarded([this] { Button_charger_paramClick(); }); });
    connect(Button_exemple, &QPushButton::clicked, this, [this] { Guarded([this] { Button_exempleClick(); }); });
    connect(SpeedButton_aide, &QPushButton::clicked, this, [] { Guarded([] { OpenHelp(); }); });
    connect(Button2, &QPushButton::clicked, this, [] { Guarded([] { ShowSerialDevices(); }); });
    connect(Button3, &QPushButton::clicked, this, [] { Guarded([] { StartSerialTerminal(); }); });
    connect(Button_valider, &QPushButton::clicked, this, [this] { Guarded([this] { Button_validerClick(windows_); }); });
    // Cancelling only hides the panel; whatever was typed or picked in the box is not applied.
    connect(Button_annuler, &QPushButton::clicked, Panel_choix, &QWidget::hide);
    // Lets eventFilter see the mouse on the panel, which is how the user can drag it.
    Panel_choix->installEventFilter(this);
    // Both wiring steps install filters on controls from buildPortColumn, and the help line also
    // on some from buildOptions, so this builder has to run after those two.
    wireGrid();
    wireHelpLine();
}

// Builds the salt gauging inputs, their help and error texts, and the two buttons that open the
// record and calibration windows. The initial values are in place before the signals are
// connected, so building the group does not count as an edit.
void TForm2::buildSaltGroup() {
    GroupBox_sel = new QGroupBox(u("jaugeage au sel"), this);
    GroupBox_sel->setObjectName(QStringLiteral("GroupBox_sel"));
    GroupBox_sel->setGeometry(770, 210, 500, 238);
    const QString cfHint = u("CF : concentration de sel (mg/L) par µS/cm de conductivité ajoutée");
    Label_masse_sel = MakeLabel(GroupBox_sel, "Label_masse_sel", at(10, 28), u("masse de sel versée (g)"),
                                u("masse de sel versée ; vide : pas de calcul de débit"));
    Edit_masse_sel = MakeEdit(GroupBox_sel, "Edit_masse_sel", at(260, 24, 120, 26), QString(),
                              u("masse de sel versée ; vide : pas de calcul de débit"));
    Label_cf = MakeLabel(GroupBox_sel, "Label_cf", at(10, 60), u("CF (mg/L par µS/cm)"), cfHint);
    Edit_cf = MakeEdit(GroupBox_sel, "Edit_cf", at(260, 56, 120, 26), u("0,5"), cfHint);
    Label_incertitude_cf = MakeLabel(GroupBox_sel, "Label_incertitude_cf", at(10, 92), u("incertitude de CF (%)"),
                                     u("incertitude relative de CF"));
    Edit_incertitude_cf = MakeEdit(GroupBox_sel, "Edit_incertitude_cf", at(260, 88, 120, 26), u("5"),
                                   u("incertitude relative de CF"));
    Label_aide_cf = MakeNote(GroupBox_sel, "Label_aide_cf", at(10, 118, 480, 80), CfHelpText());
    // One line per refused entry, three at most.
    Label_sel_etat = MakeLabel(GroupBox_sel, "Label_sel_etat", at(10, 198, 480, 38), QString());
    SetPixelFont(Label_sel_etat, 11);
    Label_sel_etat->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetFontColour(Label_sel_etat, Rgb(190, 0, 0));
    Button_fiche =
        MakeButton(GroupBox_sel, "Button_fiche", at(390, 24, 100, 26), u("fiche…"),
                   u("station, opérateur, note ; conductivité brute ou ramenée à 25 °C"));
    Button_etalonnage =
        MakeButton(GroupBox_sel, "Button_etalonnage", at(390, 56, 100, 26), u("étalonner…"),
                   u("mesurer CF dans un seau d'eau du cours d'eau"));
    connect(Button_fiche, &QPushButton::clicked, this, [this] { OpenGaugingRecord(); });
    connect(Button_etalonnage, &QPushButton::clicked, this, [this] { OpenCalibration(); });
    // The three boxes are handled in two stages: each change of text updates the gauging at once,
    // while the settings are saved only on editingFinished, that is on Enter or when the box loses
    // the focus, and not at each keystroke.
    for (QLineEdit* edit : {Edit_masse_sel, Edit_cf, Edit_incertitude_cf}) {
        connect(edit, &QLineEdit::textChanged, this, [this] { Guarded([this] { SaltEditsChanged(windows_); }); });
        connect(edit, &QLineEdit::editingFinished, this, [this] { Guarded([this] { windows_.Session().SaveSaltSettings(); }); });
    }
}

// The window is created at the first call and reused afterwards, so closing and reopening it need
// not build it again. This window is its parent and therefore destroys it. The pointer is returned
// for callers that want to work with the opened window.
CalibrationWindow* TForm2::OpenCalibration() {
    if (!calibration_) calibration_ = new CalibrationWindow(windows_.Session(), this);
    calibration_->show();
    calibration_->raise();
    return calibration_;
}

GaugingRecordWindow* TForm2::OpenGaugingRecord() {
    if (!record_) record_ = new GaugingRecordWindow(windows_.Session(), this);
    // Done at each opening and not just at creation, because the reused window could otherwise
    // still show what it held the last time.
    record_->ShowSettings();
    record_->show();
    record_->raise();
    return record_;
}

// Children losing the focus while this window is torn down must not reach its handlers.
TForm2::~TForm2() { disconnect(focusWatch_); }

// Connects the instrument table in both directions: edits go to the session, and keys, mouse moves
// and focus changes drive the help line and the moment at which the instrument is applied.
void TForm2::wireGrid() {
    Edit_timeouts->installEventFilter(this);
    stringgrid1->setItemDelegate(new InstrumentGridDelegate(stringgrid1));
    // Editing starts by typing, with the platform's edit key, or by clicking a cell already
    // selected. Double click is left out because it is connected below to stringgrid1DblClick, and
    // an editor opening at the same time would get in its way.
    stringgrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::SelectedClicked);
    stringgrid1->setTabKeyNavigation(true);
    // A table view receives its keys itself but its mouse events through its viewport, so the
    // filter is installed on both.
    stringgrid1->installEventFilter(this);
    stringgrid1->viewport()->installEventFilter(this);
    // Without tracking, moves would arrive only while a button is held and the column help would
    // not follow the pointer.
    stringgrid1->viewport()->setMouseTracking(true);
    // itemChanged also fires for changes made by code, including flags and background. The
    // refreshing_ test keeps RefreshGrid from writing its own cells back into the session. Note
    // the order of the arguments: the table takes column first, then row.
    connect(stringgrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!refreshing_) windows_.Session().SetTableCell(item->column(), item->row(), item->text());
    });
    connect(stringgrid1, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int column) { Guarded([this, row, column] { stringgrid1DblClick(windows_, row, column); }); });
    // The signal belongs to the application and reports focus changes in its other windows too.
    // The connection is kept so that the destructor can cut it before the child controls are
    // destroyed.
    focusWatch_ =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) { gridFocusChanged(old, now); });
}

// Entering the grid marks the table as modified, and leaving it for another control applies the
// active instrument. Going from Edit_timeouts to a cell marks it, going from that cell to its
// editor does nothing, and going on to a button applies.
void TForm2::gridFocusChanged(QWidget* old, QWidget* now) {
    // A cell's editor is a descendant of the grid, so opening or closing one counts as staying
    // inside.
    const auto inGrid = [this](QWidget* w) { return w && (w == stringgrid1 || stringgrid1->isAncestorOf(w)); };
    if (inGrid(now) && !inGrid(old)) windows_.Session().MarkTableModified();
    // A null now means that no widget of the application has the focus, for instance after
    // switching to another program; the instrument is then not applied, since the user may come
    // back to the same cell.
    if (inGrid(old) && !inGrid(now) && now) Guarded([this] { windows_.ApplyActiveInstrument(); });
}

// Installs the filter on the controls that have a text in the help line. A control added here also
// needs its own branch in eventFilter, or the line will keep its previous text.
void TForm2::wireHelpLine() {
    setMouseTracking(true);
    for (QWidget* w : std::initializer_list<QWidget*>{GroupBox_lectureRS232, RadioButton_car_par_car, RadioButton_par_chaine_CSV,
                                                      CheckBox_RTS, Label10, Edit_nb_decimale_1,
                                                      CheckBox_lecture_sans_traitement, Button1, Label1, Edit_nom_blocnote,
                                                      CheckBox_sauve_auto, Edit_sos_mn}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
}

// Blanks the help line when a move is delivered to the window itself; the tracking set in
// wireHelpLine lets such moves arrive with no button held.
void TForm2::mouseMoveEvent(QMouseEvent* e) {
    Panel_aide->clear();
    QWidget::mouseMoveEvent(e);
}

// Branches are tried in order, and the result decides whether the watched control still gets the
// event. Only the timeout box's branch can hold a key back; the others observe and let the event
// through.
bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Panel_choix) {
        if (event->type() == QEvent::MouseButtonPress)
            dragStart_ = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (event->type() == QEvent::MouseMove) {
            auto* m = static_cast<QMouseEvent*>(event);
            // The shift is the pointer's distance from where it was pressed. Pressed at (20,10)
            // and moved to (50,30), a panel at (770,90) goes to (800,110). The pointer is then at
            // (20,10) in the panel again, so dragStart_ stays valid for the next move.
            if (m->buttons() & Qt::LeftButton) Panel_choix->move(Panel_choix->mapToParent(m->position().toPoint() - dragStart_));
        }
        return false;
    }
    if (watched == Edit_timeouts && event->type() == QEvent::KeyPress)
        return ui::FilterNumberKeyPress(Edit_timeouts, static_cast<QKeyEvent*>(event));
    if (watched == stringgrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Covers the main Enter key and the one on the keypad. Returning false afterwards leaves
        // the key to the grid's normal handling.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) Guarded([this] { windows_.ApplyActiveInstrument(); });
        return false;
    }
    // Enter is handled along with MouseMove so that the help appears as soon as the pointer comes
    // in, even if it then stays still.
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
        if (watched == stringgrid1->viewport()) {
            // Only a MouseMove may be cast to QMouseEvent; for Enter the position is taken from
            // the cursor and mapped to the viewport.
            const int x = event->type() == QEvent::MouseMove ? static_cast<QMouseEvent*>(event)->position().toPoint().x()
                                                             : stringgrid1->viewport()->mapFromGlobal(QCursor::pos()).x();
            // columnAt gives -1 to the right of the last column, so ColumnHelp can be called with
            // that value.
            Panel_aide->setText(ColumnHelp(stringgrid1->columnAt(x)));
        } else if (watched == GroupBox_lectureRS232) {
            Panel_aide->setText(QStringLiteral("si pb COM, ne pas hésiter à finalement rebooter l'ordinateur!"));
        } else if (watched == RadioButton_car_par_car) {
            Panel_aide->setText(QStringLiteral(
                "pour lecture car/car, COLONNE [occurence] inutilisée, mais [rep hms] oui! (WTW340i DTR RTS)"));
        } else if (watched == RadioButton_par_chaine_CSV) {
            Panel_aide->setText(QStringLiteral(
                "pour lecture par chaine complètes, COLONNES [occurence] et  [rep hms] nécessaires"));
        } else if (watched == CheckBox_RTS) {
            Panel_aide->setText(QStringLiteral("nécessaire pour les anciens 340i"));
        } else if (watched == Label10 || watched == Edit_nb_decimale_1) {
            Panel_aide->setText(Label10->toolTip());
        } else if (watched == CheckBox_lecture_sans_traitement || watched == Button1) {
            Panel_aide->setText(static_cast<QWidget*>(watched)->toolTip());
        } else if (watched == Label1 || watched == Edit_nom_blocnote) {
            Panel_aide->setText(Label1->toolTip());
        } else if (watched == CheckBox_sauve_auto || watched == Edit_sos_mn) {
            // The text is put together at each hover, so it follows the folder now shown in the
            // main window. The folder is joined as it stands: the separator before the sub-folder
            // has to come from its own end.
            Panel_aide->setText(CheckBox_sauve_auto->toolTip() + QLatin1Char(' ') + windows_.Form1().Edit_repertoire->text() +
                                QStringLiteral("sauvegarde_auto/"));
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Copies the whole instrument table from the shared state into the grid. To be called after each
// load, since the grid does not follow the state by itself.
void TForm2::RefreshGrid() {
    const InstrumentTable& t = windows_.State().table;
    // Must stay true until the last cell is written: each setText, setFlags or setBackground below
    // can fire itemChanged, which would otherwise send the cell back to the session as an edit.
    refreshing_ = true;
    stringgrid1->setColumnCount(InstrumentTable::ColumnCount);
    stringgrid1->setRowCount(t.RowCount());
    for (int c = 0; c < InstrumentTable::ColumnCount; ++c) {
        stringgrid1->setColumnWidth(c, InstrumentTable::ColumnWidth(c));
        for (int r = 0; r < t.RowCount(); ++r) {
            auto* item = stringgrid1->item(r, c);
            // Existing items are reused at later refreshes, and only cells that have none get a
            // new one. setItem gives the item to the table, which deletes it.
            if (!item) {
                item = new QTableWidgetItem;
                stringgrid1->setItem(r, c, item);
            }
            item->setText(t.Cell(c, r));
            // Row 0 and column 0 hold headings, as the grid's own headers are hidden. They are
            // enabled but can be neither selected nor edited, and are painted grey.
            const bool fixed = r == 0 || c == 0;
            item->setFlags(fixed ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            if (fixed) item->setBackground(QColor(212, 208, 200));
        }
    }
    refreshing_ = false;
    stringgrid1->viewport()->update();
}

// Completes the window once the controls exist: screen fit, instrument file, demo mode, first
// plot, then the saved parameters. Several steps read or write the main window, which must
// therefore have been built before.
void TForm2::FormCreate() {
    // Has to precede FitToScreen, which passes ScrollArea on, and to follow the builders, so that
    // the controls are there to be put in it.
    ScrollArea = PutInScrollArea(this);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) FitToScreen(screen->availableGeometry());
    SetBackground(this, Rgb(205, 211, 235));
    const LoadResult loaded = windows_.Session().LoadInstrumentsAtStart();
    // A lost instrument file must not take the saved options with it.
    if (loaded == LoadResult::Created && !QFileInfo::exists(ParameterFilePath())) WriteProgramParameters(windows_);
    // Shows the table just loaded, before the active instrument is applied from it.
    RefreshGrid();
    windows_.SetDemo(windows_.Form1().CheckBox_demo->isChecked(), /*fromMainWindow=*/false);
    Memo1->setPlainText(u(" lignes brutes récupérées sur la liaison RS232"));
    // The cast relies on buildPortColumn having given Memo2 a LineHistoryModel; another type of
    // model there would make this line invalid.
    static_cast<LineHistoryModel*>(Memo2->model())->SetHeading(u(" listes d'enregistrements OK"));
    // A malformed cell or option is reported and the window is still made whole.
    Guarded([this] { windows_.ApplyActiveInstrument(); });
    // Read after the instrument has been applied, so the main window remembers the plot colours in
    // force at that point.
    windows_.Form1().SavedColour1 = windows_.State().plot.style1.colour;
    windows_.Form1().SavedColour2 = windows_.State().plot.style2.colour;
    Guarded([this] { RedrawPlot(windows_); });
    SetBackground(Panel_aide, Rgb(251, 224, 206));
    SetBackground(Panel_choix, Rgb(251, 224, 206));
    Label2->setText(u("signe décimal du PC : ") + (PcDecimalSign() == QLatin1Char('.') ? u("point") : u("virgule")));
    // Guarded separately from the steps above, so that a parameter that cannot be read does not
    // stop the rest of the start-up.
    Guarded([this] { ReadProgramParameters(windows_); });
    // Comes after the parameters are read, so that it uses the active row as it stands then.
    // Column 1 is the first that can be edited, column 0 being a heading.
    stringgrid1->setCurrentCell(windows_.State().settings.ActiveRow, 1);
    windows_.BuildPortConfig();
    // Shows the full size of the screen, whereas the fit above uses the available area, without
    // panels and task bars.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        Label_ecran->setText(QStringLiteral("R\u00E9solution %1x%2").arg(screen->size().width()).arg(screen->size().height()));
}

// A refusal leaves both files and the active instrument as they are. Otherwise the table is saved
// first, then applied, and the program parameters are written last.
void TForm2::Button_enreg_paramClick() {
    if (!AskYesNo(u(" enregistrer les PARAMETRES  ?"))) return;
    windows_.Session().SaveInstrumentTable();
    windows_.ApplyActiveInstrument();
    WriteProgramParameters(windows_);
}

// Reloads the user's instrument file, then brings the rest into line in a fixed order: grid,
// active instrument, program parameters. Unlike the load at start-up, this one passes ask as true.
void TForm2::Button_charger_paramClick() {
    const LoadResult loaded = windows_.Session().LoadInstrumentTable(InstrumentFilePath(), /*ask=*/true);
    // As at start-up: a lost instrument file must not take the saved options with it.
    if (loaded == LoadResult::Created && !QFileInfo::exists(ParameterFilePath())) WriteProgramParameters(windows_);
    RefreshGrid();
    windows_.ApplyActiveInstrument();
    ReadProgramParameters(windows_);
}

// Replaces the table with the example's. The path is worked out first because the question shows
// it; if the file does not exist, the method returns before the current table is touched.
void TForm2::Button_exempleClick() {
    const QString path = ExampleInstrumentFilePath();
    if (!AskYesNo(u(" écraser les PARAMETRES avec l' exemple ") + path + u(" ?"))) return;
    if (!QFileInfo::exists(path)) {
        ShowMessage(u("fichier <") + path + u("> introuvable ..."));
        return;
    }
    windows_.Session().LoadInstrumentTable(path, /*ask=*/true);
    RefreshGrid();
    windows_.ApplyActiveInstrument();
    ReadProgramParameters(windows_);
}

void TForm2::FitToScreen(QRect s) { FitWindowToArea(this, s, ScrollArea); }

void TForm2::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // ScrollArea is set only in FormCreate, while the constructor resizes the window earlier,
    // hence the test.
    if (ScrollArea) FitScrollArea(ScrollArea);
}

void TForm2::showEvent(QShowEvent* e) {
    // The demo box exists in both windows, and the main window's may have changed while this one
    // was hidden, so it is copied at each show.
    CheckBox_demo->setChecked(windows_.Form1().CheckBox_demo->isChecked());
    QWidget::showEvent(e);
    // Its frame is known once shown: a window sticking out of the screen comes back inside.
    if (const QScreen* s = screen(); s && !s->availableGeometry().contains(frameGeometry()))
        FitToScreen(s->availableGeometry());
}

// Stores the read mode and shows the timeout box and its label only for reading by lines, the mode
// in which they apply.
void TForm2::ReadModeClick() {
    const bool chars = RadioButton_car_par_car->isChecked(), lines = RadioButton_par_chaine_CSV->isChecked();
    // If neither button were checked, both tests would fail and the stored mode would stay as it
    // was.
    windows_.Session().ChangeOptions([chars, lines](Options& o) {
        if (chars) o.readMode = ReadMode::CharByChar;
        if (lines) o.readMode = ReadMode::LineAndCsv;
    });
    const bool lineMode = windows_.State().options.readMode == ReadMode::LineAndCsv;
    Edit_timeouts->setVisible(lineMode);
    Label3->setVisible(lineMode);
}

void TForm2::CheckBox_demoClick() { windows_.SetDemo(CheckBox_demo->isChecked(), /*fromMainWindow=*/false); }

void TForm2::Button_openCOM_readClick() { OpenAndRun(windows_.Session()); }

void TForm2::Button_close_COM_Click() { ClosePort(windows_.Session()); }

// Leaves the settings for the main window. The instrument is applied first, so the main window
// comes back with the current settings; if that step throws, this window stays open. It is hidden
// and not destroyed, so its controls keep their contents.
void TForm2::SpeedButton_question_closeClick() {
    windows_.ApplyActiveInstrument();
    hide();
    windows_.Form1().show();
}

} // namespace quovalis
