// A whole demo tracer test through the real handlers, checked against the saved file.
#include "acquisition/demo_source.h"
#include "demo_fixture.h"
#include "fixture_path.h"
#include "util/launcher.h"
#include "util/numformat.h"

#include <QDir>
#include <QMetaObject>
#include <QTest>

using namespace quovalis;

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

class DemoTestE2E : public DemoProgramTest {};

TEST_F(DemoTestE2E, StartMarkStopAndTheSavedFile) {
    constexpr int kBaselinePasses = 20;
    constexpr int kStopPass = 220;
    ASSERT_TRUE(f2().CheckBox_demo_rapide->isChecked());
    ASSERT_TRUE(state().options.demo);
    int passes = 0;
    // One demo reading per pass in fast mode; the clock moves one second per reading.
    platform.SetSleep([&](int ms) {
        if (ms != 10) return;
        ++passes;
        now = now.addSecs(1);
        if (passes == kBaselinePasses) QMetaObject::invokeMethod(f1().Button_go, "click", Qt::QueuedConnection);
        if (passes == kStopPass) QMetaObject::invokeMethod(f1().Button_stop, "click", Qt::QueuedConnection);
        if (passes > kStopPass + 5) state().acquisition.StopRequested = true; // the stop must have ended it
    });
    f1().Button_START->click();
    ASSERT_LE(passes, kStopPass + 1);

    const QStringList files = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QStringList{folder + files[0]});
    const QByteArray bytes = ReadBytes(folder + files[0]);
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    QStringList lines = QString::fromLatin1(bytes).split(u8("\r\n"));
    lines.removeLast();

    const int n = state().store.SampleCount;
    const int mark = state().store.TracingStartIndex;
    EXPECT_TRUE(files[0].endsWith(QStringLiteral(" %1_enreg_%2µS.txt").arg(n).arg(200)));
    ASSERT_EQ(lines.size(), n + 1);
    EXPECT_EQ(lines[0], QString::fromLatin1("Forage1-heure-DEMO\tn\theure\theure-tra\xE7" "age\tconductivit\xE9[\xB5S/cm]\ttemp\xE9rature"));

    long double area = 0;
    for (int i = 1; i <= n; ++i) {
        const QStringList f = lines[i].split(QLatin1Char('\t'));
        ASSERT_EQ(f.size(), 6) << i;
        EXPECT_EQ(f[0], u8("01.06.2024 ") + TimeText(i * OneSecond)) << i;
        EXPECT_EQ(f[1], QString::number(i));
        EXPECT_EQ(f[5], u8("22,9"));
        // The demo prints whole µS/cm; the file carries three decimals.
        const double printed = i <= mark ? 600 : std::round(DemoValue(i - mark, true));
        EXPECT_EQ(f[4], FormatFixed(printed, 8, 3)) << i;
        if (i <= mark) {
            EXPECT_TRUE(f[3].isEmpty()) << i; // before the mark, but the marked reading itself
        } else {
            EXPECT_EQ(f[3], TimeText((i - mark) * OneSecond)) << i;
            area += (static_cast<long double>(printed) - 600) * 1 * 1.02L;
        }
    }
    EXPECT_EQ(mark, kBaselinePasses); // clicked during pass 20, handled before the reading of pass 21
    EXPECT_NEAR(static_cast<double>(state().tracer.Area), static_cast<double>(area), 1e-6);
    EXPECT_DOUBLE_EQ(static_cast<double>(state().tracer.Baseline), 600);
    EXPECT_TRUE(f1().Label_zero->text().endsWith(FormatFixed(static_cast<double>(area), 8, 1) + u8(" ")));
}

