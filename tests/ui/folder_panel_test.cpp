#include "output/folder_paths.h"
#include "ui/measurement_saver.h"
#include "ui/folder_panel.h"
#include "program_fixture.h"
#include "util/launcher.h"

#include <QDir>
#include <QTest>

using namespace quovalis;

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

class FolderPanelTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        f1().show();
    }
    QPushButton* choose() { return f1().SpeedButton_choix_rep; }
};

TEST_F(FolderPanelTest, PlaceholderOpensOnTheDocumentsFolderWithoutMessage) {
    f1().Edit_repertoire->setText(u8("répertoire"));
    choose()->click();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_FALSE(f1().Panel_dir->isHidden());
    EXPECT_TRUE(choose()->isFlat());
    EXPECT_EQ(f1().Edit_repertoire->text(), AddTrailingBackslash(documents()));
    EXPECT_EQ(state().WorkingFolder, AddTrailingBackslash(documents()));
    EXPECT_EQ(f1().Panel_dir->y(), f1().Edit_repertoire->geometry().bottom() + 1 + 10);
}

TEST_F(FolderPanelTest, MissingFolderIsOfferedTheDocumentsFolder) {
    f1().Edit_repertoire->setText(home.path() + u8("/nowhere"));
    choose()->click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0], u8("\nrépertoire <") + home.path() + u8("/nowhere> inexistant\n\n proposition modifiable <") +
                                       documents() + u8(">"));
}

TEST_F(FolderPanelTest, EnterCreatesAMissingFolderAfterYes) {
    const QString wanted = home.path() + u8("/essai");
    f1().Edit_repertoire->setText(wanted);
    dialogs.answers = {true};
    Edit_repertoireKeyUp(windows(), Qt::Key_Return);
    EXPECT_EQ(dialogs.questions.last(), u8(" Le dossier  <") + AddTrailingBackslash(wanted) +
                                            u8(">    \n\n   n'existe pas, le créer ?,"));
    EXPECT_TRUE(QDir(wanted).exists());
    EXPECT_EQ(state().WorkingFolder, AddTrailingBackslash(wanted));
}

TEST_F(FolderPanelTest, WithReadingsInMemoryEnterOnlyHidesTheMessagePanel) {
    state().store.SampleCount = 4;
    f1().Panel_question->show();
    f1().Edit_repertoire->setText(home.path() + u8("/later"));
    QTest::keyRelease(f1().Edit_repertoire, Qt::Key_Return);
    EXPECT_TRUE(f1().Panel_question->isHidden());
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_FALSE(QDir(home.path() + u8("/later")).exists());
}

TEST_F(FolderPanelTest, FolderThatCannotBeCreated) {
    const QString before = state().WorkingFolder;
    const QString wanted = home.path() + u8("/a/b/c");
    f1().Edit_repertoire->setText(wanted);
    dialogs.answers = {true};
    QTest::keyRelease(f1().Edit_repertoire, Qt::Key_Return);
    EXPECT_EQ(dialogs.messages.last(), u8("Impossible de créer ") + AddTrailingBackslash(wanted));
    EXPECT_EQ(state().WorkingFolder, before);
}

