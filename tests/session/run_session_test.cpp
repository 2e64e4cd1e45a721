#include "config/config_paths.h"
#include "output/journal.h"
#include "session_fixture.h"
#include "util/errors.h"

#include <QSignalSpy>

using namespace quovalis;

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// Every stored reading is told once, in the lines and the journal before it is told; the run's
// status follows the commands; the save is told with the file it wrote.
TEST_F(SessionTest, ADemoTestIsToldReadingByReadingAndSaved) {
    QSignalSpy stored(session.get(), &RunSession::readingStored);
    QSignalSpy status(session.get(), &RunSession::runStatusChanged);
    QSignalSpy saved(session.get(), &RunSession::saved);
    QSignalSpy reset(session.get(), &RunSession::testReset);
    QSignalSpy marked(session.get(), &RunSession::tracingMarked);
    std::vector<RunState> states;
    QObject::connect(session.get(), &RunSession::runStatusChanged,
                     [&] { states.push_back(state().status.run); });
    int journalChecks = 0;
    QObject::connect(session.get(), &RunSession::readingStored, [&](const ReadingResult& r) {
        EXPECT_EQ(r.n, state().store.SampleCount);
        if (r.n % 25 != 0) return;
        session->RunJournal().FlushNow();
        QFile journal(JournalFilePath());
        ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
        const JournalContent content = ReadJournal(journal.readAll());
        ASSERT_FALSE(content.lines.isEmpty());
        EXPECT_EQ(content.lines.back(), state().MeasurementLines.back());
        ++journalChecks;
    });

    const QString file = demoTest(60, 120);

    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(file.startsWith(folder));
    const int n = state().store.SampleCount;
    EXPECT_GT(n, 100);
    EXPECT_EQ(stored.size(), n);
    EXPECT_EQ(journalChecks, n / 25);
    EXPECT_EQ(reset.size(), 1);
    EXPECT_EQ(marked.size(), 1);
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states.front(), RunState::Baseline);
    EXPECT_NE(std::find(states.begin(), states.end(), RunState::Tracing), states.end());
    EXPECT_EQ(states.back(), RunState::Idle);
    ASSERT_EQ(saved.size(), 1);
    const auto report = saved.at(0).at(0).value<SaveReport>();
    EXPECT_EQ(report.file, file);
    EXPECT_FALSE(report.automatic);
    EXPECT_EQ(FileLines(file), state().MeasurementLines);
    EXPECT_EQ(FileLines(file).size(), n + 1);
    EXPECT_TRUE(session->RunJournal().Active()); // until the run says the save holds it all
    session->EndJournalIfAllSaved();
    EXPECT_FALSE(session->RunJournal().Active());
    EXPECT_TRUE(session->SaveMeasurements().isEmpty()); // nothing new: no second file
    EXPECT_EQ(saved.size(), 1);
}

// Stop + save from within the run, as the button does: the loop ends, the file holds every
// reading, and the journal has served; a save that fails leaves the journal in place.
TEST_F(SessionTest, StopAndSaveEndsTheJournalOnlyOnceTheSaveHoldsAll) {
    QString name;
    onPass = [&](int p) {
        if (p == 40) name = session->StopAndSave();
    };
    ASSERT_TRUE(session->StartBaseline(limits()));
    ASSERT_FALSE(name.isEmpty());
    EXPECT_EQ(FileLines(name), state().MeasurementLines);
    EXPECT_EQ(state().status.run, RunState::Idle);
    EXPECT_FALSE(session->RunJournal().Active());

    passes = 0;
    onPass = [&](int p) {
        if (p == 10) {
            state().WorkingFolder = home.filePath(u8("terrain.txt")) + u8("/"); // a file, not a folder
            QFile(home.filePath(u8("terrain.txt"))).open(QIODevice::WriteOnly);
            EXPECT_THROW(session->StopAndSave(), FileError);
        }
    };
    ASSERT_TRUE(session->StartBaseline(limits()));
    EXPECT_TRUE(session->RunJournal().Active());
    EXPECT_TRUE(session->HasUnsavedReadings());
}

// The typed limits are read after the counts are reset: a malformed one stops Start before the
// loop and before anything is told as reset.
TEST_F(SessionTest, AMalformedAxisLimitStopsStartBeforeTheLoop) {
    state().store.SampleCount = 7;
    QSignalSpy reset(session.get(), &RunSession::testReset);
    AxisLimitTexts typed = limits();
    typed.min2 = u8("1,2,3");
    EXPECT_THROW(session->StartBaseline(typed), NumberConversionError);
    EXPECT_EQ(state().store.SampleCount, 0);
    EXPECT_EQ(passes, 0);
    EXPECT_EQ(reset.size(), 0);
}

