/*
 * Compares the main window and the parameters window, as the program creates them, with fixed
 * places, texts, hints, colours and default settings, then clicks the controls that link the two.
 * The fixture builds the whole program before each test, so a test reads the windows through f1()
 * and f2() and the shared options and readings through state(). Demo mode is on at creation and
 * keeps the instrument's own name off the main window until a demo box is clicked. The last test
 * takes a fixture of its own that starts without an instrument file.
 */
#include "config/instrument_table.h"
#include "decimal_sign.h"
#include "output/folder_paths.h"
#include "program_fixture.h"
#include "ui/line_models.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

using namespace quovalis;

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

// QWidget has no text() of its own, so each kind is tried by cast; check boxes come under
// QAbstractButton. A widget of another kind gives an empty string, which a table row with text ""
// would accept.
QString textOf(QWidget* w) {
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    return {};
}

using WindowsTest = ProgramTest;

TEST_F(WindowsTest, MainWindowControlsStandWhereOperatorsKnowThem) {
    const struct {
        const char* name;
        // The place is skipped only when x and y are both 0, and width and height are each checked
        // when above 0. So Memo2 at {1351, 42, 0, 231} has its place and height checked but not
        // its width, and Panel_question at {0, 0, 641, 161} just its size.
        QRect geometry; // empty size: only the position is checked
        // An empty string is a real expectation, unlike nullptr: Label7 must have no text at all.
        const char* text; // nullptr: not checked (filled from the instrument)
        const char* hint; // nullptr: not checked
        bool hidden;
        bool enabled;
    } controls[] = {
        {"Edit_repertoire", {184, 7, 649, 34}, nullptr, nullptr, false, true},
        {"SpeedButton_choix_rep", {839, 7, 33, 33}, "./..", "SELECTIONNER UN FICHIER QUELQUONQUE DU DOSSIER !!!!", false, true},
        {"Label16", {885, 10, 44, 26}, "nom", "PEUT ÊTRE CHANGÉ EN COURS DE LECTURE  ", false, true},
        {"Edit_Prefixe", {938, 7, 168, 34}, "Forage1", "PEUT ÊTRE CHANGÉ EN COURS DE LECTURE  ", false, true},
        {"CheckBox_date_heure", {1117, 14, 160, 17}, "+ date/heure", "date et heure en début de nom", false, true},
        {"SpeedButton_annuler_couleur", {1132, 44, 129, 26}, "annuler couleurs",
         "au début, les couleurs de fonds peuvent être mofifiées par un double clik", true, true},
        {"Button_parametres", {9, 41, 125, 29}, "Paramètres", "", false, true},
        {"Button_enreg_param", {9, 74, 125, 29}, "save paramètres",
         "enregistre les modifications dans le fichier des paramètres", false, true},
        {"SpeedButton_aide", {7, 108, 30, 30}, "?", "Aide", false, true},
        {"CheckBox_demo", {45, 115, 73, 19}, "démo", "y = A0.exp(-(t-t0)^2/(a.t+b))", false, true},
        {"Button_test_com", {7, 172, 125, 29}, "test COM", "bouton de test initial et d'arrêt du test  ", false, true},
        {"Button_START", {8, 202, 125, 29}, "Start (base)", "  acquisition de la ligne de base  ", false, true},
        {"Button_stop", {9, 232, 125, 29}, "Stop + save", "arrêt de l'acquisition et enregistrement", false, false},
        {"Button_exit_", {9, 261, 125, 29}, "exit + save", "sortie avec enregistrement (F12)", false, true},
        {"Label15", {162, 46, 0, 0}, "durée traçage", "", false, true},
        {"Label_tracage", {152, 66, 0, 0}, "---", "", false, true},
        {"Label_multiple_initial", {31, 141, 0, 0}, "[ ]°", "  préfice multiplicatif  initial à t0  ex:  m µ K    ", false, true},
        {"Label_multiple_courant", {74, 141, 0, 0}, "[ ]", "   préfixe courant   ", true, true},
        {"Label_val_grand1", {103, 137, 301, 40}, "valeur1", "", false, true},
        {"Label_val_grand2", {435, 137, 0, 0}, "val. 2", "", false, true},
        {"Label_zero", {145, 201, 0, 0}, "ligne de base : ", " avant le traçage, Hmax et pendant (Hmax-Hbase)  ", false, true},
        {"Label_surface", {146, 237, 0, 0}, "(moy. des 60 der. val.) - base ",
         "moyenne des 60 dernières valeurs  - la ligne de base ", false, true},
        {"CheckBox_af_integrale", {146, 275, 0, 0}, "intégrale", "", false, true},
        {"Label_n", {645, 255, 0, 0}, "n", "", false, true},
        {"Label19", {842, 235, 0, 0}, "durée traçage", "", false, true},
        {"Label_heure", {881, 260, 0, 0}, "heure", "", false, true},
        {"Label7", {988, 233, 0, 0}, "", "", false, true},
        {"Label11", {979, 260, 0, 0}, "dernière sauvegarde => ", "fichier", false, true},
        {"Button_zoom", {376, 52, 134, 37}, "ZOOM", "   ZOOM de x1  x2  x3      ", false, true},
        {"Button_contraste", {573, 52, 163, 37}, "CONTRASTE", "bascule entre 3 modes d'affichage", false, true},
        {"Label2", {697, 96, 0, 0}, "max Y", "", false, true},
        {"Edit_max_y1", {772, 92, 0, 0}, nullptr, "double clik = liste de choix", false, true},
        {"Label17", {699, 131, 0, 0}, "min Y", "", false, true},
        {"Edit_min_y1", {771, 128, 0, 0}, nullptr, "double clik = liste de choix", false, true},
        {"Label_graduation_y1", {672, 173, 0, 0}, "graduation", "", false, true},
        {"Edit_y1_graduation", {771, 170, 0, 0}, nullptr, "", false, true},
        {"CheckBox_y2", {975, 60, 132, 17}, nullptr, "  affiche en plus le graphique de cette grandeur ", false, true},
        {"Label1", {927, 96, 0, 0}, "max Y", "", true, true},
        {"Edit_max_y2", {1002, 92, 0, 0}, nullptr, "", true, true},
        {"Label3", {929, 131, 0, 0}, "min Y", "", true, true},
        {"Edit_min_y2", {1001, 128, 0, 0}, nullptr, "", true, true},
        {"Label6", {903, 173, 0, 0}, "graduation", "", true, true},
        {"Edit_y2_graduation", {1001, 170, 0, 0}, nullptr, "", true, true},
        {"Label_y1_max_lu", {}, "max lu", "", true, true},
        {"Label_y1_min_lu", {}, "min lu", "", true, true},
        {"ListBox1", {352, 144, 41, 97}, nullptr, "double clik pour  valider", true, true},
        {"Label20", {1349, 15, 0, 0}, "n   heurePC  durée traçage  G1  G2   multimètre          ", "", false, true},
        {"Memo2", {1351, 42, 0, 231}, nullptr, "lignes décodées du multimètre", false, true},
        {"Memo1", {}, nullptr, "", true, true},
        {"Panel1", {-1, 290, 0, 430}, nullptr, "", false, true},
        {"Panel_question", {0, 0, 641, 161}, nullptr, "", true, true},
        {"Panel_dir", {}, nullptr, "", true, true},
    };
    for (const auto& c : controls) {
        auto* w = f1().findChild<QWidget*>(QString::fromLatin1(c.name));
        // Stops at the first missing name, since the checks below use the pointer. The names are
        // Qt object names, so renaming one in the window must be followed here.
        ASSERT_NE(w, nullptr) << c.name;
        if (c.geometry.x() != 0 || c.geometry.y() != 0) {
            EXPECT_EQ(w->pos(), c.geometry.topLeft()) << c.name;
        }
        if (c.geometry.width() > 0) {
            EXPECT_EQ(w->width(), c.geometry.width()) << c.name;
        }
        if (c.geometry.height() > 0) {
            EXPECT_EQ(w->height(), c.geometry.height()) << c.name;
        }
        if (c.text) {
            EXPECT_EQ(textOf(w), u8(c.text)) << c.name;
        }
        if (c.hint) {
            EXPECT_EQ(w->toolTip(), u8(c.hint)) << c.name;
        }
        // isHidden tells whether the control itself was hidden, so it does not depend on the
        // window being on screen, as isVisible would.
        EXPECT_EQ(w->isHidden(), c.hidden) << c.name;
        EXPECT_EQ(w->isEnabled(), c.enabled) << c.name;
    }
    // The folder box shows the saved working folder, and its hint names it, in the system's form.
    const QString folder = AddTrailingBackslash(home.path());
    EXPECT_EQ(f1().Edit_repertoire->text(), folder);
    EXPECT_EQ(f1().Edit_repertoire->toolTip(), u8("   ") + folder + u8("    "));
    EXPECT_EQ(state().WorkingFolder, folder);
    EXPECT_EQ(f1().windowTitle(), u8("Quovalis  3.9"));
    EXPECT_EQ(f1().size(), QSize(1696, 724));
    EXPECT_TRUE(f1().CheckBox_demo->isChecked());
    EXPECT_TRUE(f1().CheckBox_af_integrale->isChecked());
    EXPECT_FALSE(f1().Timer1->isActive());
    EXPECT_EQ(f1().Timer1->interval(), 5 * 60000); // from the "5" minutes of the parameters window
    // These controls must sit inside the panel, since they are shown, hidden and moved with it.
    for (const char* name : {"Label_mess", "SpeedButton_question", "SpeedButton_annuler", "SpeedButton_croix_close", "Button_go"})
        EXPECT_NE(f1().Panel_question->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(WindowsTest, MainWindowCreation) {
    // The panel's width is taken from the panel itself, so only its place and height are tested.
    EXPECT_EQ(f1().Panel2->geometry(), QRect(872, 56, f1().Panel2->width(), 250));
    EXPECT_EQ(f1().Label18->text(), u8(" \n vérifier le \n répertoire \n\n et le nom \n"));
    EXPECT_TRUE(f1().Label7->text().isEmpty());
    EXPECT_EQ(state().options.contrastMode, 0);
    EXPECT_EQ(f1().ZoomState, 0);
    EXPECT_EQ(ui::Background(f1().Panel_dir), Rgb(160, 197, 167));
    EXPECT_EQ(ui::Background(f1().Panel_question), Rgb(85, 240, 182));
    EXPECT_EQ(state().store.SampleCount, 0);
    EXPECT_EQ(state().store.TracingStartIndex, NoTracingMark);
    // The instrument applied by the parameters window's creation, shown once demo is off.
    EXPECT_EQ(f1().Label_multimetre->text(), u8("DEMO"));
    // The click turns demo off, as it is on at creation, and the labels, the scale and the second
    // graph's name are then those of the instrument.
    f1().CheckBox_demo->click();
    EXPECT_EQ(f1().Label_multimetre->text(), u8("WTW3430"));
    EXPECT_EQ(f1().Edit_max_y1->text(), u8("750"));
    EXPECT_EQ(f1().Label_grand1->text(), u8("conductivité"));
    EXPECT_EQ(f1().CheckBox_y2->text(), u8("température"));
    EXPECT_EQ(f1().Label_config->text(), u8("COM7: bauds=9600 parity=N data=8 stop=1"));
}

TEST_F(WindowsTest, ParametersWindowCreation) {
    EXPECT_EQ(f2().windowTitle(), u8("P A R A M E T R E S"));
    EXPECT_EQ(ui::Background(&f2()), Rgb(205, 211, 235));
    EXPECT_EQ(f2().Memo1->toPlainText(), u8(" lignes brutes récupérées sur la liaison RS232"));
    EXPECT_EQ(LineListText(f2().Memo2), u8(" listes d'enregistrements OK"));
    EXPECT_EQ(f2().Label_config->text(), u8("COM7: bauds=9600 parity=N data=8 stop=1"));
    EXPECT_TRUE(f2().Label_ecran->text().startsWith(u8("Résolution ")));
    // Row 0 holds the column titles and the instruments begin at row 1, so with 16 columns the
    // last title is at (0, 15). The current cell starts on the first instrument, at (1, 1).
    EXPECT_EQ(f2().stringgrid1->rowCount(), 11);
    EXPECT_EQ(f2().stringgrid1->columnCount(), 16);
    EXPECT_EQ(f2().stringgrid1->item(0, 15)->text(), u8("rep hms"));
    EXPECT_EQ(f2().stringgrid1->item(1, 2)->text(), u8("WTW3430"));
    EXPECT_EQ(f2().stringgrid1->columnWidth(6), 150);
    EXPECT_EQ(f2().stringgrid1->currentRow(), 1);
    EXPECT_EQ(f2().stringgrid1->currentColumn(), 1);
    EXPECT_TRUE(state().options.demo);
    EXPECT_TRUE(f2().CheckBox_demo->isChecked());
    EXPECT_EQ(f2().RadioGroup_signe_decimal->ItemIndex(), 0);
    EXPECT_EQ(f2().RadioGroup_souris->ItemIndex(), 0);
    const struct {
        QLineEdit* edit;
        const char* text;
    } edits[] = {{f2().Edit_sos_mn, "5"}, {f2().Edit_nb_decimale_1, "µ=0;m=3;k=1;F=3"},
                 {f2().Edit_start_inject, "traçage => t0"}, {f2().Edit_facteur, "1.02"}, {f2().Edit_timeouts, "500"}};
    for (const auto& e : edits) EXPECT_EQ(e.edit->text(), u8(e.text)) << e.text;
    EXPECT_TRUE(f2().CheckBox_save_sans_confirmation->isChecked());
    EXPECT_TRUE(f2().CheckBox_demo_rapide->isChecked());
    EXPECT_FALSE(f2().CheckBox_sauve_auto->isChecked());
    EXPECT_TRUE(f2().RadioButton_par_chaine_CSV->isChecked());
    EXPECT_TRUE(f2().Panel_choix->isHidden());
}

TEST_F(WindowsTest, ParametersWindowFitsASmallLaptopScreenWithoutOverlaps) {
    EXPECT_LE(f2().width(), 1366);
    // The height leaves 40 pixels of a 768-line screen free, so the limit is 728.
    EXPECT_LE(f2().height(), 768 - 40);
    QList<QWidget*> shown;
    const QWidget* content = f2().ScrollArea->widget();
    EXPECT_TRUE(f2().rect().contains(f2().ScrollArea->geometry()));
    // Direct children only: a control inside a panel overlaps that panel by nature and would fail
    // the check. Edit_timeouts is taken in even when hidden, so its place must stay free as well.
    for (QWidget* w : content->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!w->isHidden() || w == f2().Edit_timeouts) shown << w;
    // Without a least number, an empty list would pass the loops below with nothing compared.
    ASSERT_GT(shown.size(), 20);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(QRect(0, 0, 1280, 720).contains(shown[i]->geometry())) << shown[i]->objectName().toStdString();
        // Starting at i + 1 compares each pair once and never a control with itself. Neighbours
        // that touch are accepted: a box at x 0 with width 10 ends at 9 and does not meet one that
        // begins at 10.
        for (qsizetype j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                << shown[i]->objectName().toStdString() << " / " << shown[j]->objectName().toStdString();
    }
}

// On a 1280 x 720 screen the parameters window takes what the screen offers, within it, and
// its controls keep their places in the scrolling area that fills it.
TEST_F(WindowsTest, ParametersWindowOnA1280By720Screen) {
    const QRect available(0, 0, 1280, 690);
    f2().resize(1280, 720); // its design size (the offscreen test screen made it smaller)
    // The width of 1280 fits and is kept, while the height of 720 is cut to the 690 available.
    f2().FitToScreen(available);
    EXPECT_TRUE(available.contains(QRect(f2().pos(), f2().size())));
    EXPECT_EQ(f2().size(), QSize(1280, 690));
    EXPECT_EQ(f2().ScrollArea->geometry(), f2().rect());
    EXPECT_EQ(f2().stringgrid1->parentWidget(), f2().ScrollArea->widget());
    // The grid ends at 450 + 246 = 696, below the window's 690, so its last lines are reached by
    // scrolling; it must not be moved or squeezed to fit.
    EXPECT_EQ(f2().stringgrid1->geometry(), QRect(10, 450, 1260, 246));
    // bottom() is the last row inside the panel, y + height - 1, so 1 is added to get the height
    // that holds it whole.
    EXPECT_GE(f2().ScrollArea->widget()->height(), f2().Panel_aide->geometry().bottom() + 1);
}

TEST_F(WindowsTest, DecimalSignOfThePcIsNamed) {
    for (const auto& [sign, name] : {std::pair{'.', "signe décimal du PC : point"}, std::pair{',', "signe décimal du PC : virgule"}}) {
        // The sign must be set before p is built, as the label is read straight after creation.
        // The fixture's own program was built before the scope, so each sign needs a new one; p is
        // also destroyed first, while the sign still holds.
        DecimalSignScope scope{QLatin1Char(sign)};
        Program p;
        EXPECT_EQ(p.Form2().Label2->text(), u8(name));
    }
}

TEST_F(WindowsTest, ParametresShowsAndHidesTheParametersWindow) {
    EXPECT_FALSE(f2().isVisible());
    f1().Button_parametres->click();
    EXPECT_TRUE(f2().isVisible());
    f1().Button_parametres->click();
    EXPECT_FALSE(f2().isVisible());
    f1().Button_parametres->click();
    f2().SpeedButton_question_close->click();
    EXPECT_FALSE(f2().isVisible());
}

// Each click goes to one box and the other must follow without setting off a change of its own: a
// second flip would bring options.demo back to where it was. Both directions are tried, and the
// instrument name follows the main window's box.
TEST_F(WindowsTest, DemoBoxesStayInStep) {
    f1().CheckBox_demo->click();
    EXPECT_FALSE(state().options.demo);
    EXPECT_FALSE(f2().CheckBox_demo->isChecked());
    EXPECT_EQ(f1().Label_multimetre->text(), u8("WTW3430"));
    f1().CheckBox_demo->click();
    EXPECT_TRUE(state().options.demo);
    EXPECT_EQ(f1().Label_multimetre->text(), u8("DEMO"));
    f2().CheckBox_demo->click();
    EXPECT_FALSE(state().options.demo);
    EXPECT_FALSE(f1().CheckBox_demo->isChecked());
}

class FirstStartTest : public ProgramTest {
  protected:
    void SetUp() override {
        // Must be set before the base SetUp, which creates the program: when the test body begins,
        // the first start has happened and its messages are already in dialogs.
        withInstrumentFile = false;
        ProgramTest::SetUp();
    }
};

TEST_F(FirstStartTest, WritesTheExampleInstrumentFile) {
    const QString path = home.filePath(QStringLiteral("Quovalis.ini"));
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages[0], u8("fichier de paramètrage <") + path + u8(">  non trouvé ..."));
    // Compared byte for byte, so encoding and line ends count too.
    EXPECT_EQ(ReadBytes(path), ReadBytes(TestDataPath("config/data/example.ini")));
    // The parameter file was written from the design values and read back.
    EXPECT_TRUE(QFile::exists(home.filePath(u8("Quovalis.prm"))));
    EXPECT_TRUE(state().options.demo);
    EXPECT_EQ(f2().Edit_nb_decimale_1->text(), u8("µ=0;m=3;k=1;F=3"));
    EXPECT_EQ(f2().Edit_sos_mn->text(), u8("5"));
    // No working folder yet: the user is asked for one.
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_TRUE(dialogs.messages[1].startsWith(u8("\nAucun dossier de travail choisi : c'est là que les mesures sont enregistrées.")));
}

} // namespace
