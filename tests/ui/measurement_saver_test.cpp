#include "decimal_sign.h"
#include "file_size_limit.h"
#include "output/measurement_file.h"
#include "output/result_sheet.h"
#include "ui/measurement_saver.h"
#include "program_fixture.h"
#include "ui/line_models.h"
#include "util/errors.h"
#include "util/launcher.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>

using namespace quovalis;

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

class SaverTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        platform.SetClock([this] { return now; });
        platform.SetLaunch([this](const QString& p, const QStringList& a) {
            launched << (QStringList{p} + a);
            return true;
        });
        folder = home.filePath(u8("mesures")) + u8("/");
        QDir().mkdir(folder);
        state().WorkingFolder = folder;
        state().options.demo = false;
        state().shownHighest1 = 1234.5;
        state().shownLowest1 = 523.4;
    }
    void addLines(int count) {
        if (state().MeasurementLines.isEmpty()) session().AppendMeasurementLine(u8("header"));
        for (int i = 0; i < count; ++i) session().AppendMeasurementLine(u8("line"));
    }
    QStringList filesIn(const QString& dir) { return QDir(dir).entryList(QDir::Files); }

    DecimalSignScope sign{QLatin1Char(',')};
    QDateTime now{QDate(2024, 6, 1), QTime(14, 5, 9)};
    QString folder;
    QList<QStringList> launched;
};

TEST_F(SaverTest, ManualSaveNamesTheFileOpensItAndFillsTheClipboard) {
    addLines(150);
    const QString name = session().SaveMeasurements();
    EXPECT_EQ(name, folder + u8("2024-06-01 14H05'09 Forage1 150_enreg_711µS.txt"));
    EXPECT_EQ(ReadBytes(name), MeasurementFileBytes(state().MeasurementLines));
    EXPECT_EQ(state().LastSavedCount, 150);
    ASSERT_EQ(launched.size(), 1);
    EXPECT_EQ(launched[0], (QStringList{u8("xdg-open"), name}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), MeasurementText(state().MeasurementLines));
    EXPECT_EQ(f1().Label11->text(), u8(" sauvegardé à 14H05 : 2024-06-01 14H05'09 Forage1 150_enreg_711µS.txt"));
    EXPECT_EQ(f1().Label11->toolTip(), name);
    EXPECT_EQ(LineListText(f2().Memo2).count(u8("line")), 150);
}

// The folder panel shows the working folder in the file manager; a folder that went or a
// manager that does not start is said with the folder's path.
TEST_F(SaverTest, TheWorkingFolderOpensInTheFileManager) {
    f1().SpeedButton_ouvrir_dossier->click();
    ASSERT_EQ(launched.size(), 1);
    EXPECT_EQ(launched[0], (QStringList{u8("xdg-open"), QDir::toNativeSeparators(folder)}));
    EXPECT_TRUE(dialogs.messages.isEmpty());

    platform.SetLaunch([](const QString&, const QStringList&) { return false; });
    f1().SpeedButton_ouvrir_dossier->click();
    state().WorkingFolder = folder + u8("parti/");
    f1().SpeedButton_ouvrir_dossier->click();
    EXPECT_EQ(dialogs.messages,
              (QStringList{u8("gestionnaire de fichiers introuvable (xdg-open) ; les fichiers sont dans :\n") +
                               QDir::toNativeSeparators(folder),
                           u8("dossier de travail <") + folder + u8("parti/> inexistant")}));
}