// Closing the parameters window applies the instrument again: the name stays "DEMO" while
// "démo" is ticked, and with readings in memory the axis boxes and the graph agree with the
// readings instead of falling back to the table's limits.
TEST_F(DemoTestE2E, ClosingTheParametersKeepsWhatTheMainWindowShows) {
    int passes = 0;
    platform.SetSleep([&](int ms) {
        if (ms != 10) return;
        ++passes;
        now = now.addSecs(1);
        if (passes == 20) QMetaObject::invokeMethod(f1().Button_go, "click", Qt::QueuedConnection);
        if (passes == 150) QMetaObject::invokeMethod(f1().Button_stop, "click", Qt::QueuedConnection);
        if (passes > 155) state().acquisition.StopRequested = true;
    });
    f1().Button_START->click();
    const ReadExtremes ex = state().extremes;
    ASSERT_EQ(ex.lowest1, 600);
    ASSERT_GT(ex.highest1, 790);

    f1().Button_parametres->click();
    f2().SpeedButton_question_close->click();
    EXPECT_TRUE(f1().CheckBox_demo->isChecked());
    EXPECT_EQ(f1().Label_multimetre->text(), u8("DEMO"));
    EXPECT_EQ(state().instrumentLabel, u8("DEMO"));
    const AxisRange& axis = state().plot.axis1;
    EXPECT_LE(axis.min, ex.lowest1);
    EXPECT_GE(axis.max, ex.highest1);
    EXPECT_EQ(f1().Edit_max_y1->text(), FloatToStr(axis.max));
    EXPECT_EQ(f1().Edit_min_y1->text(), FloatToStr(axis.min));
}

} // namespace

namespace {

// "test COM" pressed during a test asks about the test in progress as such, in a panel that
// keeps its width; dismissed (its close box or Escape), the test goes on exactly as it was: the
// baseline prompt and its F7 back, or the panel hidden again while tracing.
struct Dismissal {
    const char* name;
    bool escape;  // else the close box
    bool tracing; // asked after the mark
};

void PrintTo(const Dismissal& d, std::ostream* os) { *os << d.name; }

class TestComDuringATest : public DemoProgramTest,
                           public ::testing::WithParamInterface<Dismissal> {};

TEST_P(TestComDuringATest, DismissingTheQuestionLeavesTheTestAsItWas) {
    const Dismissal d = GetParam();
    f1().show(); // the keys press only what the operator sees
    const auto key = [this](Qt::Key k) { QTest::keyRelease(f1().Edit_Prefixe, k); };
    const int askAt = d.tracing ? 15 : 5, markAt = d.tracing ? 10 : 20;
    struct Seen {
        bool visible = false, go = false;
        QString text;
        int panelRight = 0, closeRight = 0, panelWidth = 0;
    };
    Seen before, asked, after;
    const auto look = [this] {
        const QWidget* p = f1().Panel_question;
        return Seen{p->isVisible(), f1().Button_go->isVisible(), f1().Label_mess->text(),
                    p->x() + p->width(), f1().SpeedButton_croix_close->geometry().right(),
                    p->width()};
    };
    int passes = 0;
    platform.SetSleep([&](int ms) {
        if (ms != 10) return;
        ++passes;
        now = now.addSecs(1);
        if (passes == markAt) key(Qt::Key_F7);
        if (passes == askAt) {
            before = look();
            f1().Button_test_com->click();
        }
        if (passes == askAt + 1) asked = look();
        if (passes == askAt + 1) {
            if (d.escape)
                key(Qt::Key_Escape);
            else
                f1().SpeedButton_croix_close->click();
        }
        if (passes == askAt + 2) after = look(); // the click handled, readings came since
        if (passes > 40) state().acquisition.StopRequested = true;
    });
    key(Qt::Key_F6);
    QCoreApplication::processEvents();

    EXPECT_TRUE(asked.visible);
    EXPECT_TRUE(asked.text.startsWith(u8("Essai en cours : "))) << asked.text.toStdString();
    EXPECT_TRUE(asked.text.contains(u8("Croix ou Échap : il continue.")));
    // The panel at its own width, the close box inside it.
    EXPECT_EQ(asked.panelWidth, 641);
    EXPECT_LT(asked.closeRight, asked.panelWidth);
    EXPECT_EQ(after.visible, before.visible);
    EXPECT_EQ(after.text, before.text);
    EXPECT_EQ(after.go, before.go);
    EXPECT_EQ(after.panelRight, before.panelRight);
    EXPECT_EQ(state().status.question, PanelQuestion::None);
    EXPECT_EQ(state().status.pending, PendingRun::None);
    // The test went on and its mark was set by F7: no link check began, nothing was saved.
    EXPECT_EQ(state().store.TracingStartIndex, markAt);
    EXPECT_GE(state().store.SampleCount, 40);
    EXPECT_FALSE(state().status.testComOn);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(home.path()).entryList({u8("Quovalis *.journal")}, QDir::Files).isEmpty());
    state().acquisition.StopRequested = false;
}

