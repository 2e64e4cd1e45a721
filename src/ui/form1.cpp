/*
 * Builds the main window control by control, then serves as its event hub. Button clicks go to
 * free functions through wire() or small lambdas, while an event filter on the whole application
 * catches keys, focus changes and double clicks in the axis boxes. The run's state lives in the
 * session; the Show... methods put values on the labels and boxes. A resize leads to FormResize,
 * which places the plot, the log column and the review strip and makes a new plot bitmap. The
 * first activation asks about the folder and the decimal sign.
 */
#include "ui/form1.h"

#include "ui/main_windows.h"
#include "ui/axis_controls.h"
#include "ui/display_modes.h"
#include "ui/plot_view.h"
#include "ui/zoom.h"
#include "ui/folder_panel.h"
#include "ui/focus_style.h"
#include "ui/run_commands.h"
#include "ui/cursor.h"
#include "ui/form2.h"
#include "ui/line_models.h"
#include "ui/state_views.h"
#include "ui/outside_tools.h"
#include "ui/run_reset.h"
#include "ui/review.h"
#include "util/dialogs.h"
#include "config/salt_settings_file.h"
#include "util/numparse.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>

using namespace quovalis::ui;

namespace quovalis {
namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
QRect at(int x, int y, int w = 0, int h = 0) { return {x, y, w, h}; }

constexpr Colour kTeal = Rgb(0, 128, 128);
constexpr Colour kRed = Rgb(255, 0, 0);
constexpr Colour kLime = Rgb(0, 255, 0);

} // namespace

