/*
 * Runs the main window's start, stop, exit, auto-save and test commands against a fake platform,
 * and checks what they show, save and leave in the program state. A run started by a click returns
 * only when it has ended, so a test steers it from onPass, which the fake sleep calls at each 10
 * ms wait. There it posts further clicks, which are handled once the run processes events. The
 * fake clock, the cursor, the exit codes and the counters live in the fixture and are shared by
 * all runs of one test.
 */
#include "decimal_sign.h"
#include "ui/measurement_saver.h"
#include "processing/message_panel.h"
#include "ui/run_commands.h"
#include "program_fixture.h"
#include "ui/cursor.h"
#include "util/launcher.h"

#include <QDir>
#include <QMetaObject>

using namespace quovalis;

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

class ControlTest : public ProgramTest {
  protected:
    // The base SetUp comes first because the home folder and the program's windows are used from
    // here on. SetExit just records the code, so the handler carries on after an exit and the test
    // can look at what it left.
    void SetUp() override {
        ProgramTest::SetUp();
        folder = home.path() + u8("/mesures/");
        QDir().mkdir(folder);
        state().WorkingFolder = folder;
        platform.SetClock([this] { return now; });
        platform.SetLaunch([](const QString&, const QStringList&) { return true; });
        platform.SetCursor({[this] { return cursor; },
                        [this](QPoint p) {
                            cursor = p;
                            moves.push_back(p);
                        }});
        platform.SetExit([this](int code) { exits.push_back(code); });
        windows().writeProgramParameters = [this] { ++parameterWrites; };
        // Each pass of a run: the clock moves a second, and the test acts.
        platform.SetSleep([this](int ms) {
            // Waits are told apart by their length: 1 ms is a glide step of the cursor, 10 ms is a
            // pass of a run, and other lengths are ignored.
            if (ms == 1) ++glideSteps;
            if (ms != 10) return;
            ++passes;
            now = now.addSecs(1);
            if (onPass) onPass(passes);
            // The cap ends a run whose stop was never posted, so a failing test finishes instead
            // of hanging.
            if (passes >= 500) state().acquisition.StopRequested = true;
        });
    }
    // Queued, because the caller is inside the run's own sleep: the click is handled later from
    // the event queue, not in the middle of onPass.
    void post(QPushButton* b) { QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection); }
    QStringList savedFiles() { return QDir(folder).entryList(QDir::Files); }

    DecimalSignScope sign{QLatin1Char(',')};
    QDateTime now{QDate(2026, 12, 15), QTime(10, 0, 0)};
    QString folder;
    QPoint cursor{5, 5};
    std::vector<QPoint> moves;
    std::vector<int> exits;
    int parameterWrites = 0;
    int passes = 0;
    int glideSteps = 0;
    std::function<void(int)> onPass;
};

TEST_F(ControlTest, StartShowsTheBaselinePromptAndStopSavesAtOnce) {
    bool promptShown = false;
    onPass = [&](int p) {
        if (p == 3) {
            promptShown = !f1().Panel_question->isHidden() && !f1().Button_go->isHidden() &&
                          f1().SpeedButton_question->isHidden() && !f1().Button_START->isEnabled() &&
                          f1().Button_stop->isEnabled() && f1().Button_START->text() == u8("Restart(base)");
        }
        // Stop posted at pass 5 gives the five readings named in the message below.
        if (p == 5) post(f1().Button_stop);
    };
    f1().Button_START->click();
    EXPECT_TRUE(promptShown);
    EXPECT_EQ(f1().Label_mess->text(), u8("5 enregistrements effectués dans \n") + folder + savedFiles().value(0) +
                                           u8("\n  et dans le presse_papier"));
    EXPECT_EQ(savedFiles().size(), 1);
    EXPECT_TRUE(f1().Button_START->isEnabled());
    EXPECT_FALSE(f1().Button_stop->isEnabled());
    EXPECT_FALSE(f1().Timer1->isActive());
    EXPECT_TRUE(state().acquisition.StopRequested);
}

