/*
 * Checks how a session's measurement lines are saved to a text file and how the windows report it.
 * The fixture fixes the clock, the working folder and the shown extremes, so each file name is
 * known in advance, and it swaps the launcher for one that only records its calls. Tests append
 * lines through the session, trigger a save or a click, then compare the file, clipboard, labels,
 * lists and recorded launches. The base SetUp has to run before the fixture's own settings.
 */
#include "decimal_sign.h"
#include "output/measurement_file.h"
#include "program_fixture.h"
#include "ui/line_models.h"
#include "ui/measurement_saver.h"
#include "util/launcher.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

using namespace quovalis;

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

class SaverTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        platform.SetClock([this] { return now; });
        // Each launch is stored as one list, the program first and its arguments after it.
        // Returning true tells the caller that the program started.
        platform.SetLaunch([this](const QString& p, const QStringList& a) {
            launched << (QStringList{p} + a);
            return true;
        });
        // The trailing slash matters, because the expected paths are formed by putting the file
        // name straight after the folder.
        folder = home.filePath(u8("mesures")) + u8("/");
        QDir().mkdir(folder);
        state().WorkingFolder = folder;
        state().options.demo = false;
        // The peak in the file name is the difference of these two: 1234.5 - 523.4 = 711.1,
        // written as 711µS.
        state().shownHighest1 = 1234.5;
        state().shownLowest1 = 523.4;
    }
    void addLines(int count) {
        // The header goes in only when the list is empty, so a second call adds plain lines. It is
        // not part of the saved count: addLines(150) leaves 151 lines and the name says 150.
        if (state().MeasurementLines.isEmpty()) session().AppendMeasurementLine(u8("header"));
        for (int i = 0; i < count; ++i)
            session().AppendMeasurementLine(u8("line"));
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
    EXPECT_EQ(f1().Label11->text(),
              u8(" sauvegardé à 14H05 : 2024-06-01 14H05'09 Forage1 150_enreg_711µS.txt"));
    EXPECT_EQ(f1().Label11->toolTip(), name);
    // Neither the header nor the list's heading contains "line", so this counts the appended
    // measurements alone.
    EXPECT_EQ(LineListText(f2().Memo2).count(u8("line")), 150);
}

// On a laptop the name is cut in its middle, never at its end (the count and the peak), and
// never past the window's edge; widened again, the whole name returns.
TEST_F(SaverTest, TheSavedNameKeepsItsEndOnANarrowWindow) {
    addLines(150);
    const QString name = session().SaveMeasurements();
    const QString lead = u8(" sauvegardé à 14H05 : ");
    const QString whole = lead + QFileInfo(name).fileName();
    // 1280: a 1920 x 1080 screen at a scale of 1.5; 1230 cuts with any readable font.
    const int widths[] = {1230, 1280, 1366, 1696};
    // Qt delays the resize event of a hidden widget until it is shown, so the window must be
    // visible before its label is measured at each width.
    f1().show();
    // Counts the widths that forced a cut. Without the check after the loop, a very narrow font
    // could let the test pass with the cutting never tried.
    int cuts = 0;
    for (const int width : widths) {
        SCOPED_TRACE(width);
        f1().resize(width, 724);
        const QLabel& label = *f1().Label11;
        const QString shown = label.text();
        const bool fits =
            label.fontMetrics().horizontalAdvance(whole) <= label.contentsRect().width();
        // Which branch runs depends on the fonts of the machine, so the label's own metrics decide
        // and not the width.
        if (fits) {
            EXPECT_EQ(shown, whole);
        } else {
            ++cuts;
            EXPECT_TRUE(shown.startsWith(lead + u8("2024"))) << shown.toStdString();
            EXPECT_TRUE(shown.endsWith(u8("µS.txt"))) << shown.toStdString();
            // U+2026 is the ellipsis that stands for the removed middle.
            EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
        }
        EXPECT_LE(label.x() + label.width(), width);
        EXPECT_LE(label.fontMetrics().horizontalAdvance(shown), label.contentsRect().width());
        EXPECT_EQ(f1().Label11->toolTip(), name);
    }
    EXPECT_GE(cuts, 1);
    // The widths rise, so the label is now at 1696, the widest, and must have recovered from the
    // earlier cuts.
    EXPECT_EQ(f1().Label11->text(), whole); // widened again
}

// The folder panel shows the working folder in the file manager; a folder that went or a
// manager that does not start is said with the folder's path.
TEST_F(SaverTest, TheWorkingFolderOpensInTheFileManager) {
    f1().SpeedButton_ouvrir_dossier->click();
    ASSERT_EQ(launched.size(), 1);
#ifdef Q_OS_WIN
    const QString manager = u8("explorer.exe");
#else
    const QString manager = u8("xdg-open");
#endif
    EXPECT_EQ(launched[0], (QStringList{manager, QDir::toNativeSeparators(folder)}));
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // This replaces the recording launcher, so from here each start fails and nothing more is
    // added to the launched list.
    platform.SetLaunch([](const QString&, const QStringList&) { return false; });
    f1().SpeedButton_ouvrir_dossier->click();
    // The launcher still fails at the third click, yet only the missing folder is reported, so the
    // folder is checked before the file manager is tried.
    state().WorkingFolder = folder + u8("parti/");
    f1().SpeedButton_ouvrir_dossier->click();
    EXPECT_EQ(
        dialogs.messages,
        (QStringList{
            u8("gestionnaire de fichiers introuvable (") + manager + u8(") ; les fichiers sont dans :\n") +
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
    // The six rows are the heading plus h, a1, h, b1 and b2. Clearing empties the main window's
    // list and takes nothing from this one.
    EXPECT_EQ(f2().Memo2->model()->rowCount(), 6);
}

TEST_F(SaverTest, AnAutomaticSaveOpensNoEditor) {
    addLines(5);
    EXPECT_FALSE(session().SaveAutomatically().isEmpty());
    EXPECT_TRUE(launched.isEmpty());
    // The list already has its header, so this adds exactly one line before the manual save, which
    // then accounts for the single launch.
    addLines(1);
    EXPECT_FALSE(session().SaveMeasurements().isEmpty());
    EXPECT_EQ(launched.size(), 1);
}

TEST_F(SaverTest, ReportInTheMessagePanel) {
    addLines(12);
    enregistrer_donnees(windows());
    const QString name = folder + u8("2024-06-01 14H05'09 Forage1 12_enreg_711µS.txt");
    EXPECT_EQ(f1().Label_mess->text(), u8("12 enregistrements effectués dans \n") + name +
                                           u8("\n  et dans le presse_papier"));
    // The width follows the full path at 13 per character, with 641 as the floor, so 50 characters
    // or more widen the panel. The file name and its folder alone make 54, or 702. The cast gives
    // std::max two arguments of the same type.
    EXPECT_EQ(f1().Panel_question->width(), std::max(641, 13 * static_cast<int>(name.size())));
    // isHidden reads the button's own state, so the check does not depend on the window being on
    // screen.
    EXPECT_TRUE(f1().SpeedButton_annuler->isHidden());
}

} // namespace