// The main window lists the lines of the test; the parameters window every line since start,
// under its heading, across tests.
TEST_F(SaverTest, BothListsViewTheLinesAcrossTests) {
    session().AppendMeasurementLine(u8("h"));
    session().AppendMeasurementLine(u8("a1"));
    session().ClearMeasurementLines();
    session().AppendMeasurementLine(u8("h"));
    session().AppendMeasurementLine(u8("b1"));
    session().AppendMeasurementLine(u8("b2"));
    EXPECT_EQ(LineListText(f1().Memo2), u8("h\nb1\nb2"));
    EXPECT_EQ(LineListText(f2().Memo2), u8(" listes d'enregistrements OK\nh\na1\nh\nb1\nb2"));
    session().ClearMeasurementLines();
    EXPECT_EQ(LineListText(f1().Memo2), QString());
    EXPECT_EQ(f2().Memo2->model()->rowCount(), 6);
}

TEST_F(SaverTest, NothingNewMeansNoSecondFile) {
    addLines(3);
    EXPECT_FALSE(session().SaveMeasurements().isEmpty());
    now = now.addSecs(5);
    EXPECT_TRUE(session().SaveMeasurements().isEmpty());
    EXPECT_EQ(filesIn(folder).size(), 1);
    EXPECT_EQ(launched.size(), 1);
    addLines(1);
    EXPECT_TRUE(session().SaveMeasurements().endsWith(u8("Forage1 4_enreg_711µS.txt")));
}

TEST_F(SaverTest, NoLinesNoFile) {
    EXPECT_TRUE(session().SaveMeasurements().isEmpty());
    EXPECT_TRUE(filesIn(folder).isEmpty());
    EXPECT_TRUE(launched.isEmpty());
}

TEST_F(SaverTest, AmplitudeIsZeroBeforeTheExtremesAndDemoIsTheBase) {
    state().shownHighest1.reset();
    state().shownLowest1.reset();
    state().options.demo = true;
    f1().CheckBox_date_heure->setChecked(false);
    addLines(2);
    EXPECT_EQ(session().SaveMeasurements(), folder + u8("demo 2_enreg_0µS.txt"));
}

TEST_F(SaverTest, EmptyNameWithoutDateWritesNothing) {
    f1().Edit_Prefixe->setText(u8("   "));
    f1().CheckBox_date_heure->setChecked(false);
    addLines(2);
    EXPECT_TRUE(session().SaveMeasurements().isEmpty());
    EXPECT_TRUE(filesIn(folder).isEmpty());
    f1().CheckBox_date_heure->setChecked(true);
    EXPECT_EQ(session().SaveMeasurements(), folder + u8("2024-06-01 14H05'09 2_enreg_711µS.txt"));
}

TEST_F(SaverTest, SlashInTheNameStaysInTheWorkingFolder) {
    f1().Edit_Prefixe->setText(u8("P1/essai"));
    f1().CheckBox_date_heure->setChecked(false);
    addLines(1);
    EXPECT_EQ(session().SaveMeasurements(), folder + u8("P1-essai 1_enreg_711µS.txt"));
}

TEST_F(SaverTest, AutomaticSavesReplaceEachOtherWithoutEditor) {
    state().AutoSaveInProgress = true;
    addLines(5);
    const QString first = session().SaveMeasurements();
    EXPECT_EQ(first, folder + u8("sauvegarde_auto/2024-06-01 14H05'09 Forage1 5_enreg_711µS.txt"));
    now = now.addSecs(300);
    addLines(5);
    const QString second = session().SaveMeasurements();
    EXPECT_EQ(filesIn(folder + u8("sauvegarde_auto")), QStringList{u8("2024-06-01 14H10'09 Forage1 10_enreg_711µS.txt")});
    EXPECT_EQ(state().LastAutoSaveFile, second);
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_TRUE(filesIn(folder).isEmpty());
}

TEST_F(SaverTest, FolderThatCannotBeCreatedIsAnErrorAndNothingCounts) {
    state().WorkingFolder = home.filePath(u8("no/such")) + u8("/");
    addLines(3);
    try {
        session().SaveMeasurements();
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.message(), u8("Impossible de créer <") + state().WorkingFolder + u8(">"));
    }
    EXPECT_EQ(state().LastSavedCount, 0);
    EXPECT_TRUE(launched.isEmpty());
}

