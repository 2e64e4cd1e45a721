#include "config/parameter_file.h"
#include "ui/program_parameters.h"
#include "decimal_sign.h"
#include "program_fixture.h"
#include "ui/colour_dialog.h"
#include "output/folder_paths.h"
#include "ui/instrument_grid.h"
#include "ui/run_reset.h"

#include <QDir>
#include <QMouseEvent>
#include <QTest>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace quovalis;

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

QStringList fileLines(const QString& path) {
    QStringList lines = QString::fromLatin1(ReadBytes(path)).split(u8("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

class ParametersTest : public ProgramTest {
  protected:
    QString prm() const { return home.filePath(u8("Quovalis.prm")); }
    void writeLines(const QStringList& lines) {
        QFile f(prm());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QString& l : lines) f.write(cp1252::encode(l) + "\r\n");
    }
    QStringList designLines(int count) {
        QStringList all = fileLines(prm());
        return all.mid(0, count);
    }
};

TEST_F(ParametersTest, ShortFilesGainTheirLastLines) {
    QStringList lines = designLines(22);
    writeLines(lines);
    ParameterFile(prm()).WriteParameterLine(7, u8("1"));
    const QStringList after = fileLines(prm());
    ASSERT_EQ(after.size(), 30);
    EXPECT_EQ(after[6], u8("1"));
    EXPECT_EQ(after[21], lines[21]);
    EXPECT_TRUE(after[29].isEmpty());
}

// A file cut short names itself and the line the reading stopped at; a FIFO in its place
// does not hold up the start.
TEST_F(ParametersTest, AFaultyFileNamesItselfAndTheLine) {
    writeLines(designLines(8));
    try {
        ReadProgramParameters(windows());
        ADD_FAILURE() << "an empty autosave interval was taken";
    } catch (const NumberConversionError& e) {
        EXPECT_EQ(e.message(), u8("<") + prm() + u8("> ligne 9 : '' n'est pas une valeur entière correcte"));
    }
    QStringList lines = designLines(30);
    lines[6] = u8("1.5");
    writeLines(lines);
    try {
        ReadProgramParameters(windows());
        ADD_FAILURE() << "a bad decimal sign was taken";
    } catch (const NumberConversionError& e) {
        EXPECT_TRUE(e.message().startsWith(u8("<") + prm() + u8("> ligne 7 : '1")))
            << e.message().toStdString();
    }
#ifndef _WIN32 // a FIFO in the file's place reads as empty
    QFile::remove(prm());
    ASSERT_EQ(::mkfifo(QFile::encodeName(prm()).constData(), 0600), 0);
    EXPECT_EQ(ParameterFile(prm()).ReadAllLines(), QStringList(30));
#endif
}

// A write that fails is said, with the file.
TEST_F(ParametersTest, AFailedWriteIsSaid) {
    QDir(home.path()).mkdir(u8("d"));
    QFile::remove(prm());
    ASSERT_TRUE(QDir(home.path()).rename(u8("d"), u8("Quovalis.prm"))); // a folder in its place
    dialogs.messages.clear();
    WriteProgramParameters(windows());
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.messages[0].startsWith(u8("<") + prm() + u8("> non écrit : ")))
        << dialogs.messages[0].toStdString();
}

TEST_F(ParametersTest, MissingLinesTakeTheirDefaults) {
    writeLines(designLines(19));
    ReadProgramParameters(windows());
    EXPECT_EQ(f2().Edit_nb_decimale_1->text(), u8("4"));
    EXPECT_EQ(f2().Edit_start_inject->text(), u8("sel versé !"));
    EXPECT_EQ(f2().Edit_facteur->text(), u8("1.0001"));
    EXPECT_DOUBLE_EQ(state().tracer.AreaFactor, 1.0001);
}

TEST_F(ParametersTest, OnlyTrueIsTrue) {
    QStringList lines = designLines(22);
    lines[1] = u8("True");
    writeLines(lines);
    ReadProgramParameters(windows());
    EXPECT_FALSE(f1().CheckBox_demo->isChecked());
    EXPECT_FALSE(state().options.demo);
    EXPECT_TRUE(TextIsTrue(u8("true")));
    for (const char* no : {"TRUE", "1", "", " true"}) EXPECT_FALSE(TextIsTrue(u8(no))) << no;
}

TEST_F(ParametersTest, ColourLines) {
    QStringList lines = designLines(22);
    for (const auto& [text, expected] : {std::pair{"0,0,0", Rgb(222, 222, 222)}, std::pair{"0,255,0", Rgb(0, 255, 0)},
                                         std::pair{"0,255", f1().ButtonFaceColour()}}) {
        lines[3] = u8(text);
        writeLines(lines);
        ReadProgramParameters(windows());
        EXPECT_EQ(ui::Background(&f1()), expected) << text;
        EXPECT_EQ(f1().SavedWindowColour, expected) << text;
    }
}

// A faulty integer after the colour lines must not leave the contrast cycle restoring white.
TEST_F(ParametersTest, AFaultyLineAfterTheColoursKeepsThemForTheContrastCycle) {
    for (const int bad : {6, 10}) {
        QStringList lines = designLines(22);
        lines[3] = u8("10,20,30");
        lines[4] = u8("40,50,60");
        lines[bad] = u8("0.5");
        writeLines(lines);
        EXPECT_THROW(ReadProgramParameters(windows()), NumberConversionError) << bad;
        EXPECT_EQ(f1().SavedWindowColour, Rgb(10, 20, 30)) << bad;
        EXPECT_EQ(f1().SavedBackground, Rgb(40, 50, 60)) << bad;
        for (int step = 0; step < 3; ++step) f1().Button_contraste->click();
        WriteProgramParameters(windows());
        const QStringList after = fileLines(prm());
        EXPECT_EQ(after[3], u8("10,20,30")) << bad;
        EXPECT_EQ(after[4], u8("40,50,60")) << bad;
    }
}

TEST_F(ParametersTest, WritingOneLineWithoutAFileMakesThirtyLines) {
    QFile::remove(prm());
    ASSERT_TRUE(ParameterFile(prm()).WriteParameterLine(7, u8("1")));
    const QStringList lines = fileLines(prm());
    ASSERT_EQ(lines.size(), 30);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(lines[i], i == 6 ? u8("1") : QString()) << i;
}

TEST_F(ParametersTest, ContrastModesKeepTheUserColours) {
    f1().Button_contraste->click();
    WriteProgramParameters(windows());
    const QStringList lines = fileLines(prm());
    EXPECT_EQ(lines[3], u8("0,255,0"));
    EXPECT_EQ(lines[4], u8("255,255,255"));
    EXPECT_EQ(lines[17], u8("1"));
}

// Line 9 is a decimal integer: hexadecimal spellings are not minutes.
TEST_F(ParametersTest, MinutesAreDecimalOnly) {
    for (const char* bad : {"$1F", "0x1F", "x1F", "1F"}) {
        QStringList lines = designLines(22);
        lines[8] = u8(bad);
        writeLines(lines);
        EXPECT_THROW(ReadProgramParameters(windows()), NumberConversionError) << bad;
    }
    QStringList lines = designLines(22);
    lines[8] = u8(" 31");
    writeLines(lines);
    ReadProgramParameters(windows());
    EXPECT_EQ(f1().Timer1->interval(), 31 * 60000);
}

TEST_F(ParametersTest, TimeoutBoxTakesFrenchUnshiftedDigits) {
    QLineEdit* box = f2().Edit_timeouts;
    box->clear();
    for (QChar c : u8("(àà a+")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
    }
    EXPECT_EQ(box->text(), u8("500"));
}

// An empty folder line (a first start) asks for the folder instead of silently taking the
// current one.
TEST_F(ParametersTest, EmptyFolderLineAsksAtStart) {
    QStringList lines = designLines(22);
    lines[0].clear();
    writeLines(lines);
    program.reset();
    program = std::make_unique<Program>(&dialogs);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0],
              u8("\nAucun dossier de travail choisi : c'est là que les mesures sont enregistrées.\n\n"
                 "Le choisir dans le panneau qui s'ouvre sous le nom du dossier, puis « Valider » ;\n"
                 " proposition modifiable <") +
                  documents() + u8(">"));
    // The proposal is in the field, to edit or validate.
    // The user's documents, never the folder the program was started from.
    EXPECT_EQ(f1().Edit_repertoire->text(), AddTrailingBackslash(documents()));
    EXPECT_FALSE(f1().Panel_dir->isHidden());
    state().WorkingFolder.clear();
    TestReset(windows());
    EXPECT_EQ(f1().Edit_repertoire->text(), QString()); // the empty folder, not the design text
}