TEST_F(ControlTest, StopQuestionCanBeCancelledOrConfirmed) {
    // With this box off Stop asks first, where the test above, which leaves it as created, saves
    // at once. Jump mode is set for the cursor check at the end.
    f2().CheckBox_save_sans_confirmation->setChecked(false);
    f2().RadioGroup_souris->SetItemIndex(static_cast<int>(MouseMode::Jump));
    bool asked = false, stillRunningAfterCancel = false;
    int readingsAtCancel = 0;
    onPass = [&](int p) {
        if (p == 3) post(f1().Button_stop);
        if (p == 5) {
            asked = !f1().Panel_question->isHidden() && f1().SpeedButton_question->text() == u8("Stop + save") &&
                    f1().Label_mess->text() ==
                        u8("\nArrêter le stockage des données en mémoire puis les enregistrer\n");
            post(f1().SpeedButton_annuler);
        }
        if (p == 7) readingsAtCancel = state().store.SampleCount;
        if (p == 9) {
            stillRunningAfterCancel = state().store.SampleCount > readingsAtCancel && f1().Panel_question->isHidden();
            post(f1().Button_stop);
        }
        if (p == 11) post(f1().SpeedButton_question);
    };
    f1().Button_START->click();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(stillRunningAfterCancel);
    EXPECT_EQ(savedFiles().size(), 1);
    EXPECT_TRUE(f1().Panel_question->isHidden());
    EXPECT_TRUE(f1().Button_START->isEnabled());
    // The confirm button guides the cursor to "Stop + save".
    const QWidget* stop = f1().Button_stop;
    EXPECT_EQ(cursor, f1().mapToGlobal(stop->pos() + QPoint(stop->width() / 2, stop->height() / 2)));
}

// Leaving takes two clicks: the first puts the exit question in the panel, the second confirms it.
// With no reading in memory the parameters are still written once.
TEST_F(ControlTest, ExitWithoutReadingsWritesParametersButNoMeasurementFile) {
    f1().Button_exit_->click();
    EXPECT_EQ(ui::Background(f1().Panel_question), Rgb(192, 192, 192));
    EXPECT_EQ(f1().SpeedButton_question->text(), u8("exit"));
    f1().SpeedButton_question->click();
    EXPECT_EQ(exits, std::vector<int>{0});
    EXPECT_EQ(parameterWrites, 1);
    EXPECT_TRUE(savedFiles().isEmpty());
    EXPECT_EQ(f1().SpeedButton_question->text(), u8("EXIT AUTO..."));
    EXPECT_TRUE(state().acquisition.StopRequested);
}

TEST_F(ControlTest, ExitAfterASaveWritesNoSecondFileExitWithNewReadingsDoes) {
    session().AppendMeasurementLine(u8("h"));
    session().AppendMeasurementLine(u8("1"));
    session().SaveMeasurements();
    Button_exit_Click(windows());
    SpeedButton_questionClick(windows());
    EXPECT_EQ(savedFiles().size(), 1);
    EXPECT_EQ(exits.size(), 1u);

    // One reading more than the saved file makes the exit save again. The question is set by hand
    // in place of a click on the exit button, and the new sleep replaces the fixture's, so passes
    // and the clock stand still from here.
    session().AppendMeasurementLine(u8("2"));
    state().status.question = PanelQuestion::Exit;
    std::vector<int> sleeps;
    platform.SetSleep([&](int ms) { sleeps.push_back(ms); });
    state().options.demo = false;
    SpeedButton_questionClick(windows());
    EXPECT_EQ(savedFiles().size(), 2);
    EXPECT_EQ(sleeps, std::vector<int>{2000});
    EXPECT_EQ(exits.size(), 2u);
}