TEST_F(SaverTest, FileThatCannotBeWrittenIsAnErrorAndNothingCounts) {
    // A full disk: the write must fail, whoever runs the test.
    const QString name = folder + u8("2024-06-01 14H05'09 Forage1 3_enreg_711µS.txt");
    addLines(3);
    try {
        FileSizeLimit full(16);
        ASSERT_TRUE(full.active());
        session().SaveMeasurements();
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.message(), u8("Impossible d'écrire <") + name + u8("> : disque plein ou écriture refusée"));
    }
    EXPECT_FALSE(QFileInfo::exists(name));
    EXPECT_EQ(state().LastSavedCount, 0);
    EXPECT_TRUE(launched.isEmpty());
}

// With a mass of salt and the mark: a sheet beside every save, automatic sheets replacing each
// other as their files do; a sheet that cannot be written is reported and its save stands.
TEST_F(SaverTest, ResultSheetBesideEverySaveAfterTheMark) {
    Runtime& rt = state();
    rt.salt.massGrams = 100;
    rt.store.TracingStartIndex = 5;
    rt.tracer.Area = 500;
    for (int i = 1; i <= 10; ++i) {
        rt.store.SampleCount = i;
        rt.store.Record(i).Value1 = i <= 5 ? 100 : 150;
        rt.store.Time(i).Set(TimeText(Now() + i * OneSecond));
        rt.passage.Add(rt.store, rt.tracer, i, rt.store.Record(i).Value1, Now() + i * OneSecond,
                       rt.store.Time(i - 1).Text(), Now() + 5 * OneSecond);
    }
    addLines(10);
    const QString blocked = folder + u8("2024-06-01 14H05'09 Forage1 10_enreg_711µS_bilan.txt");
    QString name;
    {
        FileSizeLimit full(300); // room for the measurement file (68 bytes), not for its sheet
        ASSERT_TRUE(full.active());
        name = session().SaveMeasurements();
    }
    EXPECT_EQ(ReadBytes(name), MeasurementFileBytes(rt.MeasurementLines));
    EXPECT_EQ(rt.LastSavedCount, 10);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith(u8("Impossible d'écrire <") + blocked + u8("> : ")))
        << dialogs.messages[0].toStdString();
    EXPECT_EQ(launched.size(), 1);

    rt.AutoSaveInProgress = true;
    addLines(1);
    const QString first = session().SaveMeasurements();
    EXPECT_TRUE(ReadBytes(ResultSheetName(first)).startsWith("appareil\t"));
    now = now.addSecs(300);
    addLines(1);
    const QString second = session().SaveMeasurements();
    EXPECT_EQ(filesIn(folder + u8("sauvegarde_auto")),
              (QStringList{u8("2024-06-01 14H10'09 Forage1 12_enreg_711µS.txt"),
                           u8("2024-06-01 14H10'09 Forage1 12_enreg_711µS_bilan.txt")}));

    // Without a mass, no sheet.
    rt.salt.massGrams.reset();
    now = now.addSecs(300);
    addLines(1);
    session().SaveMeasurements();
    EXPECT_EQ(filesIn(folder + u8("sauvegarde_auto")), QStringList{u8("2024-06-01 14H15'09 Forage1 13_enreg_711µS.txt")});
}

TEST_F(SaverTest, ReportInTheMessagePanel) {
    addLines(12);
    enregistrer_donnees(windows());
    const QString name = folder + u8("2024-06-01 14H05'09 Forage1 12_enreg_711µS.txt");
    EXPECT_EQ(f1().Label_mess->text(), u8("12 enregistrements effectués dans \n") + name + u8("\n  et dans le presse_papier"));
    EXPECT_EQ(f1().Panel_question->width(), std::max(641, 13 * static_cast<int>(name.size())));
    EXPECT_TRUE(f1().SpeedButton_annuler->isHidden());
}

} // namespace