TEST_F(FolderPanelTest, ValidateTakesTheDoubleClickedFolder) {
    QDir(home.path()).mkdir(u8("campagne"));
    choose()->click();
    ShowFolderInList(windows(), home.path());
    QList<QListWidgetItem*> items = f1().DirectoryListBox1->findItems(u8("campagne"), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    emit f1().DirectoryListBox1->itemDoubleClicked(items[0]);
    EXPECT_EQ(ui::FontColour(f1().Edit_repertoire), Rgb(255, 0, 0)); // awaiting validation
    f1().Edit_repertoire->setText(u8("typed but not chosen")); // the list wins
    f1().SpeedButton_valider_repertoire->click();
    const QString chosen = AddTrailingBackslash(home.path() + u8("/campagne"));
    EXPECT_EQ(state().WorkingFolder, chosen);
    EXPECT_EQ(f1().Edit_repertoire->text(), chosen);
    EXPECT_TRUE(f1().Panel_dir->isHidden());
    EXPECT_EQ(windows().ParameterLine(1), chosen); // found again after a restart

    // The next measurement file goes there.
    platform.SetLaunch([](const QString&, const QStringList&) { return true; });
    session().AppendMeasurementLine(u8("h"));
    session().AppendMeasurementLine(u8("1"));
    EXPECT_TRUE(session().SaveMeasurements().startsWith(chosen));
    platform.SetLaunch({});
}

TEST_F(FolderPanelTest, CancelRestoresTheEarlierTextAndASecondClickCancels) {
    const QString earlier = f1().Edit_repertoire->text();
    const QString folderBefore = state().WorkingFolder;
    choose()->click();
    ShowFolderInList(windows(), QDir::rootPath());
    EXPECT_NE(f1().Edit_repertoire->text(), earlier);
    f1().SpeedButton_annuler_repertoire->click();
    EXPECT_EQ(f1().Edit_repertoire->text(), earlier);
    EXPECT_FALSE(choose()->isFlat());
    EXPECT_TRUE(f1().Panel_dir->isHidden());

    choose()->click();
    ShowFolderInList(windows(), QDir::rootPath());
    choose()->click(); // acts as "Annuler"
    EXPECT_EQ(f1().Edit_repertoire->text(), earlier);
    EXPECT_TRUE(f1().Panel_dir->isHidden());
    EXPECT_EQ(state().WorkingFolder, folderBefore);
}

TEST_F(FolderPanelTest, FileListAndItsEditorOffer) {
    QFile f(home.filePath(u8("mesure 1.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    choose()->click();
    EXPECT_GE(f1().Label45->text().toInt(), 2); // Quovalis.ini, Quovalis.prm, the measurement
    QList<QStringList> launched;
    platform.SetLaunch([&](const QString& p, const QStringList& a) { return launched << (QStringList{p} + a), true; });
    f1().FileListBox1->setCurrentItem(f1().FileListBox1->findItems(u8("mesure 1.txt"), Qt::MatchExactly).value(0));
    dialogs.answers = {true};
    FileListBox1DblClick(windows());
    EXPECT_EQ(dialogs.questions.last(), u8(" Editer le fichier <mesure 1.txt>  ?  \n\n"));
    ASSERT_EQ(launched.size(), 1);
    EXPECT_EQ(launched[0], (QStringList{u8("xdg-open"), home.path() + u8("/mesure 1.txt")}));
    platform.SetLaunch({});
    DirectoryListBox1RightClick(windows());
    EXPECT_EQ(dialogs.messages.last(), u8("0  nouveau dossier => saisir le nom et [Entrée]..."));
}

TEST(FolderPaths, TrailingSlashAndDrives) {
#ifdef _WIN32
    const QString tmp = u8("\\tmp\\");
#else
    const QString tmp = u8("/tmp/");
#endif
    EXPECT_EQ(AddTrailingBackslash(u8("/tmp")), tmp);
    EXPECT_EQ(AddTrailingBackslash(u8("/tmp/")), tmp);
    EXPECT_EQ(AddTrailingBackslash(QString()), QString());
    // A Windows folder as the operators write it, whatever form it came in: a line 1 of the
    // parameter file typed by hand, a dialog's "/", an earlier version's "\/".
    const struct {
        const char* in;
        const char* windows;
        const char* posix;
    } cases[] = {
        {"C:\\mesures\\", "C:\\mesures\\", "C:\\mesures\\/"},
        {"C:\\mesures", "C:\\mesures\\", "C:\\mesures/"},
        {"C:/Users/terrain/mesures/", "C:\\Users\\terrain\\mesures\\", "C:/Users/terrain/mesures/"},
        {"C:\\mesures\\/", "C:\\mesures\\", "C:\\mesures\\/"},
        {"C:\\", "C:\\", "C:\\/"},
        {"\\\\serveur\\terrain", "\\\\serveur\\terrain\\", "\\\\serveur\\terrain/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(FolderWithSeparator(u8(c.in), PathStyle::Windows), u8(c.windows));
        EXPECT_EQ(FolderWithSeparator(u8(c.in), PathStyle::Posix), u8(c.posix));
    }
    const QStringList drives = DriveList();
    ASSERT_FALSE(drives.isEmpty());
    EXPECT_EQ(drives.front(), u8("/"));
    EXPECT_EQ(DriveOf(u8("/media/user/CLE/mesures"), {u8("/"), u8("/media/user/CLE")}), u8("/media/user/CLE"));
    EXPECT_EQ(DriveOf(u8("/home/x"), {u8("/"), u8("/media/user/CLE")}), u8("/"));
    EXPECT_TRUE(QDir(SpecialFolderPath(SpecialFolder::Desktop)).exists());
    EXPECT_TRUE(QDir(SpecialFolderPath(SpecialFolder::Documents)).exists());
}

} // namespace