// Charger param. with a lost instrument file: the example instruments, and a parameter file
// when there was none (existing options are kept).
TEST_F(ParametersTest, LoadWithoutInstrumentFileWritesMissingParameterFile) {
    QFile::remove(home.filePath(u8("Quovalis.ini")));
    QFile::remove(prm());
    f1().Edit_Prefixe->setText(u8("Source nord"));
    f2().Edit_nom_blocnote->setText(u8("mousepad"));
    dialogs.answers = {true};
    f2().Button_charger_param->click();
    EXPECT_TRUE(QFile::exists(home.filePath(u8("Quovalis.ini"))));
    ASSERT_TRUE(QFile::exists(prm()));
    EXPECT_EQ(fileLines(prm()).size(), 30);
    EXPECT_EQ(fileLines(prm())[11], u8("Source nord")); // written from the current settings,
    EXPECT_EQ(fileLines(prm())[16], u8("mousepad"));
    EXPECT_EQ(f1().Edit_Prefixe->text(), u8("Source nord")); // and read back

    QStringList lines = designLines(22);
    lines[11] = u8("Puits-3");
    writeLines(lines);
    QFile::remove(home.filePath(u8("Quovalis.ini")));
    dialogs.answers = {true};
    f2().Button_charger_param->click();
    EXPECT_EQ(fileLines(prm())[11], u8("Puits-3"));
    EXPECT_EQ(f1().Edit_Prefixe->text(), u8("Puits-3"));
}