// The order of the builders matters. Register comes before anything that could look this window up
// through windows_. buildReviewPanel connects ImageA from buildLogAndGraph, and buildFolderPanel
// connects SpeedButton_choix_rep from buildTopBar, so both must run after those. The floating
// panels are built last because a newer child lies on top of its older siblings. FormCreate ends
// the work, since its reset needs the finished controls.
TForm1::TForm1(MainWindows& windows) : QWidget(nullptr), windows_(windows) {
    windows_.Register(this);
    UseVisibleFocusFrames();
    setObjectName(QStringLiteral("Form1"));
    resize(DesignWidth, DesignHeight);
    SetWindowColour(kLime);
    buildTopBar();
    buildCommands();
    buildValues();
    buildAxes();
    buildLogAndGraph();
    buildReviewPanel();
    buildMessagePanel();
    buildFolderPanel();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // 90,000 ms is 90 s. The constructor sets the interval but does not start the timer.
    Timer1->setInterval(90000);
    connect(Timer1, &QTimer::timeout, this, [this] { Guarded([this] { Timer1Timer(windows_); }); });
    // The window previews every key, whichever of its controls has the focus.
    qApp->installEventFilter(this);
    wire(Button_zoom, &ZoomStep);
    wire(Button_contraste, &ContrastStep);
    wire(SpeedButton_annuler_couleur, &SpeedButton_annuler_couleurClick);
    connect(SpeedButton_aide, &QPushButton::clicked, this, [] { Guarded([] { OpenHelp(); }); });
    // The name is set after the save, so that in demo mode DEMO has the last word over any name
    // the save may leave.
    connect(Button_enreg_param, &QPushButton::clicked, this, [this] {
        Guarded([this] {
            windows_.Form2().Button_enreg_paramClick();
            if (windows_.State().options.demo) windows_.Session().SetInstrumentName(QStringLiteral("DEMO"));
        });
    });
    connect(ImageA, &ImageBox::doubleClicked, this, [this] { Guarded([this] { ImageADblClick(windows_); }); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { Guarded([this] { ListBox1DblClick(windows_); }); });
    // Done once the children exist. Layout code can run before this, which is why FormResize and
    // ShowDischarge test the pointer.
    ScrollArea = PutInScrollArea(this);
    MirrorMainWindowState(*this, windows_.Session());
    FormCreate();
}

// Events sent while the children are torn down must not reach this window's handlers.
TForm1::~TForm1() { qApp->removeEventFilter(this); }

// Makes a click handler out of a plain function. The lambda holds its own copy of the pointer, and
// the connection ends with this window. Handlers can throw, as the folder panel does with
// FileError, and an exception must not travel through Qt's signal code: hence Guarded around the
// call.
void TForm1::wire(QPushButton* button, void (*handler)(MainWindows&)) {
    connect(button, &QPushButton::clicked, this, [this, handler] { Guarded([this, handler] { handler(windows_); }); });
}

void TForm1::buildTopBar() {
    Label_multimetre = MakeLabel(this, "Label_multimetre", at(10, 3, 149, 34), u("multimètre"));
    SetPixelFont(Label_multimetre, 27);
    SetFontColour(Label_multimetre, kTeal);
    Edit_repertoire = MakeEdit(this, "Edit_repertoire", at(184, 7, 649, 34), u("répertoire"),
                               u(" Créer dossier = saisir le  nom puis valider "));
    SpeedButton_choix_rep = MakeButton(this, "SpeedButton_choix_rep", at(839, 7, 33, 33), u("./.."),
                                       u("SELECTIONNER UN FICHIER QUELQUONQUE DU DOSSIER !!!!"));
    const QString nameHint = u("PEUT ÊTRE CHANGÉ EN COURS DE LECTURE  ");
    Label16 = MakeLabel(this, "Label16", at(885, 10, 44, 26), u("nom"), nameHint);
    Edit_Prefixe = MakeEdit(this, "Edit_Prefixe", at(938, 7, 168, 34), u("Forage1"), nameHint);
    CheckBox_date_heure = MakeCheck(this, "CheckBox_date_heure", at(1117, 14, 160, 17), u("+ date/heure"), true,
                                    u("date et heure en début de nom"));
    Label_config = MakeLabel(this, "Label_config", at(1054, 44), u("config."));
    SetPixelFont(Label_config, 11);
    Label_config->adjustSize();
    // Position, height and text are provisional: FormCreate sets them again, once the button it
    // stands beside has its place.
    Panel2 = MakePanel(this, "Panel2", at(848, 56, 120, 80));
    Label18 = MakeLabel(Panel2, "Label18", at(2, 2, 116, 76), u(" vérifier le "));
    Label18->setAlignment(Qt::AlignCenter);
    SpeedButton_annuler_couleur =
        MakeButton(this, "SpeedButton_annuler_couleur", at(1132, 44, 129, 26), u("annuler couleurs"),
                   u("au début, les couleurs de fonds peuvent être mofifiées par un double clik"));
    // Stays hidden until a double click has changed a colour; the handlers that take the new
    // colour show it.
    SpeedButton_annuler_couleur->hide();
    Bevel_logo = MakePanel(this, "Bevel_logo", at(1230, 109, 96, 70));
    Bevel_logo->setFrameShadow(QFrame::Sunken);
    Image_logo = MakeLabel(Bevel_logo, "Image_logo", at(2, 2, 92, 66), u("Quovalis"));
    Image_logo->setAlignment(Qt::AlignCenter);
    SetPixelFont(Image_logo, 16, true, true);
    SetFontColour(Image_logo, kTeal);
}

void TForm1::buildCommands() {
    Button_parametres = MakeButton(this, "Button_parametres", at(9, 41, 125, 29), u("Paramètres"));
    SetPixelFont(Button_parametres, 13, false, true);
    Button_enreg_param = MakeButton(this, "Button_enreg_param", at(9, 74, 125, 29), u("save paramètres"),
                                    u("enregistre les modifications dans le fichier des paramètres"));
    SetPixelFont(Button_enreg_param, 13, false, true);
    SpeedButton_aide = MakeButton(this, "SpeedButton_aide", at(7, 108, 30, 30), u("?"), u("Aide"));
    CheckBox_demo = MakeCheck(this, "CheckBox_demo", at(45, 115, 73, 19), u("démo"), true,
                              u("y = A0.exp(-(t-t0)^2/(a.t+b))"));
    Button_test_com = MakeButton(this, "Button_test_com", at(7, 172, 125, 29), u("test COM"),
                                 u("bouton de test initial et d'arrêt du test  "));
    SetFontColour(Button_test_com, kRed);
    Button_START = MakeButton(this, "Button_START", at(8, 202, 125, 29), u("Start (base)"),
                              u("  acquisition de la ligne de base  "));
    SetFontColour(Button_START, kRed);
    Button_stop = MakeButton(this, "Button_stop", at(9, 232, 125, 29), u("Stop + save"),
                             u("arrêt de l'acquisition et enregistrement"));
    // The stop key tests isEnabled() before it presses the button, so disabling the button
    // disables the shortcut with it.
    Button_stop->setEnabled(false);
    Label_touche_start = MakeLabel(this, "Label_touche_start", at(134, 209), u("F6"));
    Label_touche_stop = MakeLabel(this, "Label_touche_stop", at(135, 239), u("F9"));
    // The size must be measured after the font is changed, or the labels would keep the room of
    // the larger default font.
    for (QLabel* l : {Label_touche_start, Label_touche_stop}) {
        SetPixelFont(l, 10);
        l->adjustSize();
    }
    Button_exit_ = MakeButton(this, "Button_exit_", at(9, 261, 125, 29), u("exit + save"),
                              u("sortie avec enregistrement (F12)"));

    connect(Button_parametres, &QPushButton::clicked, this, [this] { Guarded([this] { Button_parametresClick(); }); });
    wire(Button_test_com, &Button_test_comClick);
    wire(Button_START, &Button_STARTClick);
    wire(Button_stop, &Button_stopClick);
    wire(Button_exit_, &Button_exit_Click);
    // clicked is sent for the user's clicks and not when code ticks the box with setChecked(), so
    // a change made by the program does not come back through this handler.
    connect(CheckBox_demo, &QCheckBox::clicked, this, [this] { Guarded([this] { CheckBox_demoClick(); }); });
}

void TForm1::buildValues() {
    Label15 = MakeLabel(this, "Label15", at(162, 46), u("durée traçage"));
    Label_tracage = MakeLabel(this, "Label_tracage", at(152, 66, 200, 40), u("---"));
    SetPixelFont(Label_tracage, 33);
    // The names grandeur1 and grandeur2 given here last until ShowQuantityNames replaces them.
    Label_grand1 = MakeLabel(this, "Label_grand1", at(201, 114, 230, 20), u("grandeur1"));
    Label_grand2 = MakeLabel(this, "Label_grand2", at(442, 114, 200, 20), u("grandeur2"));
    Label_multiple_initial = MakeLabel(this, "Label_multiple_initial", at(31, 141, 40, 24), u("[ ]°"),
                                       u("  préfice multiplicatif  initial à t0  ex:  m µ K    "));
    Label_multiple_courant = MakeLabel(this, "Label_multiple_courant", at(74, 141, 26, 24), u("[ ]"),
                                       u("   préfixe courant   "));
    Label_multiple_courant->hide();
    Label_val_grand1 = MakeLabel(this, "Label_val_grand1", at(103, 137, 301, 40), u("valeur1"));
    SetPixelFont(Label_val_grand1, 33);
    Label_val_grand1->setAlignment(Qt::AlignCenter);
    Label_val_grand2 = MakeLabel(this, "Label_val_grand2", at(435, 137, 220, 40), u("val. 2"));
    SetPixelFont(Label_val_grand2, 33);
    Label_zero = MakeLabel(this, "Label_zero", at(145, 201, 1000, 30), u("ligne de base : "),
                           u(" avant le traçage, Hmax et pendant (Hmax-Hbase)  "));
    SetPixelFont(Label_zero, 24);
    Label_surface = MakeLabel(this, "Label_surface", at(146, 237, 690, 30), u("(moy. des 60 der. val.) - base "),
                              u("moyenne des 60 dernières valeurs  - la ligne de base "));
    SetPixelFont(Label_surface, 24);
    CheckBox_af_integrale = MakeCheck(this, "CheckBox_af_integrale", at(146, 275, 120, 17), u("intégrale"), true);
    connect(CheckBox_af_integrale, &QCheckBox::clicked, this,
            [this] { Guarded([this] { CheckBox_af_integraleClick(); }); });
    Label_n = MakeLabel(this, "Label_n", at(645, 255, 190, 32), u("n"));
    SetPixelFont(Label_n, 27, true);
    Label19 = MakeLabel(this, "Label19", at(842, 235), u("durée traçage"));
    Label_heure = MakeLabel(this, "Label_heure", at(881, 260, 90, 17), u("heure"));
    Label7 = MakeLabel(this, "Label7", at(988, 233, 340, 17), u("intervalle"));
    Label11 = MakeLabel(this, "Label11", at(979, 260, 360, 17), u("dernière sauvegarde => "), u("fichier"));
}

void TForm1::buildAxes() {
    Button_zoom = MakeButton(this, "Button_zoom", at(376, 52, 134, 37), u("ZOOM"), u("   ZOOM de x1  x2  x3      "));
    QFont big(QStringLiteral("Arial"));
    big.setPixelSize(20);
    big.setBold(true);
    Button_zoom->setFont(big);
    Label10 = MakeLabel(this, "Label10", at(514, 62), u("F4"));
    Button_contraste = MakeButton(this, "Button_contraste", at(573, 52, 163, 37), u("CONTRASTE"),
                                  u("bascule entre 3 modes d'affichage"));
    Button_contraste->setFont(big);
    Label12 = MakeLabel(this, "Label12", at(740, 62), u("F5"));

    const QString listHint = u("double clik = liste de choix");
    Label2 = MakeLabel(this, "Label2", at(697, 96), u("max Y"));
    Edit_max_y1 = MakeEdit(this, "Edit_max_y1", at(772, 92, 97, 26), u("1000"), listHint);
    Label17 = MakeLabel(this, "Label17", at(699, 131), u("min Y"));
    Edit_min_y1 = MakeEdit(this, "Edit_min_y1", at(771, 128, 97, 26), u("400"), listHint);
    Label_graduation_y1 = MakeLabel(this, "Label_graduation_y1", at(672, 173), u("graduation"));
    Edit_y1_graduation = MakeEdit(this, "Edit_y1_graduation", at(771, 170, 97, 26), u("200"));

    CheckBox_y2 = MakeCheck(this, "CheckBox_y2", at(975, 60, 132, 17), u("grandeur 2"), false,
                            u("  affiche en plus le graphique de cette grandeur "));
    SetFontColour(CheckBox_y2, kRed);
    Label1 = MakeLabel(this, "Label1", at(927, 96), u("max Y"));
    Edit_max_y2 = MakeEdit(this, "Edit_max_y2", at(1002, 92, 97, 26), u("1000"));
    Label3 = MakeLabel(this, "Label3", at(929, 131), u("min Y"));
    Edit_min_y2 = MakeEdit(this, "Edit_min_y2", at(1001, 128, 97, 26), u("400"));
    Label6 = MakeLabel(this, "Label6", at(903, 173), u("graduation"));
    Edit_y2_graduation = MakeEdit(this, "Edit_y2_graduation", at(1001, 170, 97, 26), u("200"));
    // The controls of the second axis stay hidden until CheckBox_y2 is ticked; CheckBox_y2Click
    // shows this same set plus Label_grandeur2, so a control added here belongs there too. The
    // casts give the list one element type, which labels and edits do not share by themselves.
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Edit_max_y2), static_cast<QWidget*>(Label3),
                       static_cast<QWidget*>(Edit_min_y2), static_cast<QWidget*>(Label6),
                       static_cast<QWidget*>(Edit_y2_graduation)})
        w->hide();

    connect(CheckBox_y2, &QCheckBox::clicked, this, [this] { Guarded([this] { CheckBox_y2Click(); }); });

    Label_y1_max_lu = MakeLabel(this, "Label_y1_max_lu", at(872, 96, 50, 17), u("max lu"));
    Label_y1_min_lu = MakeLabel(this, "Label_y1_min_lu", at(872, 131, 50, 17), u("min lu"));
    Label_y2_max_lu = MakeLabel(this, "Label_y2_max_lu", at(1102, 96, 50, 17), u("max lu"));
    Label_y2_min_lu = MakeLabel(this, "Label_y2_min_lu", at(1102, 131, 50, 17), u("min lu"));
    for (QLabel* l : {Label_y1_max_lu, Label_y1_min_lu, Label_y2_max_lu, Label_y2_min_lu}) l->hide();

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(352, 144, 41, 97);
    ListBox1->setToolTip(u("double clik pour  valider"));
    SetRowHeight(ListBox1, 20);
    ListBox1->addItem(QStringLiteral("123456"));
    ListBox1->hide();
}