// An exit that cannot save leaves the program usable: the panel asks "exit" again and says the
// readings are still there, and a window close asks too instead of quitting.
TEST_F(ControlTest, ExitSaveFailureKeepsTheProgramRunning) {
    // The folder does not exist, so the file cannot be created. Of the two lines appended, "h" is
    // the heading and is not counted, hence "Les 1 mesures" in the panel.
    state().WorkingFolder = home.path() + u8("/no/such/");
    session().AppendMeasurementLine(u8("h"));
    session().AppendMeasurementLine(u8("1"));
    f1().Button_exit_->click();
    f1().SpeedButton_question->click();
    EXPECT_TRUE(exits.empty());
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.messages.last().startsWith(u8("Impossible de créer <")));
    EXPECT_EQ(state().status.question, PanelQuestion::Exit);
    EXPECT_EQ(f1().SpeedButton_question->text(), u8("exit"));
    EXPECT_FALSE(f1().SpeedButton_question->isFlat());
    EXPECT_FALSE(f1().Panel_question->isHidden());
    EXPECT_EQ(f1().Label_mess->text(), u8("Sortie interrompue : rien n'est enregistré.\n"
                                          "Les 1 mesures restent en mémoire."));
    EXPECT_EQ(f1().Panel_question->width(), 641);

    // The close asks.
    f1().SpeedButton_croix_close->click();
    // close() returns false when the window refuses to close; the cross has just hidden the
    // question, and the unsaved reading brings it back.
    EXPECT_FALSE(f1().close());
    EXPECT_TRUE(exits.empty());
    EXPECT_FALSE(f1().Panel_question->isHidden());
    EXPECT_EQ(state().status.question, PanelQuestion::Exit);

    // A folder that can be written: the same exit saves and ends.
    state().WorkingFolder = folder;
    f1().SpeedButton_question->click();
    EXPECT_EQ(exits, std::vector<int>{0});
    EXPECT_EQ(savedFiles().size(), 1);
}

TEST_F(ControlTest, CrossKeepsTheSilverOfTheExitQuestionCancelRestores) {
    f1().Button_exit_->click();
    f1().SpeedButton_croix_close->click();
    EXPECT_TRUE(f1().Panel_question->isHidden());
    EXPECT_EQ(ui::Background(f1().Panel_question), Rgb(192, 192, 192));
    f1().Button_exit_->click();
    f1().SpeedButton_annuler->click();
    EXPECT_EQ(ui::Background(f1().Panel_question), Rgb(85, 240, 182));
    EXPECT_TRUE(f1().Label_mess->text().isEmpty());
    EXPECT_EQ(f1().Panel_question->width(), 641);
}

TEST_F(ControlTest, PanelWidths) {
    // The second argument is the least width. 60 characters give 780, which is 13 for each, while
    // 13 times 40 is 520 and stays under 641.
    EXPECT_EQ(MessagePanelWidth(QString(60, QLatin1Char('x')), 641), 780);
    EXPECT_EQ(MessagePanelWidth(QString(40, QLatin1Char('x')) + u8("\nshort"), 641), 641);
    EXPECT_EQ(MessagePanelWidth(QString(), 641), 641);
}

TEST_F(ControlTest, CursorModes) {
    // Usual: never moves.
    onPass = [&](int p) {
        if (p == 2) post(f1().Button_go);
        if (p == 4) post(f1().Button_stop);
    };
    f1().Button_START->click();
    EXPECT_TRUE(moves.empty());

    // Jump: onto the tracing button at the prompt, then 20 pixels below "Stop + save".
    f2().RadioGroup_souris->SetItemIndex(static_cast<int>(MouseMode::Jump));
    // The pass count must restart: it has already reached 4 in the first run, so neither click
    // would be posted and the second run would last until the cap.
    passes = 0;
    moves.clear();
    QPoint atPrompt;
    onPass = [&](int p) {
        if (p == 2) {
            atPrompt = cursor;
            post(f1().Button_go);
        }
        if (p == 4) post(f1().Button_stop);
    };
    f1().Button_START->click();
    const QPoint panel = f1().Panel_question->pos();
    EXPECT_EQ(atPrompt, f1().mapToGlobal(panel + QPoint(f1().Button_go->x() + f1().Button_go->width() / 2, 90)));
    const QWidget* stop = f1().Button_stop;
    EXPECT_EQ(moves.back(), f1().mapToGlobal(stop->pos() + QPoint(stop->width() / 2, stop->height() / 2 + 20)));
}