// The parameter file is Windows-1252; a folder named outside it still comes back exactly.
TEST_F(ParametersTest, FolderOutsideWindows1252ComesBackExactly) {
    const QString folder = home.path() + u8("/Łódź été/");
    ASSERT_TRUE(QDir().mkpath(folder));
    state().WorkingFolder = folder;
    program->Shutdown();
    EXPECT_FALSE(fileLines(prm())[0].contains(QLatin1Char('?')));
    program.reset();
    program = std::make_unique<Program>(&dialogs);
    EXPECT_EQ(state().WorkingFolder, AddTrailingBackslash(folder));
    EXPECT_EQ(f1().Edit_repertoire->text(), AddTrailingBackslash(folder));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // Folders that Windows-1252 can spell stay as they were written.
    EXPECT_EQ(FolderLineText(u8("C:/mesures/été/")), u8("C:/mesures/été/"));
    EXPECT_EQ(FolderFromLine(u8("C:/mesures/été/")), u8("C:/mesures/été/"));
}

TEST_F(ParametersTest, BadMinutesAreReportedAfterEverythingElse) {
    QStringList lines = designLines(22);
    lines[8] = u8("5 min");
    lines[11] = u8("Puits-3");
    writeLines(lines);
    try {
        ReadProgramParameters(windows());
        FAIL() << "no error";
    } catch (const NumberConversionError& e) {
        EXPECT_EQ(e.message(), u8("<") + prm() + u8("> ligne 9 : '5 min' n'est pas une valeur entière correcte"));
    }
    EXPECT_EQ(f1().Edit_Prefixe->text(), u8("Puits-3"));
    EXPECT_EQ(f2().Edit_facteur->text(), u8("1.02"));
}

