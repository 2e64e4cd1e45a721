// The journal through the real windows: kept while a test runs, gone after a normal end,
// offered back after a test cut short, a killed process included.
#include "config/config_lock.h"
#include "config/config_paths.h"
#include "demo_fixture.h"
#include "file_size_limit.h"
#include "output/journal.h"
#include "output/measurement_file.h"
#include "ui/run_commands.h"
#include "util/timing.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QProcess>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quovalis;

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

class JournalE2E : public DemoProgramTest {
  protected:
    // A demo test in fast mode, one reading a pass and a second apart; `atPass` may act.
    void runDemo(int passes, const std::function<void(int)>& atPass = {}) {
        int pass = 0;
        platform.SetSleep([&, passes](int ms) {
            if (ms != 10) return;
            ++pass;
            now = now.addSecs(1);
            if (pass == 20)
                QMetaObject::invokeMethod(f1().Button_go, "click", Qt::QueuedConnection);
            if (atPass) atPass(pass);
            if (pass >= passes) state().acquisition.StopRequested = true;
        });
        f1().Button_START->click();
    }
    QStringList files() const { return QDir(folder).entryList(QDir::Files); }
    // The next start: a new program on the same configuration folder.
    void restart() {
        program.reset();
        dialogs.messages.clear();
        dialogs.questions.clear();
        program = std::make_unique<Program>(&dialogs);
        useFolder(folder);
    }
};

TEST_F(JournalE2E, KeptWhileTheTestRunsAndRemovedByStopAndSave) {
    QByteArray midway;
    QStringList linesMidway;
    runDemo(150, [&](int pass) {
        if (pass == 100) {
            session().RunJournal().FlushNow();
            midway = ReadBytes(JournalFilePath());
            linesMidway = state().MeasurementLines;
        }
        if (pass == 120) QMetaObject::invokeMethod(f1().Button_stop, "click", Qt::QueuedConnection);
    });
    // Midway: the first line, then every line stored so far, the mark where it was set.
    ASSERT_FALSE(midway.isEmpty());
    QStringList journaled = QString::fromLatin1(midway).split(u8("\r\n"));
    journaled.removeLast();
    ASSERT_GE(journaled.size(), 3);
    EXPECT_TRUE(journaled[0].startsWith(u8("#Quovalis journal 1\t2026-12-15 10:00:0")))
        << journaled[0].toStdString();
    EXPECT_TRUE(journaled[0].endsWith(u8("\tDEMO\tdemo\t1"))) << journaled[0].toStdString();
    const qsizetype mark =
        journaled.indexOf(QRegularExpression(u8("#mark\t\\d+\t\\d\\d:\\d\\d:\\d\\d")));
    ASSERT_GT(mark, 1);
    journaled.removeAt(mark);
    journaled.removeFirst();
    EXPECT_EQ(journaled, linesMidway);
    // A normal end: the save holds every reading, the journal has served.
    EXPECT_EQ(files().size(), 1u);
    EXPECT_FALSE(QFile::exists(JournalFilePath()));
    EXPECT_FALSE(session().RunJournal().Active());
}

TEST_F(JournalE2E, ATestCutShortIsOfferedBackAndSavedAsTheStopWouldHave) {
    runDemo(121); // the pass that stops stores nothing
    ASSERT_TRUE(files().isEmpty());
    const QStringList lines = state().MeasurementLines;
    ASSERT_EQ(lines.size(), 121);
    restart(); // the old program writes what it holds as it goes

    now = QDateTime(QDate(2026, 12, 16), QTime(7, 30, 0));
    dialogs.answers = {true};
    session().OfferJournalRecovery();
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(dialogs.questions[0],
              u8("Le dernier essai (commencé le 15/12/2026 à 10:00, DEMO) a été interrompu : 120 "
                 "mesures sont dans le journal de secours.\nLes enregistrer dans un fichier de "
                 "mesures ?"));
    ASSERT_EQ(files().size(), 1u);
    EXPECT_TRUE(files()[0].startsWith(u8("2026-12-16 07H30'00 demo 120_enreg_")))
        << files()[0].toStdString();
    EXPECT_EQ(ReadBytes(folder + files()[0]), MeasurementFileBytes(lines));
    EXPECT_EQ(dialogs.messages,
              QStringList{u8("120 mesures récupérées dans\n") + folder + files()[0]});
    EXPECT_FALSE(QFile::exists(JournalFilePath()));

    restart(); // nothing left to offer
    session().OfferJournalRecovery();
    EXPECT_TRUE(dialogs.questions.isEmpty());
}