TEST_F(ControlTest, GuidedCursorGlidesOnePixelPerMillisecond) {
    f2().RadioGroup_souris->SetItemIndex(static_cast<int>(MouseMode::Guided));
    cursor = QPoint(100, 100);
    // The longer axis sets the number of steps: 300 across and 60 down make 300 moves of one pixel
    // in x and 0.2 in y. Move 150 is at (250, 130), and the last, number 299, is at y 159.8,
    // rounded to 160.
    GuideCursor(windows(), 400, 160);
    EXPECT_EQ(moves.size(), 300u);
    EXPECT_EQ(glideSteps, 300);
    EXPECT_EQ(moves.front(), QPoint(100, 100));
    EXPECT_EQ(moves.back(), QPoint(399, 160)); // one step short of the target
    EXPECT_EQ(moves[150], QPoint(250, 130));
    moves.clear();
    cursor = QPoint(10, 50);
    GuideCursor(windows(), 13, 10); // steeper than 45 degrees: steps along y
    EXPECT_EQ(moves.size(), 40u);
    EXPECT_EQ(moves.front().y(), 50);
    EXPECT_EQ(moves.back().y(), 11);
    moves.clear();
    GuideCursor(windows(), cursor.x(), cursor.y());
    EXPECT_TRUE(moves.empty());
}

TEST_F(ControlTest, AutoSaveTimerSavesIntoTheSubFolderAndClearsItsFlagOnFailure) {
    session().AppendMeasurementLine(u8("h"));
    session().AppendMeasurementLine(u8("1"));
    Timer1Timer(windows());
    EXPECT_FALSE(state().AutoSaveInProgress);
    EXPECT_EQ(QDir(folder + u8("sauvegarde_auto")).entryList(QDir::Files).size(), 1);

    state().WorkingFolder = home.path() + u8("/no/such/");
    session().AppendMeasurementLine(u8("2"));
    // The handler lets the error through but still lowers the flag, which would otherwise read as
    // a save still under way.
    EXPECT_THROW(Timer1Timer(windows()), FileError);
    EXPECT_FALSE(state().AutoSaveInProgress);
}

TEST_F(ControlTest, StartArmsTheAutoSaveTimerOnlyWhenChosen) {
    f2().CheckBox_sauve_auto->setChecked(true);
    bool armed = false;
    onPass = [&](int p) {
        if (p == 2) armed = f1().Timer1->isActive();
        if (p == 3) post(f1().Button_stop);
    };
    f1().Button_START->click();
    EXPECT_TRUE(armed);
    EXPECT_FALSE(f1().Timer1->isActive());
    // A text that is not a whole number raises the error before the interval is touched: it stays
    // at 300000 ms, the 5 minutes set earlier.
    f2().Edit_sos_mn->setText(u8("5 min"));
    try {
        ApplyAutoSaveInterval(windows());
        FAIL() << "no error";
    } catch (const NumberConversionError& e) {
        EXPECT_EQ(e.message(), u8("'5 min' n'est pas une valeur entière correcte"));
    }
    EXPECT_EQ(f1().Timer1->interval(), 300000);
}

// The same button starts the test and, when posted at pass 3, stops it; the bound of 2 readings
// leaves room for the pass in which the stop is handled.
TEST_F(ControlTest, TestComRunsAndStopsWithoutTheBaselinePrompt) {
    onPass = [&](int p) {
        if (p == 3) post(f1().Button_test_com);
    };
    f1().Button_test_com->click();
    EXPECT_EQ(f1().Button_test_com->text(), u8("test COM"));
    EXPECT_TRUE(f1().Panel_question->isHidden());
    EXPECT_TRUE(f1().Label18->isHidden());
    EXPECT_TRUE(state().acquisition.StopRequested);
    EXPECT_GE(state().store.SampleCount, 2);
}

} // namespace
