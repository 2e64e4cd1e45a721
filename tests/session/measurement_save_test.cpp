#include "file_size_limit.h"
#include "output/gauging_record.h"
#include "output/measurement_file.h"
#include "output/result_sheet.h"
#include "session_fixture.h"
#include "util/cp1252.h"
#include "util/datetime.h"
#include "util/errors.h"

#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>

using namespace quovalis;

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// Saves of the measurement lines: the file's name, the sub-folder of automatic saves, the sheet
// beside, and what a failed write leaves.
class SaverTest : public SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        now = QDateTime(QDate(2024, 6, 1), QTime(14, 5, 9));
        folder = home.filePath(u8("mesures")) + u8("/");
        QDir().mkdir(folder);
        state().WorkingFolder = folder;
        state().options.demo = false;
        state().shownHighest1 = 1234.5;
        state().shownLowest1 = 523.4;
        spy = std::make_unique<QSignalSpy>(session.get(), &RunSession::saved);
        failed = std::make_unique<QSignalSpy>(session.get(), &RunSession::saveFailed);
    }
    void addLines(int count) {
        if (state().MeasurementLines.isEmpty()) session->AppendMeasurementLine(u8("header"));
        for (int i = 0; i < count; ++i)
            session->AppendMeasurementLine(u8("line"));
    }
    QStringList filesIn(const QString& dir) { return QDir(dir).entryList(QDir::Files); }
    // Ten readings of a live passage, the mark at the fifth, and their lines.
    void passage() {
        Runtime& rt = state();
        for (int i = 1; i <= 10; ++i) {
            rt.store.SampleCount = i;
            rt.store.Record(i).Value1 = i <= 5 ? 100 : 150;
            rt.store.Time(i).Set(TimeText(Now() + i * OneSecond));
            rt.passage.Add(rt.store, i, rt.store.Record(i).Value1, Now() + i * OneSecond,
                           rt.store.Time(i - 1).Text(), Now() + 5 * OneSecond);
        }
        addLines(10);
    }

    std::unique_ptr<QSignalSpy> spy;
    std::unique_ptr<QSignalSpy> failed;
    QSignalSpy& saved() { return *spy; }
};

TEST_F(SaverTest, NothingNewMeansNoSecondFile) {
    addLines(3);
    EXPECT_FALSE(session->SaveMeasurements().isEmpty());
    now = now.addSecs(5);
    EXPECT_TRUE(session->SaveMeasurements().isEmpty());
    EXPECT_EQ(filesIn(folder).size(), 1);
    addLines(1);
    EXPECT_TRUE(session->SaveMeasurements().endsWith(u8("Forage1 4_enreg_711µS.txt")));
}

TEST_F(SaverTest, NoLinesNoFile) {
    EXPECT_TRUE(session->SaveMeasurements().isEmpty());
    EXPECT_TRUE(filesIn(folder).isEmpty());
    EXPECT_EQ(saved().size(), 0);
}

TEST_F(SaverTest, AmplitudeIsZeroBeforeTheExtremesAndDemoIsTheBase) {
    state().shownHighest1.reset();
    state().shownLowest1.reset();
    state().options.demo = true;
    state().options.dateInName = false;
    addLines(2);
    EXPECT_EQ(session->SaveMeasurements(), folder + u8("demo 2_enreg_0µS.txt"));
}

TEST_F(SaverTest, EmptyNameWithoutDateWritesNothing) {
    state().options.measurementName = u8("   ");
    state().options.dateInName = false;
    addLines(2);
    EXPECT_TRUE(session->SaveMeasurements().isEmpty());
    EXPECT_TRUE(filesIn(folder).isEmpty());
    state().options.dateInName = true;
    EXPECT_EQ(session->SaveMeasurements(), folder + u8("2024-06-01 14H05'09 2_enreg_711µS.txt"));
}

TEST_F(SaverTest, SlashInTheNameStaysInTheWorkingFolder) {
    state().options.measurementName = u8("P1/essai");
    state().options.dateInName = false;
    addLines(1);
    EXPECT_EQ(session->SaveMeasurements(), folder + u8("P1-essai 1_enreg_711µS.txt"));
}