void TForm1::buildLogAndGraph() {
    Label20 = MakeLabel(this, "Label20", at(1349, 15), u("n   heurePC  durée traçage  G1  G2   multimètre          "));
    Memo2 = MakeLineList(this, "Memo2", at(1351, 42, 315, 231), u("lignes décodées du multimètre"),
                         new MeasurementLinesModel(windows_.State().MeasurementLines, this));
    SetPixelFont(Memo2, 7);
    Memo2->PinFirstLine(true); // the file's heading over the meter's columns
    // Memo1 takes exactly the place of Memo2 and starts hidden. placeRightColumn goes on giving
    // both the same rectangle, so either can be shown without a new layout.
    Memo1 = MakeMemo(this, "Memo1", at(1351, 42, 315, 231));
    Memo1->setMaximumBlockCount(2000); // a flooding meter must not fill the memory
    Memo1->hide();
    Label_debit = MakeLabel(this, "Label_debit", at(1351, 158, 315, 44), QString(),
                            u("débit par dilution du sel : Q = M / (CF x aire), entre parenthèses son intervalle"));
    SetPixelFont(Label_debit, 15, true);
    // A reason why there is no discharge may take a second line.
    Label_debit->setWordWrap(true);
    Label_debit->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label_debit->hide();
    Label_masse = MakeLabel(this, "Label_masse", at(1351, 204, 315, 16), QString(),
                            u("masse de sel versée et CF en vigueur (Paramètres, « jaugeage au sel »)"));
    SetPixelFont(Label_masse, 12);
    Label_masse->hide();
    Label_alertes = MakeLabel(this, "Label_alertes", at(1351, 221, 315, 66), QString(),
                              u("alertes sur la qualité de la courbe"));
    Label_alertes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetPixelFont(Label_alertes, 13);
    SetFontColour(Label_alertes, Rgb(190, 0, 0));
    Label_alertes->hide();

    Panel1 = MakePanel(this, "Panel1", at(-1, 290, 1710, 430));
    Panel1->setFrameShape(QFrame::NoFrame);
    ImageA = new ImageBox(Panel1);
    ImageA->setObjectName(QStringLiteral("ImageA"));
    ImageA->setGeometry(0, 0, 1710, 430);
    // A white bitmap of the design size, so that there is something to paint until FormResize
    // makes one of the real size.
    ImageA->bitmap = QImage(ImageA->size(), QImage::Format_RGB32);
    ImageA->bitmap.fill(Qt::white);
    Label_grandeur1 = MakeLabel(Panel1, "Label_grandeur1", at(755, 2, 400, 17), u("grandeur 1"));
    Label_grandeur2 = MakeLabel(Panel1, "Label_grandeur2", at(755, 215, 400, 17), u("grandeur 2"));
    // The two names lie over the plot. Without this attribute they would take the mouse, and a
    // click or double click on their area would not reach ImageA.
    Label_grandeur1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label_grandeur2->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TForm1::buildReviewPanel() {
    Button_relire = MakeButton(this, "Button_relire", at(1160, 76, 125, 28), u("relire…"),
                               u("rouvrir un essai enregistré ou l'export « ; » d'un appareil"));
    // The positions inside this panel are a starting point only: LayOutReviewPanel places the
    // controls again for the actual width, and FormResize moves the panel itself over the top of
    // the plot.
    Panel_relire = MakePanel(this, "Panel_relire", at(705, 92, 641, 161));
    Label_relu = MakeLabel(Panel_relire, "Label_relu", at(10, 6, 595, 20), u("relu : "));
    SpeedButton_relire_close = MakeButton(Panel_relire, "SpeedButton_relire_close", at(611, 2, 28, 28), u("X"));
    Label_base_de = MakeLabel(Panel_relire, "Label_base_de", at(10, 40), u("base de"));
    Edit_base_de = MakeEdit(Panel_relire, "Edit_base_de", at(80, 36, 90, 26), QString(), u("hh:mm:ss"));
    Label_base_a = MakeLabel(Panel_relire, "Label_base_a", at(180, 40), u("à"));
    Edit_base_a = MakeEdit(Panel_relire, "Edit_base_a", at(200, 36, 90, 26), QString(), u("hh:mm:ss"));
    Label_trace_relu = MakeLabel(Panel_relire, "Label_trace_relu", at(310, 40), u("traçage"));
    Edit_trace_relu = MakeEdit(Panel_relire, "Edit_trace_relu", at(380, 36, 90, 26), QString(), u("hh:mm:ss"));
    Label_fin_relu = MakeLabel(Panel_relire, "Label_fin_relu", at(480, 40), u("fin"));
    Edit_fin_relu = MakeEdit(Panel_relire, "Edit_fin_relu", at(510, 36, 90, 26), QString(),
                             u("hh:mm:ss : la dernière mesure du passage"));
    ComboBox_passage = new QComboBox(Panel_relire);
    ComboBox_passage->setObjectName(QStringLiteral("ComboBox_passage"));
    ComboBox_passage->setGeometry(at(330, 72, 200, 30));
    ComboBox_passage->hide();
    Button_recalculer = MakeButton(Panel_relire, "Button_recalculer", at(10, 72, 150, 30), u("recalculer"));
    Button_bilan = MakeButton(Panel_relire, "Button_bilan", at(170, 72, 150, 30), u("bilan"),
                              u("écrit le bilan à côté du fichier relu"));
    Button_sonde2 =
        MakeButton(Panel_relire, "Button_sonde2", at(330, 72, 150, 30), u("sonde 2…"),
                   u("l'enregistrement d'une seconde sonde du même passage (l'autre rive, "
                     "ou plus en aval) : les deux débits et le mélange"));
    Label_relire_aide = MakeNote(
        Panel_relire, "Label_relire_aide", at(10, 108, 620, 48),
        u("cliquer sur le graphique : la mesure la plus proche va dans la case choisie "
          "(base de, à, traçage, fin) et tout est recalculé. Cases vides : la base et le traçage du "
          "fichier, ou trouvés dans la courbe ; la fin au retour à la base."));
    Panel_relire->hide();
    // Gives a click on the plot a destination before any of the four boxes has had the focus; the
    // event filter changes it from then on.
    ReviewTarget = Edit_trace_relu;
    for (QLineEdit* e : {Edit_base_de, Edit_base_a, Edit_trace_relu, Edit_fin_relu}) {
        connect(e, &QLineEdit::returnPressed, this, [this] { Guarded([this] { RecomputeReview(windows_); }); });
        // A time typed stands for itself: the date the box held from a click no longer holds.
        connect(e, &QLineEdit::textEdited, this, [this, e] { ReviewBoxTyped(windows_, e); });
    }
    // The list counts from 0 and ChooseReviewSlug from 1, so the first entry passes 1.
    connect(ComboBox_passage, qOverload<int>(&QComboBox::activated), this,
            [this](int k) { Guarded([this, k] { ChooseReviewSlug(windows_, k + 1); }); });
    wire(Button_relire, &OpenSavedTest);
    wire(Button_recalculer, &RecomputeReview);
    wire(Button_bilan, &WriteReviewSheet);
    connect(Button_sonde2, &QPushButton::clicked, this,
            [this] { Guarded([this] { windows_.Session().ChooseProbe2File(); }); });
    // Hiding is enough: the event filter sees the panel go and calls FormResize, which gives the
    // height back to the plot.
    connect(SpeedButton_relire_close, &QPushButton::clicked, Panel_relire, &QWidget::hide);
    connect(ImageA, &ImageBox::clicked, this, [this](QPoint p) { Guarded([this, p] { ReviewGraphClicked(windows_, p); }); });
}

void TForm1::buildMessagePanel() {
    // The width of 641 holds until SetMessagePanelWidth changes it; that method moves the label's
    // edge and the close button along.
    Panel_question = MakePanel(this, "Panel_question", at(150, 90, 641, 161));
    Label_mess = MakeLabel(Panel_question, "Label_mess", at(10, 112, 621, 46), QString());
    Label_mess->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SpeedButton_question = MakeButton(Panel_question, "SpeedButton_question", at(10, 20, 200, 30), u("Stop + save"));
    SpeedButton_annuler = MakeButton(Panel_question, "SpeedButton_annuler", at(220, 20, 120, 30), u("annuler"));
    SpeedButton_croix_close = MakeButton(Panel_question, "SpeedButton_croix_close", at(611, 2, 28, 28), u("X"));
    Button_go = MakeButton(Panel_question, "Button_go", at(200, 70, 240, 40), u("traçage => t0"));
    SetPixelFont(Button_go, 18, true);
    Label_touche_go = MakeLabel(Panel_question, "Label_touche_go", at(446, 82), u("F7"));
    Panel_question->hide();
    wire(Button_go, &Button_goClick);
    wire(SpeedButton_question, &SpeedButton_questionClick);
    wire(SpeedButton_annuler, &SpeedButton_annulerClick);
    wire(SpeedButton_croix_close, &SpeedButton_croix_closeClick);
}

void TForm1::buildFolderPanel() {
    Panel_dir = MakePanel(this, "Panel_dir", at(184, 51, 649, 600));
    SpeedButton_valider_repertoire = MakeButton(Panel_dir, "SpeedButton_valider_repertoire", at(8, 6, 100, 28), u("Valider"));
    SpeedButton_annuler_repertoire = MakeButton(Panel_dir, "SpeedButton_annuler_repertoire", at(114, 6, 100, 28), u("Annuler"));
    SpeedButton_panel_dir_close = MakeButton(Panel_dir, "SpeedButton_panel_dir_close", at(615, 6, 28, 28), u("X"));
    Panel_rep_desktop = new ClickLabel(u("Bureau"), Panel_dir);
    Panel_rep_desktop->setObjectName(QStringLiteral("Panel_rep_desktop"));
    Panel_rep_desktop->setGeometry(230, 6, 110, 28);
    Panel_mes_documents = new ClickLabel(u("Mes documents"), Panel_dir);
    Panel_mes_documents->setObjectName(QStringLiteral("Panel_mes_documents"));
    Panel_mes_documents->setGeometry(346, 6, 130, 28);
    for (QLabel* l : {static_cast<QLabel*>(Panel_rep_desktop), static_cast<QLabel*>(Panel_mes_documents)}) {
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Raised);
        l->setAlignment(Qt::AlignCenter);
    }
    Label45 = MakeLabel(Panel_dir, "Label45", at(490, 12, 60, 17), u("n"));
    SpeedButton_ouvrir_dossier = MakeButton(Panel_dir, "SpeedButton_ouvrir_dossier", at(553, 6, 58, 28), u("ouvrir"),
                                            u("ouvrir le dossier de travail dans le gestionnaire de fichiers"));
    DriveComboBox1 = new QComboBox(Panel_dir);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    DriveComboBox1->setGeometry(8, 40, 633, 26);
    DirectoryListBox1 = new QListWidget(Panel_dir);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setToolTip(u("  DoubleClick pour sélectionner  "));
    DirectoryListBox1->setGeometry(8, 72, 310, 500);
    FileListBox1 = new QListWidget(Panel_dir);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    FileListBox1->setToolTip(u(" _DoubleClick pour l'éditer  "));
    FileListBox1->setGeometry(324, 72, 317, 500);
    Label_dir_anc = MakeLabel(Panel_dir, "Label_dir_anc", at(8, 576, 633, 17), QString());
    Panel_dir->hide();

    wire(SpeedButton_choix_rep, &SpeedButton_choix_repClick);
    wire(SpeedButton_valider_repertoire, &SpeedButton_valider_repertoireClick);
    wire(SpeedButton_annuler_repertoire, &SpeedButton_annuler_repertoireClick);
    wire(SpeedButton_panel_dir_close, &SpeedButton_panel_dir_closeClick);
    wire(SpeedButton_ouvrir_dossier, &SpeedButton_ouvrir_dossierClick);
    connect(Panel_rep_desktop, &ClickLabel::clicked, this, [this] { Guarded([this] { Panel_rep_desktopClick(windows_); }); });
    connect(Panel_mes_documents, &ClickLabel::clicked, this,
            [this] { Guarded([this] { Panel_mes_documentsClick(windows_); }); });
    connect(DriveComboBox1, &QComboBox::activated, this, [this] { Guarded([this] { DriveComboBox1Change(windows_); }); });
    // A folder name is joined to the browsed folder. For the parent entry the path still contains
    // the two dots, and ShowFolderInList cleans it: from /data/essais the path /data/essais/..
    // becomes /data.
    connect(DirectoryListBox1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        Guarded([this, item] {
            const QString name = item->text();
            ShowFolderInList(windows_, name == QStringLiteral("..") ? QDir(DirectoryListFolder).absoluteFilePath(QStringLiteral(".."))
                                                                 : QDir(DirectoryListFolder).filePath(name));
        });
    });
    connect(DirectoryListBox1, &QListWidget::itemClicked, this, [this] { Guarded([this] { DirectoryListBox1Click(windows_); }); });
    // With this policy a right click emits the signal connected next instead of asking the list
    // for a menu of its own.
    DirectoryListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DirectoryListBox1, &QWidget::customContextMenuRequested, this,
            [this] { Guarded([this] { DirectoryListBox1RightClick(windows_); }); });
    connect(FileListBox1, &QListWidget::itemDoubleClicked, this, [this] { Guarded([this] { FileListBox1DblClick(windows_); }); });
}