TEST_F(ParametersTest, ARestartKeepsOptionsFolderAndColours) {
    const QString folder = home.path() + u8("/mesures/");
    QDir().mkdir(folder);
    state().WorkingFolder = folder;
    f2().RadioGroup_souris->SetItemIndex(2);
    f2().CheckBox_sauve_auto->setChecked(true);
    f2().Edit_sos_mn->setText(u8("7"));
    f2().RadioButton_car_par_car->click();
    f2().CheckBox_RTS->setChecked(true);
    f2().Edit_nom_blocnote->setText(u8("mousepad"));
    f2().Edit_facteur->setText(u8("0.95"));
    f1().Edit_Prefixe->setText(u8("Source nord"));
    f1().SetWindowColour(Rgb(1, 2, 3));
    state().options.plotBackground = Rgb(4, 5, 6);
    state().table.SetCell(2, 1, u8("Mon conductimètre"));
    program->Shutdown();
    program.reset();

    program = std::make_unique<Program>(&dialogs);
    EXPECT_EQ(state().WorkingFolder, AddTrailingBackslash(folder));
    EXPECT_EQ(f1().Edit_repertoire->text(), AddTrailingBackslash(folder));
    EXPECT_EQ(f2().RadioGroup_souris->ItemIndex(), 2);
    EXPECT_TRUE(f2().CheckBox_sauve_auto->isChecked());
    EXPECT_EQ(f1().Timer1->interval(), 7 * 60000);
    EXPECT_EQ(state().options.readMode, ReadMode::CharByChar);
    EXPECT_TRUE(f2().RadioButton_car_par_car->isChecked());
    EXPECT_TRUE(f2().CheckBox_RTS->isChecked());
    EXPECT_EQ(f2().Edit_nom_blocnote->text(), u8("mousepad"));
    EXPECT_DOUBLE_EQ(state().tracer.AreaFactor, 0.95);
    EXPECT_EQ(f1().Edit_Prefixe->text(), u8("Source nord"));
    EXPECT_EQ(ui::Background(&f1()), Rgb(1, 2, 3));
    EXPECT_EQ(state().options.plotBackground, Rgb(4, 5, 6));
    EXPECT_EQ(state().table.Cell(2, 1), u8("Mon conductimètre"));
}

TEST_F(ParametersTest, LostInstrumentFileKeepsTheSavedOptions) {
    QStringList lines = designLines(22);
    lines[11] = u8("Puits-3");
    writeLines(lines);
    program.reset();
    QFile::remove(home.filePath(u8("Quovalis.ini")));
    program = std::make_unique<Program>(&dialogs);
    EXPECT_EQ(f1().Edit_Prefixe->text(), u8("Puits-3"));
    EXPECT_EQ(fileLines(prm())[11], u8("Puits-3"));
}

TEST_F(ParametersTest, ActiveMarkMovesWithItsHighlight) {
    f2().show();
    f2().stringgrid1->cellDoubleClicked(3, 1);
    EXPECT_EQ(state().table.Cell(1, 1), QString());
    EXPECT_EQ(state().table.Cell(1, 3), u8("x"));
    EXPECT_EQ(state().settings.ActiveRow, 3);
    QApplication::processEvents();
    const QImage grid = f2().stringgrid1->viewport()->grab().toImage();
    const QRect row3 = f2().stringgrid1->visualRect(f2().stringgrid1->model()->index(3, 2));
    const QRect row1 = f2().stringgrid1->visualRect(f2().stringgrid1->model()->index(1, 2));
    const qreal dpr = grid.devicePixelRatio();
    EXPECT_EQ(grid.pixelColor(QPoint(row3.right() - 2, row3.bottom() - 2) * dpr), QColor(0, 255, 255));
    EXPECT_NE(grid.pixelColor(QPoint(row1.right() - 2, row1.bottom() - 2) * dpr), QColor(0, 255, 255));
    // A second row's "actif" only names the choice.
    f2().stringgrid1->cellDoubleClicked(4, 1);
    EXPECT_EQ(state().table.Cell(1, 4), QString());
    EXPECT_EQ(f2().Label_choix->text(), u8("choix actif"));
}