// Readings taken in one pass are drawn once, at the release; without a hold each is drawn.
TEST_F(SessionTest, HeldDrawingIsDoneOnceAtTheRelease) {
    QSignalSpy plot(session.get(), &RunSession::plotStale);
    QSignalSpy discharge(session.get(), &RunSession::dischargeChanged);
    session->HoldDrawing();
    for (int i = 0; i < 3; ++i)
        session->RedrawAfterReading();
    EXPECT_EQ(plot.size(), 0);
    session->ReleaseDrawing();
    EXPECT_EQ(plot.size(), 1);
    EXPECT_EQ(discharge.size(), 1);
    session->ReleaseDrawing(); // nothing more to draw
    EXPECT_EQ(plot.size(), 1);
    session->RedrawAfterReading();
    session->RedrawAfterReading();
    EXPECT_EQ(plot.size(), 3);
    EXPECT_EQ(discharge.size(), 3);
}

// What applying the instrument shows is handed over in order; the name is the run's own fact;
// a malformed cell still hands over what came before it.
TEST_F(SessionTest, ApplyingTheInstrumentHandsOverWhatItShows) {
    struct Names : NoInstrumentView {
        void ShowInstrumentName(const QString& name) override { names << name; }
        void ShowAxis1Max(const QString& text) override { max1 = text; }
        QStringList names;
        QString max1;
    };
    for (const bool demo : {false, true}) {
        SCOPED_TRACE(demo ? "demo" : "meter");
        state().options.demo = demo;
        Names shown;
        QObject::connect(session.get(), &RunSession::instrumentApplied,
                         [&](const InstrumentShown& s) {
                             for (const auto& call : s.calls)
                                 call(shown);
                         });
        session->ApplyActiveInstrument();
        session->disconnect();
        const QString meter =
            state().table.ActiveFieldText(state().settings.ActiveRow, u8("multimètre"), 1);
        ASSERT_FALSE(meter.isEmpty());
        EXPECT_EQ(shown.names, (demo ? QStringList{meter, u8("DEMO")} : QStringList{meter}));
        EXPECT_EQ(state().instrumentLabel, demo ? u8("DEMO") : meter);
        EXPECT_FALSE(shown.max1.isEmpty());
    }

    state().options.demo = false;
    // The occurrence is read after the name and the axes were shown.
    state().table.SetCell(state().table.FindColumn(u8("occurence")), state().settings.ActiveRow,
                          u8("2.5"));
    Names shown;
    QObject::connect(session.get(), &RunSession::instrumentApplied, [&](const InstrumentShown& s) {
        for (const auto& call : s.calls)
            call(shown);
    });
    EXPECT_THROW(session->ApplyActiveInstrument(), NumberConversionError);
    EXPECT_EQ(shown.names.size(), 1);
    EXPECT_FALSE(shown.max1.isEmpty());
}

// A saved test opened again is judged without a window: the tracing found where it was marked,
// the picks told back, a pick that does not read refused with a message and nothing changed.
TEST_F(SessionTest, ASavedTestOpenedAgainIsJudgedAndItsPicksToldBack) {
    const QString file = demoTest(60, 200);
    ASSERT_FALSE(file.isEmpty());
    const int markedAt = state().store.TracingStartIndex;
    session->EndJournalIfAllSaved();
    QSignalSpy opened(session.get(), &RunSession::reviewOpened);
    QSignalSpy changed(session.get(), &RunSession::reviewChanged);

    ASSERT_TRUE(session->OpenTestFile(file, limits()));
    EXPECT_EQ(opened.size(), 1);
    ASSERT_EQ(changed.size(), 1);
    const auto shown = changed.at(0).at(0).value<ReviewShown>();
    EXPECT_EQ(state().store.TracingStartIndex, markedAt);
    const QStringList lines = FileLines(file);
    // The mark's reading's time, as the file gives it (the header comes first).
    EXPECT_TRUE(lines[markedAt].contains(shown.picks[2])) << shown.picks[2].toStdString();
    for (const QString& pick : shown.picks)
        EXPECT_FALSE(pick.isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u8(" / ")).toStdString();

    PickTexts typed = shown.picks;
    typed[0] = u8("dix heures");
    session->PickTyped(0);
    session->RecomputeReview(typed);
    EXPECT_EQ(changed.size(), 1);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0], u8("base : deux heures hh:mm:ss attendues"));
    EXPECT_EQ(state().store.TracingStartIndex, markedAt);
}

} // namespace