// Puts the window in its starting state once all the controls exist. FirstActivation stays true
// until FormActivate has asked its questions. Contrast mode and zoom return to 0, so the next
// contrast step leads to black on white.
void TForm1::FormCreate() {
    FirstActivation = true;
    setWindowTitle(QStringLiteral("Quovalis  ") + Version);
    TestReset(windows_);
    // right() is the last pixel inside the button: at x 839 with a width of 33 it gives 871, and
    // the + 1 puts the panel at 872, touching the button without covering it. The width stays as
    // built.
    Panel2->setGeometry(SpeedButton_choix_rep->geometry().right() + 1, 56, Panel2->width(), 250);
    Label18->setGeometry(2, 2, Panel2->width() - 4, 246);
    Label18->setText(u(" \n vérifier le \n répertoire \n\n et le nom \n"));
    Label7->clear();
    windows_.Session().ChangeOptions([](Options& o) { o.contrastMode = 0; });
    ZoomState = 0;
    SetBackground(Panel_dir, Rgb(160, 197, 167));
}

Colour TForm1::ButtonFaceColour() const { return ui::FromQColor(QApplication::palette().color(QPalette::Button)); }

// Closing the main window ends the windows, as with the toolkit the operators know; a run in
// progress stops at its next pass. Readings not yet saved are not dropped without a word: the
// close asks in the message panel, as "exit + save" does, and the readings keep coming.
void TForm1::closeEvent(QCloseEvent* e) {
    // The test on Exiting lets the close through once the exit question is already standing.
    // Without it each attempt would be ignored and lead back to the same question.
    if (windows_.Session().HasUnsavedReadings() &&
        windows_.State().status.question != PanelQuestion::Exiting) {
        e->ignore();
        Guarded([this] { Button_exit_Click(windows_); });
        return;
    }
    // The stop is requested before the program is told to end, so that a loop still running finds
    // the request at its next pass.
    windows_.Session().RequestStop();
    EndProgram(0);
    QWidget::closeEvent(e);
}