TEST_F(ParametersTest, ColourCellRewrittenOnCancel) {
    platform.SetColour([](Colour) { return std::nullopt; });
    state().table.SetCell(10, 1, u8("0,100"));
    stringgrid1DblClick(windows(), 1, 10);
    EXPECT_EQ(state().table.Cell(10, 1), u8("0,100,0"));
    platform.SetColour([](Colour) { return std::optional<Colour>(Rgb(9, 8, 7)); });
    stringgrid1DblClick(windows(), 2, 10);
    EXPECT_EQ(state().table.Cell(10, 2), u8("9,8,7"));
}

TEST_F(ParametersTest, ChoicePanelWritesTheChosenEntry) {
    f2().stringgrid1->setCurrentCell(1, 4);
    stringgrid1DblClick(windows(), 1, 4);
    ASSERT_FALSE(f2().Panel_choix->isHidden());
    EXPECT_EQ(f2().ComboBox1->count(), 8);
    EXPECT_EQ(f2().ComboBox1->currentText(), u8("1200"));
    f2().ComboBox1->setCurrentIndex(4);
    f2().Button_valider->click();
    EXPECT_TRUE(f2().Panel_choix->isHidden());
    EXPECT_EQ(state().table.Cell(4, 1), u8("19200"));
    EXPECT_EQ(state().PortConfigString, u8("COM7: bauds=19200 parity=N data=8 stop=1"));
    f2().stringgrid1->setCurrentCell(1, 3);
    stringgrid1DblClick(windows(), 1, 3);
    f2().ComboBox1->setEditText(u8("COM12"));
    f2().Button_valider->click();
    EXPECT_EQ(state().table.Cell(3, 1), u8("COM12"));
}

TEST_F(ParametersTest, NumberColumnsFilterTypedKeys) {
    InstrumentGridDelegate delegate(nullptr);
    QWidget parent;
    const auto typeInto = [&](int column, const QString& text) {
        QWidget* editor = delegate.createEditor(&parent, QStyleOptionViewItem(), f2().stringgrid1->model()->index(1, column));
        auto* edit = qobject_cast<QLineEdit*>(editor);
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
        return edit->text();
    };
    EXPECT_EQ(typeInto(7, u8("é")), u8("2"));
    EXPECT_EQ(typeInto(4, u8("a9")), u8("9"));
    EXPECT_EQ(typeInto(6, u8("a")), u8("a"));
}

// The grid shows the table: an axis typed on the main window or a zoom is in the grid too.
TEST_F(ParametersTest, GridShowsAxisEditsAndZooms) {
    const auto gridCell = [this](int column, int row) { return f2().stringgrid1->item(row, column)->text(); };
    f1().Edit_max_y1->setText(u8("900"));
    QTest::keyRelease(f1().Edit_max_y1, Qt::Key_Return);
    EXPECT_EQ(state().table.Cell(7, 1), u8("900"));
    EXPECT_EQ(gridCell(7, 1), u8("900"));
    state().extremes.highest1 = 620;
    state().extremes.lowest1 = 600;
    state().shownHighest1 = 620;
    state().shownLowest1 = 600;
    f1().Button_zoom->click();
    EXPECT_NE(state().table.Cell(7, 1), u8("900"));
    EXPECT_EQ(gridCell(7, 1), state().table.Cell(7, 1));
    EXPECT_EQ(gridCell(8, 1), state().table.Cell(8, 1));
}