TEST_F(SaverTest, AutomaticSavesReplaceEachOther) {
    addLines(5);
    const QString first = session->SaveAutomatically();
    EXPECT_EQ(first, folder + u8("sauvegarde_auto/2024-06-01 14H05'09 Forage1 5_enreg_711µS.txt"));
    now = now.addSecs(300);
    addLines(5);
    const QString second = session->SaveAutomatically();
    EXPECT_EQ(filesIn(folder + u8("sauvegarde_auto")),
              QStringList{u8("2024-06-01 14H10'09 Forage1 10_enreg_711µS.txt")});
    EXPECT_EQ(state().LastAutoSaveFile, second);
    ASSERT_EQ(saved().size(), 2);
    EXPECT_TRUE(saved().at(1).at(0).value<SaveReport>().automatic);
    EXPECT_TRUE(filesIn(folder).isEmpty());
}

TEST_F(SaverTest, FolderThatCannotBeCreatedIsAnErrorAndNothingCounts) {
    state().WorkingFolder = home.filePath(u8("no/such")) + u8("/");
    addLines(3);
    try {
        session->SaveMeasurements();
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.message(), u8("Impossible de créer <") + state().WorkingFolder + u8(">"));
    }
    ASSERT_EQ(failed->size(), 1);
    EXPECT_EQ(failed->at(0).at(0).toString(), state().WorkingFolder);
    EXPECT_EQ(state().LastSavedCount, 0);
    EXPECT_EQ(saved().size(), 0);
}

TEST_F(SaverTest, FileThatCannotBeWrittenIsAnErrorAndNothingCounts) {
    // A full disk: the write must fail, whoever runs the test.
    const QString name = folder + u8("2024-06-01 14H05'09 Forage1 3_enreg_711µS.txt");
    addLines(3);
    try {
        SKIP_WITHOUT_FILE_SIZE_LIMIT();
        FileSizeLimit full(16);
        ASSERT_TRUE(full.active());
        session->SaveMeasurements();
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.message(),
                  u8("Impossible d'écrire <") + name + u8("> : disque plein ou écriture refusée"));
    }
    EXPECT_FALSE(QFileInfo::exists(name));
    EXPECT_EQ(state().LastSavedCount, 0);
    EXPECT_EQ(saved().size(), 0);
}

// With a mass of salt and the mark: a sheet beside every save, automatic sheets replacing each
// other as their files do; a sheet that cannot be written is reported and its save stands.
TEST_F(SaverTest, ResultSheetBesideEverySaveAfterTheMark) {
    Runtime& rt = state();
    rt.salt.massGrams = 100;
    rt.store.TracingStartIndex = 5;
    rt.tracer.Area = 500;
    passage();
    QString name;
#ifdef _WIN32
    // No file size limit there to fill the disk between the file and its sheet.
    name = session->SaveMeasurements();
    EXPECT_EQ(ReadBytes(name), MeasurementFileBytes(rt.MeasurementLines));
    EXPECT_EQ(rt.LastSavedCount, 10);
    EXPECT_TRUE(QFileInfo::exists(ResultSheetName(name)));
#else
    const QString blocked = folder + u8("2024-06-01 14H05'09 Forage1 10_enreg_711µS_bilan.txt");
    {
        FileSizeLimit full(300); // room for the measurement file (68 bytes), not for its sheet
        ASSERT_TRUE(full.active());
        name = session->SaveMeasurements();
    }
    EXPECT_EQ(ReadBytes(name), MeasurementFileBytes(rt.MeasurementLines));
    EXPECT_EQ(rt.LastSavedCount, 10);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith(u8("Impossible d'écrire <") + blocked + u8("> : ")))
        << dialogs.messages[0].toStdString();