void TForm1::mouseDoubleClickEvent(QMouseEvent* e) {
    Guarded([this] { FormDblClick(windows_); });
    QWidget::mouseDoubleClickEvent(e);
}

// Handles the events of one axis box and returns true when the box itself must not see the event.
// A typed value is applied on Enter or when the focus leaves, not at each key. Key releases come
// here from the last part of eventFilter, the other events from its earlier loop.
bool TForm1::filterAxisBox(QLineEdit* box, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: return ui::FilterNumberKeyPress(box, static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) Guarded([this, box] { ApplyAxisEdit(windows_, box); });
        return false;
    }
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window or opening a popup also takes the focus, but the operator
        // has not finished with the box, so a half-typed value is not applied then.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            Guarded([this, box] { ApplyAxisEdit(windows_, box); });
        return false;
    }
    case QEvent::MouseButtonDblClick:
        // The graduation boxes offer no list of choices. The double click is swallowed for them as
        // well, so it does not select a word in any of the six boxes.
        if (box != Edit_y1_graduation && box != Edit_y2_graduation)
            Guarded([this, box] { AxisBoxDoubleClick(windows_, box); });
        return true;
    default: return false;
    }
}

// The filter sits on the application and so receives the events of every object, those of other
// windows included. The first test lets these go by untouched. A return of true stops an event;
// the branches that only observe, such as the focus and layout ones, fall through to the end.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || target->window() != this) return QWidget::eventFilter(watched, event);
    // With hints turned off, tool tip events of the child controls are stopped here, which spares
    // clearing each control's text.
    if (event->type() == QEvent::ToolTip && !showHints_ && watched != this) return true;
    // Showing or hiding the strip, or the list of passages inside it, changes the height it needs,
    // so the plot under it must be laid out again. The ToParent events also come while the window
    // itself is not on the screen.
    if ((watched == Panel_relire || watched == ComboBox_passage) &&
        (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        Guarded([this] { FormResize(); });
    // Remembers the box last entered, because a click on the plot fills that box and may come
    // after the focus has moved elsewhere.
    if (event->type() == QEvent::FocusIn)
        for (QLineEdit* box : {Edit_base_de, Edit_base_a, Edit_trace_relu, Edit_fin_relu})
            if (watched == box) ReviewTarget = box;
    // Releases are kept out of this loop: they are handled below, after the window's own shortcuts
    // and under the test against handling a key twice.
    for (QLineEdit* box : {Edit_max_y1, Edit_min_y1, Edit_y1_graduation, Edit_max_y2, Edit_min_y2, Edit_y2_graduation})
        if (watched == box && event->type() != QEvent::KeyRelease && filterAxisBox(box, event)) return true;
    // The same event object is offered to the focused control and then to its parents when it is
    // not accepted. A stored address alone would not do, since a later event can reuse it; the
    // receiver must also be an ancestor of the one already served. A held key sends repeated
    // releases, and isAutoRepeat() drops those.
    if (event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* w = qobject_cast<QWidget*>(watched);
        // A key event climbs from the focused control to its parents: act on it once.
        const bool climbing = event == lastKey_ && lastKeyWidget_ && w != lastKeyWidget_ && w->isAncestorOf(lastKeyWidget_);
        if (w && w->window() == this && !key->isAutoRepeat() && !climbing) {
            // Noted before the handlers run, so that the mark already stands if one of them opens
            // a dialog and events go on arriving.
            lastKey_ = event;
            lastKeyWidget_ = w;
            Guarded([this, key] { FormKeyUp(key->key()); });
            // The window's shortcuts have had the key by now. Enter in an axis box applies its
            // value here, and Enter in the folder box checks the folder just after.
            for (QLineEdit* box : {Edit_max_y1, Edit_min_y1, Edit_y1_graduation, Edit_max_y2, Edit_min_y2, Edit_y2_graduation})
                if (w == box) filterAxisBox(box, event);
            if (w == Edit_repertoire) Guarded([this, key] { Edit_repertoireKeyUp(windows_, key->key()); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TForm1::event(QEvent* e) {
    // Comes at each return to the window, not only at the start; FormActivate tells the two apart
    // by FirstActivation.
    if (e->type() == QEvent::WindowActivate) Guarded([this] { FormActivate(); });
    return QWidget::event(e);
}

// An override wins over the real screen. Otherwise the window's own screen is used, then the
// primary one, and with no screen at all the design size, so the callers get a usable rectangle in
// each case.
QRect TForm1::ScreenRect() const {
    if (ScreenOverride) return *ScreenOverride;
    const QScreen* s = screen();
    if (!s) s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, DesignWidth, DesignHeight);
}

// When ScreenOverride alone is set it stands for the available area as well, so a test that gives
// one rectangle does not get it mixed with the real desktop's.
QRect TForm1::AvailableRect() const {
    if (AvailableOverride) return *AvailableOverride;
    if (ScreenOverride) return *ScreenOverride;
    const QScreen* s = screen();
    if (!s) s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : ScreenRect();
}

// A screen smaller than the design: the window takes the size the screen offers (on a first
// fit), is widened on a wide screen and placed within the available area.
void TForm1::FitToScreen(bool first) {
    const QRect screenRect = ScreenRect();
    const QRect available = AvailableRect();
    // The difference between the outer and inner size is what the title bar and borders take.
    // Before a window manager has framed the window it can be zero, and expandedTo() keeps it from
    // being negative.
    const QSize frame = (frameGeometry().size() - size()).expandedTo(QSize(0, 0));
    if (first)
        resize(std::min(width(), available.width() - frame.width()),
               std::min(height(), available.height() - frame.height()));
    // The window takes at least the screen's width less 300: on a screen 1920 wide, a window of
    // 1500 grows to 1620 and one of 1700 stays. This holds on later fits too, whereas shrinking is
    // left to the first.
    if (width() < screenRect.width() - 300) resize(screenRect.width() - 300, height());
    move(PlaceWindow(screenRect, available, size(), frame));
}

// Before the window is first shown, with or without a window manager to activate it: a first
// frame already on the screen, and no first click spent on a resize.
void TForm1::showEvent(QShowEvent* e) {
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored, and must not move a window the operator has already placed.
    if (!fittedOnce_ && !e->spontaneous()) {
        fittedOnce_ = true;
        FitToScreen(true);
        // The first activation's questions once the first frame is up, not with the first
        // click: a window manager may only activate the window then, and the click would be
        // spent on them (or Start would run under the folder panel they open).
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The activation may have arrived before this queued call; FirstActivation is
                // false then and the questions are not asked twice. A window hidden in the
                // meantime asks nothing.
                if (FirstActivation && isVisible()) Guarded([this] { FormActivate(); });
            },
            Qt::QueuedConnection);
    }
    QWidget::showEvent(e);
}

void TForm1::FormActivate() {
    // Maximising comes before the fit, which works from the window's current size.
    if (FirstActivation && windows_.State().options.fullWidth) showMaximized();
    FitToScreen(FirstActivation);
    CheckBox_demo->show();
    if (!FirstActivation) return;
    // Already open when the saved folder was missing: a second press would close it.
    if (!FolderPanelOpen(windows_)) SpeedButton_choix_repClick(windows_);
    TForm2& f2 = windows_.Form2();
    // Entry 0 of the group is the comma and entry 1 the point. Entry 0 on a computer that uses the
    // point is a mismatch, and so is entry 1 on one that uses the comma. Any other pair passes
    // without a question, which is why 1 - selected is a valid index below.
    const int selected = f2.RadioGroup_signe_decimal->ItemIndex();
    const bool mismatch = (selected == 0 && PcDecimalSign() == QLatin1Char('.')) ||
                          (selected == 1 && PcDecimalSign() == QLatin1Char(','));
    if (mismatch) {
        const int other = 1 - selected;
        const QString question = u(" Le signe décimal du fichier de sortie (") + f2.RadioGroup_signe_decimal->ItemText(selected) +
                                 u(")\n\n n'est pas en phase avec celui de l'ordinateur (") +
                                 f2.RadioGroup_signe_decimal->ItemText(other) +
                                 u(")\n\n mettre le fichier en phase avec l'ordinateur (") + PcDecimalSign() + u(")    ?");
        // Accepting moves the setting to the computer's sign. Refusing keeps the setting and turns
        // the label in Form2 red as a lasting reminder.
        if (AskYesNo(question)) f2.RadioGroup_signe_decimal->SetItemIndex(other);
        else SetFontColour(f2.Label2, Rgb(255, 0, 0));
    }
    FirstActivation = false;
}

// Receives each key once, on release, whichever control has the focus. The tests are separate
// rather than exclusive, so one Escape can dismiss the message panel, offer to cancel the colours
// and close the list of axis values.
void TForm1::FormKeyUp(int key) {
    if (key == Qt::Key_Escape) {
        // A question before a new run, dismissed: as its close box does.
        const PanelQuestion asked = windows_.State().status.question;
        if (Panel_question->isVisible() &&
            (asked == PanelQuestion::SaveBefore || asked == PanelQuestion::StopCom ||
             asked == PanelQuestion::Notice))
            SpeedButton_croix_closeClick(windows_);
        else if (Panel_question->isVisible())
            Panel_question->hide();
        // Limited to the time before the first reading, so an Escape during a run cannot bring up
        // the question about the colours.
        if (windows_.State().store.SampleCount == 0 && SpeedButton_annuler_couleur->isVisible())
            SpeedButton_annuler_couleurClick(windows_);
        if (ListBox1->isVisible()) ListBox1->hide();
    }
    if (key == Qt::Key_F4) ZoomStep(windows_);
    if (key == Qt::Key_F5) ContrastStep(windows_);
    if (key == Qt::Key_F12) Button_exit_Click(windows_);
    // Queued as a click is: Start runs the loop, which must not run inside this key's handling.
    // What the key may press is judged now, as the operator sees the buttons.
    const auto press = [](QPushButton* b) {
        if (b->isVisible() && b->isEnabled()) QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
    };
    // The keys press the buttons rather than call their handlers, so a key does exactly what a
    // click does and obeys the same enabled and visible states.
    if (key == StartKey) press(Button_START);
    if (key == MarkKey) press(Button_go);
    if (key == StopKey) press(Button_stop);
    // Enter validates from any control while the panel is up. If the focus is in the folder box,
    // eventFilter passes it the same key afterwards, by which time the folder has been dealt with.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && Panel_dir->isVisible())
        SpeedButton_valider_repertoireClick(windows_);
}

void TForm1::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // FormCanResize needs the size being left, which only the event still knows; FormResize works
    // from the new one. The base class has already run, so width() and height() are current.
    Guarded([this, e] {
        FormCanResize(e->oldSize());
        FormResize();
    });
}

// Switches the three discharge labels together. The flag is stored first because placeRightColumn
// reads it to share the column's height between the log and the labels. On hiding, the discharge
// and the alerts are emptied, so an old result cannot reappear with the next one.
void TForm1::ShowDischarge(bool on) {
    dischargeShown_ = on;
    Label_debit->setVisible(on);
    Label_masse->setVisible(on);
    Label_alertes->setVisible(on);
    if (!on) {
        Label_debit->clear();
        Label_alertes->clear();
    }
    // The mass line is written again on each call, from the settings in force. With no mass
    // entered it shows three dashes in place of a number and its unit.
    const SaltSettings& salt = windows_.State().salt;
    Label_masse->setText(u("masse : ") + (salt.massGrams ? SaltNumberText(*salt.massGrams) + u(" g") : u("---")) +
                         u("   CF : ") + SaltNumberText(salt.cf) + u(" ± ") + SaltNumberText(salt.cfUncertaintyPercent) +
                         u(" %"));
    placeRightColumn();
    if (ScrollArea) FitScrollArea(ScrollArea);
}

namespace {
// These repeat the numbers buildLogAndGraph uses for the log's left edge and width and for the
// plot's top. A change in one place needs the same change in the other.
constexpr int kLogLeft = 1351;
constexpr int kLogWidth = 315;
// Beside the graph the column is a little wider: the discharge line's large font needs it.
constexpr int kNarrowLogWidth = 345;
constexpr int kGraphTop = 290;
} // namespace

// Lays the review's controls out for a strip this wide; returns the strip's height.
int TForm1::LayOutReviewPanel(int width) {
    const int close = 28;
    SpeedButton_relire_close->setGeometry(width - close - 2, 2, close, close);
    Label_relu->setGeometry(10, 6, std::max(0, width - close - 20), 20);
    // The four pick boxes, then the buttons on the same row when they fit.
    int x = 10;
    const int row = 36;
    // x runs along the row: after each label and its gap of 6 comes a box of 90 and a gap of 14.
    // The labels are measured anew each time, so a wider font pushes the boxes along instead of
    // running under them.
    for (auto [label, box] : {std::pair<QLabel*, QLineEdit*>{Label_base_de, Edit_base_de},
                              {Label_base_a, Edit_base_a},
                              {Label_trace_relu, Edit_trace_relu},
                              {Label_fin_relu, Edit_fin_relu}}) {
        label->adjustSize();
        label->move(x, row + 4);
        x += label->width() + 6;
        box->setGeometry(x, row, 90, 26);
        x += 90 + 14;
    }
    // Three buttons of 150 with two gaps of 10 take 470. With a margin of 10, boxes that end at x
    // 560 need a strip of at least 1040 to keep the buttons on their row; at 1039 they drop 34
    // lower, to the left edge.
    const int buttons = 3 * 150 + 2 * 10;
    int y = row;
    if (x + buttons + 10 > width) {
        x = 10;
        y = row + 34;
    }
    Button_recalculer->setGeometry(x, y - 2, 150, 30);
    Button_bilan->setGeometry(x + 160, y - 2, 150, 30);
    Button_sonde2->setGeometry(x + 320, y - 2, 150, 30);
    x = 10;
    // The help text goes one row under the buttons: at y 70 when they share the first row, at 104
    // when they have dropped to the second.
    y = row + 34 + (y > row ? 34 : 0);
    // isHidden() asks about the list's own setting. isVisible() would be false whenever the panel
    // is not on the screen, and the list would get no place.
    if (!ComboBox_passage->isHidden()) {
        ComboBox_passage->setGeometry(x, y, 300, 28);
        x += 310;
    }
    // The text wraps, so its height depends on the width left for it. The floor of 200 keeps it
    // from becoming a tall thin column on a narrow strip.
    const int helpWidth = std::max(200, width - x - 10);
    const int helpHeight = Label_relire_aide->heightForWidth(helpWidth);
    Label_relire_aide->setGeometry(x, y, helpWidth, std::max(28, helpHeight));
    // The strip ends a little under the help text, its lowest control, so more wrapped lines mean
    // a taller strip and a lower plot.
    return Label_relire_aide->geometry().bottom() + 6;
}

// The limit is 1351 + 315 + 20 = 1686: from that width the log has its own column at the right,
// and at 1685 it moves down beside the plot.
bool TForm1::NarrowLayout() const { return width() < kLogLeft + kLogWidth + 20; }

// Nothing of the top bar may reach past the window's edge and bring a scroll bar.
void TForm1::KeepTopBarInside() {
    const int W = width();
    // The label gives up width before it would cross the edge: at x 988 in a window of 1200 it
    // gets 1200 - 988 - 4 = 208, and its full 340 from 1332 on.
    Label7->resize(std::clamp(W - Label7->x() - 4, 0, 340), Label7->height());
    // Without a saved file the label's text is not known here, so only its width is limited. With
    // one, the text is shortened again to match the new width.
    if (savedName_.isEmpty())
        Label11->resize(std::clamp(W - Label11->x() - 4, 0, std::max(360, Label11->width())),
                        Label11->height());
    else
        ElideSavedFile();
    // Each of these keeps its design position while the window is wide enough and slides left
    // otherwise. For the button, 125 wide, a window of 1200 gives min(1160, 1065) = 1065.
    Button_relire->move(std::min(1160, W - Button_relire->width() - 10), Button_relire->y());
    Bevel_logo->move(std::min(1230, W - Bevel_logo->width() - 4), Bevel_logo->y());
    Label_config->move(std::max(0, std::min(1054, W - Label_config->width() - 4)), Label_config->y());
}

// The whole name is kept apart from the label, because a shortened text could not grow back when
// the window is widened. KeepTopBarInside also takes a non-empty name as the sign that a file has
// been saved.
void TForm1::ShowSavedFile(const QString& lead, const QString& fileName) {
    savedLead_ = lead;
    savedName_ = fileName;
    ElideSavedFile();
}

// The end of the name (the count and the peak) and its start (the date) both stay readable.
void TForm1::ElideSavedFile() {
    const QFontMetrics fm = Label11->fontMetrics();
    const int frame = Label11->contentsMargins().left() + Label11->contentsMargins().right() +
                      2 * Label11->margin();
    // The width the complete text would need, with the label's own margins and 2 pixels to spare,
    // so that a text that fits is not shortened by rounding.
    const int whole = fm.horizontalAdvance(savedLead_ + savedName_) + frame + 2;
    // The label takes that width, or 360 if that is more, but stops 4 pixels before the window's
    // edge and does not go below 0.
    Label11->resize(std::clamp(width() - Label11->x() - 4, 0, std::max(360, whole)),
                    Label11->height());
    // The lead is shown in full and the name gets what remains. When the lead alone fills the
    // label the room is negative, hence the floor of 0 below.
    const int room = Label11->width() - frame - 2 - fm.horizontalAdvance(savedLead_);
    Label11->setText(savedLead_ + fm.elidedText(savedName_, Qt::ElideMiddle, std::max(0, room)));
}

// The graph's height is the resize's: the reset at creation leaves the design height standing.
void TForm1::LayOutGraphAndLog() {
    const int W = width();
    // Panel1 starts at x -1. In a window of 1400 the narrow layout gives it 1400 - 345 - 15 - 10 +
    // 1 = 1031, leaving the log its place at the right; at 1700 the wide layout gives 1700 + 2 -
    // 15 = 1687, the full width under the log.
    Panel1->resize(NarrowLayout() ? W - kNarrowLogWidth - 15 - 10 - Panel1->x() : W - 2 * Panel1->x() - 15,
                   Panel1->height());
    placeRightColumn();
}

// Stacks the log and the three discharge labels in one column, beside the top controls in a wide
// window and beside the plot in a narrow one. It reads dischargeShown_ and the window's size, so
// it must run again when either changes.
void TForm1::placeRightColumn() {
    int x = kLogLeft, top = 42, w = std::max(0, width() - kLogLeft - 20);
    // The shorter log makes room for the labels in the wide layout, where the plot starts at 290
    // and the column cannot grow downwards.
    int memoHeight = dischargeShown_ ? 113 : 231;
    if (NarrowLayout()) {
        x = width() - kNarrowLogWidth - 15;
        w = kNarrowLogWidth;
        Label20->move(x - 2, kGraphTop);
        top = kGraphTop + 20;
        const int bottom = height() - 35;
        // The 136 kept for the labels covers the alerts, which start 66 under the log and are 66
        // high. In a window 800 high the log runs from 310 to 765: 455 without a discharge, 319
        // with one. It keeps at least 60 even if the labels then pass the bottom.
        memoHeight = std::max(60, bottom - top - (dischargeShown_ ? 136 : 0));
    } else {
        Label20->move(1349, 15);
    }
    Memo1->setGeometry(x, top, w, memoHeight);
    Memo2->setGeometry(x, top, w, memoHeight);
    // With the log at 42 and 113 high, the three offsets give 158, 204 and 221, the positions
    // buildLogAndGraph starts from. Only the width changes here; each label keeps its height.
    Label_debit->setGeometry(x, top + memoHeight + 3, w, Label_debit->height());
    Label_masse->setGeometry(x, top + memoHeight + 49, w, Label_masse->height());
    Label_alertes->setGeometry(x, top + memoHeight + 66, w, Label_alertes->height());
}

void TForm1::FormCanResize(QSize oldSize) {
    // A first resize has no earlier size and Qt passes an invalid one. The fullWidth option is
    // then left as it was, so FormActivate can still read the stored choice.
    if (oldSize.isValid()) {
        const bool full = oldSize.width() >= ScreenRect().width();
        windows_.Session().ChangeOptions([full](Options& o) { o.fullWidth = full; });
    }
    setWindowTitle(QStringLiteral("Quovalis  ") + Version);
}

// Works from the outside in: first the widths of the plot and the column, then the strip, whose
// height depends on the plot's width, then the plot's top and height, which depend on the strip.
// The bitmap follows the final size, and the redraw comes after it.
void TForm1::FormResize() {
    const int W = width();
    LayOutGraphAndLog();
    // The review's strip takes the graph's top: the axis boxes above stay in sight and in reach.
    const int stripWidth = Panel1->width() - 2;
    // Asks whether the panel would show if this window did, so a layout made before the window is
    // on the screen already counts it. A hidden strip has height 0.
    const int strip = Panel_relire->isVisibleTo(this) ? LayOutReviewPanel(stripWidth) : 0;
    // A strip 120 high moves the plot's top from 290 to 410. The next line takes the height from
    // that new top and leaves 35 at the bottom: in a window 800 high, 355 with this strip and 475
    // without.
    Panel1->move(Panel1->x(), kGraphTop + strip);
    Panel1->resize(Panel1->width(), height() - Panel1->y() - 35);
    if (strip > 0) Panel_relire->setGeometry(Panel1->x() + 1, kGraphTop, stripWidth, strip);
    Memo2->setVisible(Memo2->width() > 200);
    KeepTopBarInside();
    // Below 1280 the controls at the right of the top bar are hidden rather than squeezed. Label11
    // follows CheckBox_y2 and so goes with them.
    const bool wide = W >= 1280;
    Bevel_logo->setVisible(wide);
    Label_config->setVisible(wide);
    CheckBox_date_heure->setVisible(wide);
    CheckBox_y2->setVisible(wide);
    Label11->setVisible(CheckBox_y2->isVisibleTo(this));
    // The name box is judged by its own right edge: at x 938 and 168 wide it needs a window over
    // 1126. Its caption follows it, so neither is seen without the other.
    Edit_Prefixe->setVisible(Edit_Prefixe->x() + Edit_Prefixe->width() + 20 < W);
    Label16->setVisible(Edit_Prefixe->isVisibleTo(this));
    ImageA->setGeometry(0, 0, Panel1->width(), Panel1->height());
    // A window too small for the plot would ask for an empty image, which cannot be painted on;
    // one pixel each way is the least. The pixels of a new QImage are undefined, so the fill must
    // follow before anything is shown.
    ImageA->bitmap = QImage(ImageA->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    ImageA->bitmap.fill(ui::ToQColor(windows_.State().options.plotBackground));
    Label_grandeur1->move(ImageA->width() / 2 - 100, Label_grandeur1->y());
    Label_grandeur2->move(ImageA->width() / 2 - 100, ImageA->height() / 2);
    // Resizes also happen while the windows are being created, before Form2 exists. The plot then
    // stays at its background colour until a later redraw.
    if (windows_.HasForm2()) RedrawPlot(windows_);
    if (ScrollArea) FitScrollArea(ScrollArea);
}

void TForm1::ShowInstrumentName(const QString& name) { Label_multimetre->setText(name); }

// The name of quantity 2 over the plot is not set here: ShowQuantity2Label writes it, because it
// also depends on whether that quantity is displayed.
void TForm1::ShowQuantityNames(const QString& name1, const QString& name2) {
    Label_grandeur1->setText(name1);
    Label_grand1->setText(name1);
    Label_grand2->setText(name2);
}

void TForm1::ShowAxis1Max(const QString& text) { Edit_max_y1->setText(text); }
void TForm1::ShowAxis1Min(const QString& text) { Edit_min_y1->setText(text); }
void TForm1::ShowAxis1Graduation(const QString& text) { Edit_y1_graduation->setText(text); }

// Gives all the labels of a quantity the colour of its curve. CheckBox_y2 is left out and gets its
// colour from ShowQuantity2Box.
void TForm1::ShowQuantityColours(Colour colour1, Colour colour2) {
    for (QWidget* w : std::initializer_list<QWidget*>{Label_grand1, Label_grandeur1, Label_surface, Label_zero,
                                                      CheckBox_af_integrale, Label_val_grand1, Label_multiple_initial,
                                                      Label_multiple_courant})
        SetFontColour(w, colour1);
    for (QWidget* w : std::initializer_list<QWidget*>{Label_grand2, Label_grandeur2, Label_val_grand2})
        SetFontColour(w, colour2);
}

void TForm1::ShowQuantity2Label(const QString& grandeurCell) {
    Label_grandeur2->setText(grandeurCell);
    // The text is stored even when quantity 2 is off, so ticking the box later has only to show
    // the label.
    Label_grandeur2->setVisible(CheckBox_y2->isChecked());
}

void TForm1::ShowAxis2(const QString& max, const QString& min, const QString& graduation) {
    Edit_max_y2->setText(max);
    Edit_min_y2->setText(min);
    Edit_y2_graduation->setText(graduation);
}

void TForm1::ShowQuantity2Box(Colour colour2, const QString& name2) {
    SetFontColour(CheckBox_y2, colour2);
    CheckBox_y2->setText(name2);
}

// The option and the widget change together here; setting the background alone would leave the
// session with the former colour.
void TForm1::SetWindowColour(Colour c) {
    windows_.Session().ChangeOptions([c](Options& o) { o.windowColour = c; });
    SetBackground(this, c);
}

// Keeps the inner margins as the panel's width changes: for 641 the label gets 621 and the close
// button goes to 611, the values buildMessagePanel uses.
void TForm1::SetMessagePanelWidth(int width) {
    Panel_question->resize(width, Panel_question->height());
    Label_mess->resize(width - 20, Label_mess->height());
    SpeedButton_croix_close->move(width - 30, SpeedButton_croix_close->y());
}

void TForm1::ShowAxisValue(AxisField field, const QString& text) {
    // The field's numeric value is the index, so this order must match that of AxisField, and a
    // field added there needs its box at the same place here.
    QLineEdit* edits[] = {Edit_max_y1, Edit_min_y1, Edit_y1_graduation, Edit_max_y2, Edit_min_y2, Edit_y2_graduation};
    edits[static_cast<int>(field)]->setText(text);
}

void TForm1::ShowExtreme(ExtremeLabel label, const QString& text) {
    // Indexed by ExtremeLabel in the same way: maximum before minimum, quantity 1 before quantity
    // 2.
    QLabel* labels[] = {Label_y1_max_lu, Label_y1_min_lu, Label_y2_max_lu, Label_y2_min_lu};
    labels[static_cast<int>(label)]->setText(text);
}

// Shows or hides the second axis and its name as one set, then redraws so that the plot agrees
// with the box.
void TForm1::CheckBox_y2Click() {
    const bool on = CheckBox_y2->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label3, Label6, Edit_max_y2, Edit_min_y2,
                                                      Edit_y2_graduation, Label_grandeur2})
        w->setVisible(on);
    RedrawPlot(windows_);
}

void TForm1::CheckBox_af_integraleClick() {
    Label_surface->setVisible(CheckBox_af_integrale->isChecked());
    RedrawPlot(windows_);
}

// One button opens and closes the parameters. show() alone could leave the window behind this one
// or without the keyboard, hence the raise and the activation.
void TForm1::Button_parametresClick() {
    QWidget* form2 = &windows_.Form2();
    if (form2->isVisible()) {
        form2->hide();
    } else {
        form2->show();
        form2->raise();
        form2->activateWindow();
    }
}

void TForm1::CheckBox_demoClick() {
    // The flag tells SetDemo which window the change comes from; the box already holds its new
    // state when clicked arrives.
    windows_.SetDemo(CheckBox_demo->isChecked(), /*fromMainWindow=*/true);
}

} // namespace quovalis