// Enter in a cell being edited applies the value just typed, not the one before.
TEST_F(ParametersTest, EnterInAGridCellAppliesTheTypedValue) {
    f2().show();
    QTableWidget* grid = f2().stringgrid1;
    grid->setFocus();
    grid->setCurrentCell(1, 7); // "max" of quantity 1
    grid->editItem(grid->item(1, 7));
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, u8("900"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(state().table.Cell(7, 1), u8("900"));
    EXPECT_DOUBLE_EQ(state().plot.axis1.max, 900);
    EXPECT_EQ(f1().Edit_max_y1->text(), u8("900"));
}

TEST_F(ParametersTest, DecliningTheLoadStillRereadsTheParameterFile) {
    QStringList lines = designLines(22);
    lines[11] = u8("Relu");
    writeLines(lines);
    state().table.SetCell(2, 1, u8("Changed"));
    dialogs.answers = {false};
    f2().Button_charger_param->click();
    EXPECT_EQ(dialogs.questions.last(), u8(" écraser les PARAMETRES actuels avec ceux enregistrés ?"));
    EXPECT_EQ(state().table.Cell(2, 1), u8("Changed"));
    EXPECT_EQ(f1().Edit_Prefixe->text(), u8("Relu"));
}

TEST_F(ParametersTest, SaveAndExampleButtons) {
    dialogs.answers = {true};
    state().table.SetCell(2, 1, u8("Saved"));
    f2().Button_enreg_param->click();
    EXPECT_EQ(dialogs.questions.last(), u8(" enregistrer les PARAMETRES  ?"));
    EXPECT_TRUE(ReadBytes(home.filePath(u8("Quovalis.ini"))).contains("Saved"));

    dialogs.answers = {true};
    f2().Button_exemple->click();
    EXPECT_TRUE(dialogs.questions.last().startsWith(u8(" écraser les PARAMETRES avec l' exemple ")));
    EXPECT_TRUE(dialogs.messages.last().startsWith(u8("fichier <")));
    EXPECT_TRUE(dialogs.messages.last().endsWith(u8("> introuvable ...")));
}

TEST_F(ParametersTest, HelpLineFollowsTheMouse) {
    f2().show();
    QWidget* viewport = f2().stringgrid1->viewport();
    for (int column = 0; column < 16; ++column) {
        const QRect cell = f2().stringgrid1->visualRect(f2().stringgrid1->model()->index(1, column));
        QMouseEvent move(QEvent::MouseMove, cell.center(), viewport->mapToGlobal(cell.center()), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        EXPECT_EQ(f2().Panel_aide->text(), ColumnHelp(column)) << column;
    }
    EXPECT_EQ(ColumnHelp(-1), u8("explications pour les colonnes"));
    const struct {
        QWidget* w;
        QString text;
    } controls[] = {
        {f2().GroupBox_lectureRS232, u8("si pb COM, ne pas hésiter à finalement rebooter l'ordinateur!")},
        {f2().RadioButton_car_par_car, u8("pour lecture car/car, COLONNE [occurence] inutilisée, mais [rep hms] oui! (WTW340i DTR RTS)")},
        {f2().RadioButton_par_chaine_CSV, u8("pour lecture par chaine complètes, COLONNES [occurence] et  [rep hms] nécessaires")},
        {f2().CheckBox_RTS, u8("nécessaire pour les anciens 340i")},
        {f2().Edit_nb_decimale_1, f2().Label10->toolTip()},
        {f2().CheckBox_lecture_sans_traitement, f2().CheckBox_lecture_sans_traitement->toolTip()},
        {f2().Button1, f2().Button1->toolTip()},
        {f2().Edit_nom_blocnote, u8("notepad.exe ou notepad++.exe")},
        {f2().Edit_sos_mn, u8("Sauvegarde dans le sous-dossier ") + f1().Edit_repertoire->text() + u8("sauvegarde_auto/")},
    };
    for (const auto& c : controls) {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(c.w, &enter);
        EXPECT_EQ(f2().Panel_aide->text(), c.text) << c.w->objectName().toStdString();
    }
    QMouseEvent background(QEvent::MouseMove, QPointF(5, 5), f2().mapToGlobal(QPointF(5, 5)), Qt::NoButton, Qt::NoButton,
                           Qt::NoModifier);
    QApplication::sendEvent(&f2(), &background);
    EXPECT_TRUE(f2().Panel_aide->text().isEmpty());
}

} // namespace