INSTANTIATE_TEST_SUITE_P(Dismissals, TestComDuringATest,
                         ::testing::Values(Dismissal{"EscapeDuringTheBaseline", true, false},
                                           Dismissal{"CloseBoxDuringTheBaseline", false, false},
                                           Dismissal{"EscapeWhileTracing", true, true},
                                           Dismissal{"CloseBoxWhileTracing", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// test COM, then Start inside it: the link check's button still reads "stop COM" during the
// test, and a click on it asks before it ends the test's readings. Dismissed, the test goes on as
// it was; answered, the readings stop and stay in memory to be saved.
struct StopComCase {
    const char* name;
    enum { Escape, CloseBox, Confirm } answer;
    bool mass;
};

void PrintTo(const StopComCase& c, std::ostream* os) { *os << c.name; }

class StopComDuringATest : public DemoProgramTest,
                           public ::testing::WithParamInterface<StopComCase> {};

TEST_P(StopComDuringATest, AsksBeforeItEndsTheTestsReadings) {
    const StopComCase c = GetParam();
    if (c.mass) f2().Edit_masse_sel->setText(u8("150"));
    f1().show();
    const auto key = [this](Qt::Key k) { QTest::keyRelease(f1().Edit_Prefixe, k); };
    constexpr int startAt = 3, markAt = 10, askAt = 20, endAt = 40;
    struct Seen {
        bool visible = false, go = false;
        QString text, caption;
        int samples = 0, width = 0, closeRight = 0;
    };
    Seen before, asked, after;
    const auto look = [this] {
        return Seen{f1().Panel_question->isVisible(), f1().Button_go->isVisible(),
                    f1().Label_mess->text(), f1().SpeedButton_question->text(),
                    state().store.SampleCount, f1().Panel_question->width(),
                    f1().SpeedButton_croix_close->geometry().right()};
    };
    int passes = 0;
    platform.SetSleep([&](int ms) {
        if (ms != 10) return;
        ++passes;
        now = now.addSecs(1);
        if (passes == startAt) key(Qt::Key_F6);
        if (passes == markAt) key(Qt::Key_F7);
        if (passes == askAt) {
            before = look();
            ASSERT_EQ(f1().Button_test_com->text(), u8("stop COM"));
            f1().Button_test_com->click();
        }
        if (passes == askAt + 1) {
            asked = look();
            if (c.answer == StopComCase::Escape) key(Qt::Key_Escape);
            if (c.answer == StopComCase::CloseBox) f1().SpeedButton_croix_close->click();
            if (c.answer == StopComCase::Confirm) f1().SpeedButton_question->click();
        }
        if (passes == askAt + 3) after = look();
        if (passes > endAt) state().acquisition.StopRequested = true;
    });
    f1().Button_test_com->click();
    QCoreApplication::processEvents();

    // Asked, and the readings went on while it was.
    EXPECT_TRUE(asked.visible);
    EXPECT_TRUE(asked.text.startsWith(u8("Essai en cours : stop COM arrête ses mesures\n")))
        << asked.text.toStdString();
    EXPECT_TRUE(asked.text.contains(QStringLiteral("(%1 mesures gardées").arg(before.samples)));
    EXPECT_EQ(asked.caption, u8("stop COM"));
    EXPECT_EQ(asked.width, 641); // the close box on screen at 1366
    EXPECT_LT(asked.closeRight, asked.width);
    EXPECT_GT(asked.samples, before.samples);
    EXPECT_GT(state().store.TracingStartIndex, 0);
    EXPECT_NE(state().store.TracingStartIndex, NoTracingMark);
    EXPECT_EQ(state().status.question, PanelQuestion::None);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    if (c.answer == StopComCase::Confirm) {
        // Both loops ended at the answer; the test's readings wait to be saved.
        EXPECT_LE(passes, askAt + 2);
        EXPECT_FALSE(f1().Panel_question->isVisible());
        EXPECT_EQ(f1().Button_test_com->text(), u8("test COM"));
        EXPECT_EQ(session().UnsavedTestReadings(), state().store.SampleCount);
        EXPECT_GE(state().store.SampleCount, askAt - startAt);
    } else {
        EXPECT_EQ(after.visible, before.visible);
        EXPECT_EQ(after.text, before.text);
        EXPECT_EQ(after.go, before.go);
        EXPECT_GT(after.samples, asked.samples);
        EXPECT_GT(passes, endAt);
        EXPECT_EQ(f1().Button_test_com->text(), u8("stop COM"));
        EXPECT_GE(state().store.SampleCount, endAt - startAt);
    }
    state().acquisition.StopRequested = false;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, StopComDuringATest,
    ::testing::Values(StopComCase{"Escape", StopComCase::Escape, false},
                      StopComCase{"EscapeWithAMass", StopComCase::Escape, true},
                      StopComCase{"CloseBox", StopComCase::CloseBox, false},
                      StopComCase{"Confirmed", StopComCase::Confirm, false},
                      StopComCase{"ConfirmedWithAMass", StopComCase::Confirm, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// "exit + save" after a test, with a working folder that cannot be written: the error, then a
// window still usable that says where the readings are; the close asks rather than quitting.
TEST_F(DemoProgramTest, AnExitThatCannotSaveSaysWhereTheReadingsAre) {
    std::vector<int> exits;
    platform.SetExit([&](int code) { exits.push_back(code); });
    int passes = 0;
    platform.SetSleep([&](int ms) {
        if (ms != 10) return;
        now = now.addSecs(1);
        if (++passes > 30) state().acquisition.StopRequested = true;
    });
    f1().Button_START->click();
    ASSERT_EQ(state().store.SampleCount, 30);
    // A file where the folder should be: no folder can be made there, whoever runs the test.
    QFile blocker(home.filePath(u8("cle-usb")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    session().SetWorkingFolder(home.path() + u8("/cle-usb/mesures/"));
    f1().Button_exit_->click();
    f1().SpeedButton_question->click();

    EXPECT_TRUE(exits.empty());
    EXPECT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(f1().Label_mess->text(), u8("Sortie interrompue : rien n'est enregistré.\n"
                                          "Les 30 mesures restent en mémoire et dans le\n"
                                          "journal de secours (Quovalis.journal)."));
    EXPECT_EQ(f1().SpeedButton_question->text(), u8("exit"));
    EXPECT_FALSE(f1().close());
    EXPECT_TRUE(exits.empty());
    EXPECT_EQ(state().status.question, PanelQuestion::Exit);
    EXPECT_TRUE(QFileInfo::exists(home.filePath(u8("Quovalis.journal"))));
}

} // namespace

namespace {

// test COM pressed during a test, answered: no box stops the readings. Set aside, test COM
// begins and its panel says where the test's readings went; a save that cannot be made says why
// in the panel, and the test goes on under it until the question is dismissed.
class TestComAnsweredDuringATest : public DemoProgramTest,
                                   public ::testing::WithParamInterface<bool> {};

TEST_P(TestComAnsweredDuringATest, NoBoxAndTheAnswerIsSaidInThePanel) {
    const bool setAside = GetParam();
    f1().show();
    // The key pulled out during the test: a file where the folder was, none can be made there.
    const auto pullKey = [&] {
        ASSERT_TRUE(QDir(home.path()).rename(u8("terrain"), u8("ailleurs")));
        QFile blocker(home.filePath(u8("terrain")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    };
    int passes = 0, samplesAtRefusal = 0;
    QString refused, told;
    bool refusedQuestionStood = false;
    platform.SetSleep([&](int ms) {
        if (ms != 10) return;
        ++passes;
        now = now.addSecs(1);
        if (passes == 5) QTest::keyRelease(f1().Edit_Prefixe, Qt::Key_F7);
        if (!setAside && passes == 10) pullKey();
        if (passes == 15) f1().Button_test_com->click();
        if (passes == 16) {
            if (setAside)
                f1().SpeedButton_annuler->click(); // "sans enregistrer": test COM runs here
            else
                f1().SpeedButton_question->click();
        }
        if (!setAside && passes == 17) {
            refused = f1().Label_mess->text();
            refusedQuestionStood = f1().SpeedButton_question->text() == u8("enregistrer");
            samplesAtRefusal = state().store.SampleCount;
        }
        if (!setAside && passes == 20) QTest::keyRelease(f1().Edit_Prefixe, Qt::Key_Escape);
        if (setAside && passes == 19) told = f1().Label_mess->text();
        if (passes > 30) state().acquisition.StopRequested = true;
    });
    f1().Button_START->click();
    QCoreApplication::processEvents();

    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u8("|")).toStdString();
    if (setAside) {
        const QStringList aside =
            QDir(home.path()).entryList({u8("Quovalis *.journal")}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(told, u8("Les 15 mesures non enregistrées sont gardées\ndans « ") + aside[0] +
                            u8(" »\n(dossier des réglages)."));
        EXPECT_TRUE(state().status.testComOn);
        return;
    }
    EXPECT_TRUE(refused.startsWith(u8("Impossible de créer <"))) << refused.toStdString();
    EXPECT_TRUE(refused.endsWith(u8("\nLes mesures restent en mémoire.")));
    EXPECT_TRUE(refusedQuestionStood);
    // The test went on: its readings, its mark, no link check.
    EXPECT_GT(state().store.SampleCount, samplesAtRefusal);
    EXPECT_EQ(state().store.TracingStartIndex, 5);
    EXPECT_FALSE(state().status.testComOn);
    EXPECT_EQ(state().status.question, PanelQuestion::None);
    EXPECT_TRUE(f1().Panel_question->isHidden()); // as the tracing left it
}

INSTANTIATE_TEST_SUITE_P(Answers, TestComAnsweredDuringATest, ::testing::Bool(),
                         [](const auto& info) {
                             return std::string(info.param ? "SetAside" : "SaveRefused");
                         });

} // namespace

namespace {

// A first start on a computer whose decimal sign is not the file's: the first activation's
// questions come with the first frame, one at a time, before any click; the first click on
// Start then starts the test (the folder panel it opened validated), and "relire…" closes the
// panel before its own strip opens.
class FirstStart : public DemoProgramTest {
  protected:
    // A window manager that activates the window only when it is clicked: no activation here.
    struct NoActivation : QObject {
        bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::WindowActivate; }
    } noActivation;
    void SetUp() override {
        DemoProgramTest::SetUp();
        QCoreApplication::instance()->installEventFilter(&noActivation);
    }
    void TearDown() override {
        QCoreApplication::instance()->removeEventFilter(&noActivation);
        DemoProgramTest::TearDown();
    }
    DecimalSignScope point{QLatin1Char('.')}; // the saved parameters say "virgule"
};

TEST_F(FirstStart, TheQuestionsComeWithTheFirstFrameNotWithTheFirstClick) {
    f1().show();
    QTest::qWait(50); // the first frame and what follows it, no click yet
    EXPECT_FALSE(f1().FirstActivation);
    EXPECT_EQ(dialogs.questions.size(), 1); // the decimal sign, once
    ASSERT_FALSE(f1().Panel_dir->isHidden());

    int passes = 0;
    bool promptShown = false, panelGone = false;
    platform.SetSleep([&](int ms) {
        if (ms != 10) return;
        now = now.addSecs(1);
        if (++passes == 3) {
            promptShown = !f1().Panel_question->isHidden() && !f1().Button_go->isHidden();
            panelGone = f1().Panel_dir->isHidden();
        }
        if (passes > 5) state().acquisition.StopRequested = true;
    });
    f1().Button_START->click();
    EXPECT_EQ(state().store.SampleCount, 5); // the first click started the test
    EXPECT_TRUE(promptShown);
    EXPECT_TRUE(panelGone);
    EXPECT_EQ(dialogs.questions.size(), 1);
}

TEST_F(FirstStart, ReviewClosesTheFolderPanelFirst) {
    f1().show();
    QTest::qWait(50);
    ASSERT_FALSE(f1().Panel_dir->isHidden());
    QString chosenIn;
    platform.SetChooseFile([&](const QString& folder) {
        chosenIn = folder;
        return QString(); // cancelled
    });
    f1().Button_relire->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(f1().Panel_dir->isHidden());
    EXPECT_EQ(chosenIn, state().WorkingFolder);
}

} // namespace