TEST_F(JournalE2E, NoKeepsTheJournalAsideWithItsDate) {
    runDemo(40);
    restart();
    dialogs.answers = {false};
    session().OfferJournalRecovery();
    EXPECT_TRUE(files().isEmpty());
    EXPECT_FALSE(QFile::exists(JournalFilePath()));
    const QString aside = home.path() + u8("/Quovalis 2026-12-15 10H00'01.journal");
    EXPECT_TRUE(QFile::exists(aside));
    EXPECT_EQ(dialogs.messages, QStringList{u8("Le journal de secours est gardé sous ") + aside});
    restart();
    session().OfferJournalRecovery(); // a journal kept aside is not asked about again
    EXPECT_TRUE(dialogs.questions.isEmpty());
}

TEST_F(JournalE2E, ANewTestNeverWritesOverAJournalLeftBehind) {
    // Left by a test cut short and not saved at the start (the save failed, say).
    QFile f(JournalFilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#Quovalis journal 1\t2026-12-14 09:00:00\tDEMO\tdemo\t0\r\nh\r\nr1\r\n");
    f.close();
    runDemo(10);
    const QStringList aside = QDir(home.path()).entryList({u8("Quovalis *.journal")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(ReadBytes(home.path() + u8("/") + aside[0]),
              QByteArray("#Quovalis journal 1\t2026-12-14 09:00:00\tDEMO\tdemo\t0\r\nh\r\nr1\r\n"));
    session().RunJournal().FlushNow();
    EXPECT_TRUE(ReadBytes(JournalFilePath()).startsWith("#Quovalis journal 1\t2026-12-15"));
}

TEST_F(JournalE2E, DamagedJournalsAreCutOrRefusedAtStart) {
    QFile::remove(JournalFilePath());
    const QByteArray first = "#Quovalis journal 1\t2026-12-15 10:00:00\tDEMO\tdemo\t0\r\n";
    const QByteArray header = "demo-heure-DEMO\tn\theure\theure-tra\xE7"
                              "age\tconductivit\xE9[\xB5S/cm]\ttemp\xE9rature\r\n";
    const QByteArray r1 = "01.06.2024 00:00:01\t1\t10:00:01\t\t 600,000\t22,9\r\n";
    const QByteArray r2 = "01.06.2024 00:00:02\t2\t10:00:02\t\t 612,000\t22,9\r\n";
    // The power went while the third line was written.
    QFile f(JournalFilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(first + header + r1 + r2 + "01.06.2024 00:00:03\t3\t10:0");
    f.close();
    dialogs.answers = {true};
    session().OfferJournalRecovery();
    ASSERT_EQ(files().size(), 1u);
    EXPECT_EQ(files()[0], u8("demo 2_enreg_12µS.txt"));
    EXPECT_EQ(ReadBytes(folder + files()[0]), header + r1 + r2);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].endsWith(u8("\n(la dernière ligne, coupée, a été écartée)")));

    // Another version's journal, and an empty one: refused, said, kept aside.
    for (const QByteArray& bytes : {QByteArray("#Quovalis journal 7\tx\r\n"), QByteArray()}) {
        dialogs.messages.clear();
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        session().OfferJournalRecovery();
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(
            dialogs.messages[0].startsWith(u8("Le journal de secours n'a pas pu être relu (")))
            << dialogs.messages[0].toStdString();
        EXPECT_FALSE(QFile::exists(JournalFilePath()));
    }
    EXPECT_EQ(files().size(), 1u);

    // Lines that are no readings (an editor's slip, another program's text) are left out, and
    // said with their line numbers.
    dialogs.messages.clear();
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(first + header + r1 + "bonjour\r\n" + r2 + "a\tb\tc\td\te\r\n");
    f.close();
    dialogs.answers = {true};
    session().OfferJournalRecovery();
    ASSERT_EQ(files().size(), 2u);
    const QString recovered = files().filter(u8(" (2)")).value(0);
    EXPECT_EQ(ReadBytes(folder + recovered), header + r1 + r2);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith(u8("2 mesures récupérées dans\n")));
    EXPECT_TRUE(dialogs.messages[0].endsWith(
        u8("\n2 ligne(s) du journal qui ne sont pas des mesures ont "
           "été écartées :\n  ligne 4 : bonjour\n  ligne 6 : a b c d e")))
        << dialogs.messages[0].toStdString();
}

TEST_F(JournalE2E, AFullDiskStopsTheJournalNotTheTest) {
    {
        FileSizeLimit limit(2000);
        ASSERT_TRUE(limit.active());
        runDemo(61, [&](int pass) {
            if (pass % 10 == 0) session().RunJournal().FlushNow();
        });
    }
    EXPECT_EQ(state().store.SampleCount, 60);
    const QStringList log = statusLines();
    EXPECT_EQ(log.filter(u8("écriture impossible")).size(), 1) << log.join(u8("\n")).toStdString();
    // The save reports as always once the disk has room again.
    f1().Button_stop->click();
    if (f1().Panel_question->isVisible()) f1().SpeedButton_question->click();
    EXPECT_EQ(files().size(), 1u);
    EXPECT_FALSE(QFile::exists(JournalFilePath()));
}

// A Stop + save that failed (the working folder gone) leaves the readings unsaved: the next
// run asks first, in the message panel, and either keeps them in the journal set aside or
// saves them; the run begins once answered.
TEST_F(JournalE2E, AFailedSaveIsNeverWipedByTheNextRun) {
    const auto breakFolder = [&] {
        ASSERT_TRUE(QDir(home.path()).rename(u8("terrain"), u8("ailleurs")));
        QFile blocker(home.path() + u8("/terrain"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder was
    };
    const auto mendFolder = [&] {
        ASSERT_TRUE(QFile::remove(home.path() + u8("/terrain")));
        ASSERT_TRUE(QDir(home.path()).rename(u8("ailleurs"), u8("terrain")));
    };
    const auto failedTest = [&] {
        runDemo(40);
        breakFolder();
        f1().Button_stop->click();
        if (f1().Panel_question->isVisible()) f1().SpeedButton_question->click();
        ASSERT_EQ(state().MeasurementLines.size(), 40);
        ASSERT_EQ(state().LastSavedCount, 0);
    };
    const QString question =
        u8("\n39 mesures de l'essai précédent ne sont pas enregistrées : les "
           "enregistrer avant de continuer ?\n(sans enregistrer : elles restent "
           "dans le journal de secours, mis de côté)");
    const auto asked = [&] {
        EXPECT_TRUE(dialogs.questions.isEmpty()) << dialogs.questions.join(u8("|")).toStdString();
        EXPECT_FALSE(f1().Panel_question->isHidden());
        EXPECT_EQ(f1().Label_mess->text(), question);
        EXPECT_EQ(f1().SpeedButton_question->text(), u8("enregistrer"));
        EXPECT_EQ(f1().SpeedButton_annuler->text(), u8("sans enregistrer"));
        EXPECT_EQ(state().status.run, RunState::Idle); // nothing begins before the answer
    };

    // No: test COM goes on, the readings are in the journal set aside, whole.
    failedTest();
    const QStringList first = state().MeasurementLines;
    dialogs.questions.clear();
    dialogs.messages.clear();
    int pass = 0;
    platform.SetSleep([&](int ms) {
        if (ms == 10 && ++pass >= 3) state().acquisition.StopRequested = true;
    });
    f1().Button_test_com->click();
    asked();
    f1().SpeedButton_annuler->click();
    EXPECT_GE(pass, 3); // test COM ran
    EXPECT_EQ(f1().SpeedButton_annuler->text(), u8("annuler"));
    const QStringList aside = QDir(home.path()).entryList({u8("Quovalis *.journal")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    // Said in the panel once test COM has begun (no box: a test in progress may be what was
    // asked about), and it stays there.
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u8("|")).toStdString();
    EXPECT_FALSE(f1().Panel_question->isHidden());
    EXPECT_EQ(f1().Label_mess->text(), u8("Les 39 mesures non enregistrées sont gardées\ndans « ") +
                                           aside[0] + u8(" »\n(dossier des réglages)."));
    EXPECT_EQ(f1().Panel_question->width(), 641);
    f1().SpeedButton_croix_close->click();
    EXPECT_TRUE(f1().Panel_question->isHidden()); // as test COM had it
    EXPECT_EQ(state().status.question, PanelQuestion::None);
    EXPECT_EQ(ReadJournal(ReadBytes(home.path() + u8("/") + aside[0])).lines, first);
    f1().Button_test_com->click(); // off
    mendFolder();

    // Yes, with the folder back: they are saved first, then test COM begins. (After the failed
    // save Start stays disabled and test COM is the way to a new run.)
    restart();
    failedTest();
    const QStringList second = state().MeasurementLines;
    EXPECT_FALSE(f1().Button_START->isEnabled());
    mendFolder();
    dialogs.questions.clear();
    pass = 0;
    platform.SetSleep([&](int ms) {
        if (ms == 10 && ++pass >= 3) state().acquisition.StopRequested = true;
    });
    f1().Button_test_com->click();
    asked();
    f1().SpeedButton_question->click();
    EXPECT_GE(pass, 3);
    const QStringList inFolder = files();
    ASSERT_EQ(inFolder.size(), 1u) << inFolder.join(u8(", ")).toStdString();
    EXPECT_EQ(ReadBytes(folder + inFolder[0]), MeasurementFileBytes(second));
    EXPECT_NE(state().MeasurementLines, second); // test COM's own now
}

// A link check's readings are no test's: after a saved test, test COM, stop COM and Start ask
// nothing; a test stopped unsaved is asked about, and the cross leaves it in memory.
TEST_F(JournalE2E, OnlyATestsUnsavedReadingsAreAskedAbout) {
    runDemo(30);
    f1().Button_stop->click();
    if (f1().Panel_question->isVisible()) f1().SpeedButton_question->click();
    ASSERT_EQ(files().size(), 1u);
    int pass = 0;
    platform.SetSleep([&](int ms) {
        if (ms == 10 && ++pass >= 5) state().acquisition.StopRequested = true;
    });
    f1().Button_test_com->click();
    ASSERT_GE(pass, 5);
    f1().Button_test_com->click(); // stop COM, its readings unsaved
    EXPECT_GT(state().MeasurementLines.size(), 1);
    // Nor are they kept in a journal, to be offered as a test cut short at the next start.
    EXPECT_FALSE(QFile::exists(JournalFilePath()));
    runDemo(25);
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_NE(f1().SpeedButton_question->text(), u8("enregistrer"));
    EXPECT_EQ(state().store.SampleCount, 24);

    // This test stopped without its save: Start asks, and the cross answers nothing.
    session().StopRun();
    Button_STARTClick(windows());
    EXPECT_EQ(f1().SpeedButton_question->text(), u8("enregistrer"));
    f1().SpeedButton_croix_close->click();
    EXPECT_TRUE(f1().Panel_question->isHidden());
    EXPECT_EQ(state().status.run, RunState::Idle);
    EXPECT_EQ(state().store.SampleCount, 24);
    EXPECT_EQ(files().size(), 1u);
}

// "enregistrer" asked before a new run, with nothing to name a file by (a real meter, no
// measurement name, no date in the name): no file can be written, so the readings stay in
// memory and in the journal, the run does not begin, and the message says why.
TEST_F(JournalE2E, ASaveThatWritesNothingKeepsTheReadings) {
    runDemo(30);
    session().StopRun();
    const QStringList readings = state().MeasurementLines;
    ASSERT_GT(readings.size(), 20);
    state().options.demo = false;
    state().options.measurementName.clear();
    state().options.dateInName = false;
    dialogs.messages.clear();
    Button_STARTClick(windows());
    ASSERT_EQ(f1().SpeedButton_question->text(), u8("enregistrer"));
    f1().SpeedButton_question->click();
    // Said in the panel, whose question stands.
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u8("|")).toStdString();
    EXPECT_EQ(f1().Label_mess->text(),
              u8("Aucun fichier écrit : ni nom de mesure ni date et heure\ndans le nom des "
                 "fichiers. Les mesures restent en mémoire."));
    EXPECT_EQ(f1().SpeedButton_question->text(), u8("enregistrer"));
    EXPECT_FALSE(f1().Panel_question->isHidden());
    EXPECT_EQ(state().status.run, RunState::Idle);
    EXPECT_EQ(state().MeasurementLines, readings);
    EXPECT_TRUE(files().empty());
    EXPECT_TRUE(QFile::exists(JournalFilePath()));
    // Asked again at the next run: nothing was lost on the way.
    Button_STARTClick(windows());
    EXPECT_EQ(f1().SpeedButton_question->text(), u8("enregistrer"));
    f1().SpeedButton_croix_close->click();
}

// Same names never replace each other: three tests of as many readings without the date in the
// name, and a recovered journal of that size, give four files.
TEST_F(JournalE2E, ATestNeverReplacesAnotherOfTheSameName) {
    f1().CheckBox_date_heure->setChecked(false);
    QStringList saved;
    for (int i = 0; i < 3; ++i) {
        runDemo(10);
        f1().Button_stop->click();
        if (f1().Panel_question->isVisible()) f1().SpeedButton_question->click();
        saved << state().MeasurementLines.join(u8("\n"));
    }
    runDemo(10);
    restart();
    dialogs.answers = {true};
    session().OfferJournalRecovery();
    const QString name = u8("demo 9_enreg_0µS");
    EXPECT_EQ(files(), (QStringList{name + u8(" (2).txt"), name + u8(" (3).txt"),
                                    name + u8(" (4).txt"), name + u8(".txt")}));
    EXPECT_EQ(ReadBytes(folder + name + u8(".txt")),
              MeasurementFileBytes(saved[0].split(u8("\n"))));
    EXPECT_EQ(ReadBytes(folder + name + u8(" (3).txt")),
              MeasurementFileBytes(saved[2].split(u8("\n"))));
    EXPECT_TRUE(dialogs.messages.value(0).endsWith(folder + name + u8(" (4).txt")))
        << dialogs.messages.value(0).toStdString();
}

// A configuration folder that cannot be written to (a read-only mount, a folder of another
// user): the recovered journal cannot be removed, and the operator is told so.
TEST_F(JournalE2E, AJournalThatCannotBeRemovedIsSaid) {
    runDemo(20);
    session().RunJournal().FlushNow();
    const QByteArray journal = ReadBytes(JournalFilePath());
    restart();
    // The same folder read-only: a tmpfs mounted over it when run as root, else its rights.
    QTemporaryDir ro;
    const QByteArray roPath = QFile::encodeName(ro.path());
    bool mounted = false;
    if (::geteuid() == 0) {
        if (::mount("tmpfs", roPath.constData(), "tmpfs", 0, "size=1m") != 0)
            GTEST_SKIP() << "no read-only folder can be made here: " << std::strerror(errno);
        mounted = true;
        QFile copy(ro.path() + u8("/Quovalis.journal"));
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write(journal);
        copy.close();
        ASSERT_EQ(::mount(nullptr, roPath.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr),
                  0);
    } else {
        QFile copy(ro.path() + u8("/Quovalis.journal"));
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write(journal);
        copy.close();
        ASSERT_EQ(::chmod(roPath.constData(), 0555), 0);
    }
    qputenv("QUOVALIS_HOME", roPath);
    dialogs.answers = {true};
    session().OfferJournalRecovery();
    qputenv("QUOVALIS_HOME", QFile::encodeName(home.path()));
    const bool stillThere = QFile::exists(ro.path() + u8("/Quovalis.journal"));
    if (mounted)
        ::umount(roPath.constData());
    else
        ::chmod(roPath.constData(), 0755);
    EXPECT_TRUE(stillThere);
    EXPECT_EQ(files().size(), 1u);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith(u8("19 mesures récupérées dans\n")));
    EXPECT_TRUE(dialogs.messages[0].contains(u8("\nLe journal de secours ") + ro.path() +
                                             u8("/Quovalis.journal n'a pas pu être supprimé (")))
        << dialogs.messages[0].toStdString();
}

// What stands at the journal's place may be no journal: a link leading nowhere, a FIFO.
// Neither is written through nor waited on.
TEST_F(JournalE2E, OnlyAFileOfItsOwnIsAJournal) {
    const QString outside = home.path() + u8("/ailleurs.journal");
    ASSERT_TRUE(QFile::link(outside, JournalFilePath()));
    session().OfferJournalRecovery();
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_FALSE(QFileInfo(JournalFilePath()).isSymLink());
    // Made while the program runs: set aside, and the test's journal is a file of its own.
    ASSERT_TRUE(QFile::link(outside, JournalFilePath()));
    runDemo(10);
    session().RunJournal().FlushNow();
    EXPECT_FALSE(QFileInfo::exists(outside));
    EXPECT_FALSE(QFileInfo(JournalFilePath()).isSymLink());
    EXPECT_TRUE(ReadBytes(JournalFilePath()).startsWith("#Quovalis journal 1"));
    session().RunJournal().End();

    ASSERT_EQ(::mkfifo(QFile::encodeName(JournalFilePath()).constData(), 0600), 0);
    dialogs.messages.clear();
    session().OfferJournalRecovery();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(
        dialogs.messages[0].contains(u8("ce n'est pas un fichier ordinaire\nIl est gardé sous ")))
        << dialogs.messages[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(JournalFilePath()));
}

// The program killed outright in the middle of a test: the next start offers every reading
// that reached the disk, byte for byte as the stop's save would have written it.
TEST_F(JournalE2E, AKilledProgramLosesAtMostTheLastRound) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u8("QUOVALIS_HOME"), home.path());
    env.insert(u8("QT_QPA_PLATFORM"), u8("offscreen"));
    child.setProcessEnvironment(env);
    child.start(u8(QUOVALIS_JOURNAL_CHILD), {folder});
    ASSERT_TRUE(child.waitForStarted(10000));
    QStringList printed;
    std::vector<long long> printedAt; // when the child had stored each line
    int onDisk = 0;
    QByteArray pending;
    const auto take = [&](const QByteArray& bytes) {
        pending += bytes;
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray l = pending.left(end);
            pending.remove(0, end + 1);
            if (l.startsWith("L ")) printed << QString::fromUtf8(l.mid(2));
            if (l.startsWith("F ")) onDisk = l.mid(2).toInt();
            if (l.startsWith("T "))
                printedAt.resize(static_cast<std::size_t>(printed.size()), l.mid(2).toLongLong());
        }
    };
    QElapsedTimer t;
    t.start();
    while (printed.size() < 400 && t.elapsed() < 120000 && child.state() == QProcess::Running)
        if (child.waitForReadyRead(1000)) take(child.readAllStandardOutput());
    ASSERT_GE(printed.size(), 400) << child.readAllStandardError().toStdString();
    // Meanwhile a second program on the same folder is turned away and told by whom: it would
    // take the live journal for one left behind.
    {
        const ConfigFolderLock second = LockConfigFolder();
        EXPECT_FALSE(second.lock);
        EXPECT_TRUE(second.refusal.startsWith(u8("Quovalis est déjà ouvert avec le dossier de "
                                                 "configuration <") +
                                              home.path()))
            << second.refusal.toStdString();
        EXPECT_TRUE(second.refusal.contains(u8("(processus %1)").arg(child.processId())))
            << second.refusal.toStdString();
    }
    const long long killedAt = MonotonicMs();
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    take(child.readAllStandardOutput());

    // The dead program's lock is taken over at once, however recent.
    const ConfigFolderLock next = LockConfigFolder();
    ASSERT_TRUE(next.lock) << next.refusal.toStdString() << next.warning.toStdString();
    dialogs.answers = {true};
    session().OfferJournalRecovery();
    ASSERT_EQ(files().size(), 1u) << dialogs.messages.join(u8("\n")).toStdString();
    QStringList recovered = QString::fromLatin1(ReadBytes(folder + files()[0])).split(u8("\r\n"));
    recovered.removeLast();
    // At least what was on the disk at the last report (its first line and the mark are not
    // measurement lines); at most one reading the child had not yet reported.
    EXPECT_GE(recovered.size(), onDisk - 2);
    ASSERT_LE(recovered.size(), printed.size() + 1);
    const qsizetype common = std::min(recovered.size(), printed.size());
    EXPECT_EQ(MeasurementFileBytes(recovered.mid(0, common)),
              MeasurementFileBytes(printed.mid(0, common)));
    // What was lost had been stored within the last two seconds.
    const auto firstLost = static_cast<std::size_t>(recovered.size());
    if (firstLost < printedAt.size()) {
        EXPECT_GE(printedAt[firstLost], killedAt - 2000);
    }
    std::printf("killed after %lld readings; %lld recovered, %d journal lines on the disk at the "
                "last report\n",
                static_cast<long long>(printed.size() - 1),
                static_cast<long long>(recovered.size() - 1), onDisk);
}

} // namespace