#endif

    const QByteArray tableBefore = ReadBytes(folder + u8("jaugeages.csv")); // empty when none
    addLines(1);
    const QString first = session->SaveAutomatically();
    EXPECT_TRUE(ReadBytes(ResultSheetName(first)).startsWith("appareil\t"));
    now = now.addSecs(300);
    addLines(1);
    const QString second = session->SaveAutomatically();
    EXPECT_EQ(filesIn(folder + u8("sauvegarde_auto")),
              (QStringList{u8("2024-06-01 14H10'09 Forage1 12_enreg_711µS.txt"),
                           u8("2024-06-01 14H10'09 Forage1 12_enreg_711µS_bilan.png"),
                           u8("2024-06-01 14H10'09 Forage1 12_enreg_711µS_bilan.txt")}));
    // A safety copy is no gauging of the season: the table is as it was.
    EXPECT_EQ(ReadBytes(folder + u8("jaugeages.csv")), tableBefore);

    // Without a mass, no sheet.
    rt.salt.massGrams.reset();
    now = now.addSecs(300);
    addLines(1);
    session->SaveAutomatically();
    EXPECT_EQ(filesIn(folder + u8("sauvegarde_auto")),
              QStringList{u8("2024-06-01 14H15'09 Forage1 13_enreg_711µS.txt")});
}

// A file of the user's that bears the sheet's name is not a sheet: it is kept as it was, and
// the save and its sheet take the next free name.
TEST_F(SaverTest, ASheetNeverReplacesAFileThatIsNoSheet) {
    Runtime& rt = state();
    rt.salt.massGrams = 100;
    rt.store.TracingStartIndex = 5;
    passage();
    const QString notes = folder + u8("2024-06-01 14H05'09 Forage1 10_enreg_711µS_bilan.txt");
    {
        QFile f(notes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("notes du terrain\n");
    }
    const QString name = session->SaveMeasurements();
    EXPECT_EQ(name, folder + u8("2024-06-01 14H05'09 Forage1 10_enreg_711µS (2).txt"));
    EXPECT_EQ(ReadBytes(name), MeasurementFileBytes(rt.MeasurementLines));
    EXPECT_EQ(ReadBytes(notes), QByteArray("notes du terrain\n"));
    EXPECT_FALSE(QFileInfo::exists(PictureName(notes)));
    ASSERT_EQ(saved().size(), 1);
    EXPECT_EQ(saved()[0][0].value<SaveReport>().sheet, ResultSheetName(name));
    EXPECT_TRUE(ReadBytes(ResultSheetName(name)).startsWith("appareil\t"));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u8("|")).toStdString();
}

} // namespace

namespace {

// A passage saved by hand, then again at Stop + save, is one gauging: one line in the season's
// table, naming the newer file. The next test adds its own line.
TEST_F(SaverTest, TheSeasonTableHoldsOneLinePerPassage) {
    Runtime& rt = state();
    rt.salt.massGrams = 100;
    rt.salt.station = u8("Forage 1");
    rt.store.TracingStartIndex = 5;
    rt.tracer.Area = 500;
    const auto read = [&](int from, int to, DateTime mark) {
        for (int i = from; i <= to; ++i) {
            rt.store.SampleCount = i;
            rt.store.Record(i).Value1 = i <= 5 ? 100 : 150;
            rt.store.Time(i).Set(TimeText(Now() + i * OneSecond));
            rt.passage.Add(rt.store, i, rt.store.Record(i).Value1, Now() + i * OneSecond,
                           rt.store.Time(i - 1).Text(), mark);
        }
        addLines(to - from + 1);
    };
    const DateTime mark = Now() + 5 * OneSecond;
    read(1, 10, mark);
    const QString first = session->SaveMeasurements();
    read(11, 14, mark);
    now = now.addSecs(60);
    const QString second = session->SaveMeasurements();
    ASSERT_NE(first, second);
    const auto table = [&] {
        return cp1252::decode(ReadBytes(folder + u8("jaugeages.csv")))
            .split(u8("\r\n"), Qt::SkipEmptyParts);
    };
    ASSERT_EQ(table().size(), 2);
    EXPECT_TRUE(
        table()[1].contains(u8(";Forage 1;;") + QFileInfo(second).fileName() + u8(";100,000;")))
        << table()[1].toStdString();
    // Its picture stands beside each sheet.
    for (const QString& name : {first, second})
        EXPECT_EQ(QImage(name.chopped(4) + u8("_bilan.png")).width(), 900) << name.toStdString();

    // Another test, another mark: a line of its own.
    rt.MeasurementLines.clear();
    rt.passage.Clear();
    now = now.addSecs(3600);
    read(1, 10, Now() + 5 * OneSecond);
    session->SaveMeasurements();
    EXPECT_EQ(table().size(), 3);
}

} // namespace
