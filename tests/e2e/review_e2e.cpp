// A saved test and a meter's download opened again in the main window ("relire…").
#include "demo_fixture.h"
#include "gauging/gauging.h"
#include "graph/passage_picture.h"
#include "graph/plot_geometry.h"
#include "output/result_sheet.h"
#include "ui/plot_view.h"
#include "ui/review.h"
#include "util/cp1252.h"
#include "util/numformat.h"

#include <QDir>
#include <QImage>
#include <QMetaObject>
#include <QRegularExpression>
#include <QTest>

using namespace quovalis;

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

class ReviewE2E : public DemoProgramTest {
  protected:
    // A demo test: baseline, mark at pass 30, stop + save at pass 400.
    QString runDemoTest() {
        int passes = 0;
        platform.SetSleep([&](int ms) {
            if (ms != 10) return;
            ++passes;
            now = now.addSecs(1);
            if (passes == 30)
                QMetaObject::invokeMethod(f1().Button_go, "click", Qt::QueuedConnection);
            if (passes == 400)
                QMetaObject::invokeMethod(f1().Button_stop, "click", Qt::QueuedConnection);
            if (passes > 405) state().acquisition.StopRequested = true;
        });
        f1().Button_START->click();
        const QStringList files = QDir(folder).entryList(QDir::Files);
        return files.size() == 1 ? folder + files[0] : QString();
    }
    void open(const QString& path) {
        platform.SetChooseFile([this, path](const QString& start) {
            startedIn = start;
            return path;
        });
        f1().Button_relire->click();
    }
    QString startedIn;
};

TEST_F(ReviewE2E, SavedDemoTestComesBackWithTheLiveFiguresAndCanBeJudgedAgain) {
    const QString saved = runDemoTest();
    ASSERT_FALSE(saved.isEmpty());
    const Runtime& rt = state();
    const int liveCount = rt.store.SampleCount;
    const int liveMark = rt.store.TracingStartIndex;
    const long double liveBaseline = rt.tracer.Baseline;
    const long double liveArea = rt.tracer.Area;
    double livePeak = 0;
    for (int i = liveMark + 1; i <= liveCount; ++i)
        livePeak = std::max(livePeak, rt.store.Record(i).Value1);
    const QByteArray savedBytes = ReadBytes(saved);

    // The big values show the file's last reading, as the live test showed it.
    const QString liveValue1 = f1().Label_val_grand1->text();
    const QString liveValue2 = f1().Label_val_grand2->text();
    ASSERT_FALSE(liveValue1.isEmpty());
    f1().Label_val_grand1->setText(u8("ancien"));
    f1().Label_val_grand2->setText(u8("ancien"));
    open(saved);
    EXPECT_EQ(f1().Label_val_grand1->text(), liveValue1);
    EXPECT_EQ(f1().Label_val_grand2->text(), liveValue2);
    EXPECT_EQ(startedIn, folder);
    EXPECT_EQ(dialogs.chosenHidden, u8("_bilan.txt")); // the sheets are not offered
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u8("\n")).toStdString();
    ASSERT_TRUE(rt.reopened.active);
    EXPECT_EQ(rt.store.SampleCount, liveCount);
    EXPECT_EQ(rt.store.TracingStartIndex, liveMark);
    EXPECT_EQ(rt.tracer.Baseline, liveBaseline);
    EXPECT_NEAR(static_cast<double>(rt.tracer.Area), static_cast<double>(liveArea), 1e-6);
    EXPECT_EQ(rt.store.Record(rt.reopened.peakIndex).Value1, livePeak);
    EXPECT_FALSE(f1().Panel_relire->isHidden());
    EXPECT_EQ(f1().Edit_trace_relu->text(), rt.store.Time(liveMark).Text());
    EXPECT_TRUE(f1().Label_zero->text().endsWith(FormatFixed(static_cast<double>(liveArea), 8, 1) +
                                                 u8(" ")))
        << f1().Label_zero->text().toStdString();
    EXPECT_EQ(f1().Label_debit->text(), u8("Q = ---   (masse de sel non saisie)"));

    // The mark moved by a click on the graph, 20 readings later: the area drops by what
    // those readings held above the baseline.
    f1().ReviewTarget = f1().Edit_trace_relu;
    f1().Edit_base_de->clear();
    f1().Edit_base_a->clear();
    const int w = f1().ImageA->bitmap.width();
    QTest::mouseClick(f1().ImageA, Qt::LeftButton, {},
                      QPoint(XOfIndex(liveMark + 20, 0, liveCount, w), 100));
    EXPECT_EQ(rt.store.TracingStartIndex, liveMark + 20);
    long double expected = 0;
    for (int i = liveMark + 21; i <= liveCount; ++i)
        expected += (rt.store.Record(i).Value1 - 600) * 1.02L;
    EXPECT_NEAR(static_cast<double>(rt.tracer.Area), static_cast<double>(expected), 1e-6);

    // A baseline window typed: its mean becomes the baseline.
    for (const auto& [box, at] :
         {std::pair{f1().Edit_base_de, liveMark + 1}, {f1().Edit_base_a, liveMark + 10}}) {
        box->setText(rt.store.Time(at).Text());
        emit box->textEdited(box->text());
    }
    f1().Button_recalculer->click();
    double mean = 0;
    for (int i = liveMark + 1; i <= liveMark + 10; ++i)
        mean += rt.store.Record(i).Value1 / 10;
    EXPECT_NEAR(static_cast<double>(rt.tracer.Baseline), mean, 1e-9);

    // A mass entered while the file is open: its discharge at once.
    f2().Edit_masse_sel->setText(u8("500"));
    EXPECT_TRUE(f1().Label_debit->text().startsWith(u8("Q = ")))
        << f1().Label_debit->text().toStdString();
    EXPECT_FALSE(f1().Label_debit->text().startsWith(u8("Q = ---")));

    // The sheet beside the opened file; the file itself untouched.
    f1().Button_bilan->click();
    const QString sheet = ResultSheetName(saved);
    ASSERT_TRUE(QFileInfo::exists(sheet));
    EXPECT_EQ(ReadBytes(saved), savedBytes);
    const QStringList lines = cp1252::decode(ReadBytes(sheet)).split(u8("\r\n"));
    EXPECT_EQ(lines[0], u8("appareil\tDEMO"));
    EXPECT_EQ(lines[2], u8("traçage\t") + rt.store.Time(liveMark + 20).Text());
    EXPECT_TRUE(lines.contains(u8("masse de sel [g]\t500,000")));
    EXPECT_EQ(dialogs.messages.last(), u8("bilan écrit dans <") + sheet + u8(">"));
    // With its picture, and its line in the season's table of the working folder.
    EXPECT_EQ(QImage(sheet.chopped(4) + u8(".png")).size(), QSize(900, 560));
    const QStringList table = cp1252::decode(ReadBytes(folder + u8("jaugeages.csv")))
                                  .split(u8("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(table.size(), 2);
    EXPECT_EQ(table[1].split(QLatin1Char(';')).value(4), QFileInfo(saved).fileName());

    // A second sheet asks before replacing the first.
    dialogs.answers = {false};
    f1().Button_bilan->click();
    EXPECT_EQ(dialogs.questions.last(), u8("<") + sheet + u8("> existe : le remplacer ?"));
}

// A meter's two-day download holding three gaugings: each offered, its picks shown with the
// reading's own day, the end of its passage picked and said in the sheet.
TEST_F(ReviewE2E, EverySlugOfADownloadOfferedAndItsEndPicked) {
    const QString path = folder + u8("AD422041.CSV");
    ASSERT_TRUE(QFile::copy(TestDataPath("gauging/data/wtw-multi3620-salt-slugs.csv"), path));
    state().salt = SaltSettings{100.0, 0.48, 5};
    open(path);
    ASSERT_TRUE(state().reopened.active);
    ASSERT_FALSE(f1().ComboBox_passage->isHidden());
    ASSERT_EQ(f1().ComboBox_passage->count(), 3);
    // Each slug with where it rose and how high: 85.8 at 20:52:29 over 1.5 at the mark.
    EXPECT_EQ(f1().ComboBox_passage->itemText(2),
              u8("passage 3 sur 3 : 20:52:12, pic +84,3 µS/cm"));
    EXPECT_EQ(f1().Edit_trace_relu->text(), u8("17:02:19"));
    EXPECT_EQ(f1().Edit_fin_relu->text(), u8("17:06:23"));
    EXPECT_EQ(state().reopened.dates[2], QDate(2093, 5, 10));

    // Each slug its own sheet, said found as the command line says it, and its own line in
    // the season's table: nothing picked yet, the boxes only show what was found.
    const auto sheetOf = [&](int slug) {
        QString name = ResultSheetName(path);
        name.insert(name.size() - 10, u8("_%1").arg(slug));
        return cp1252::decode(ReadBytes(name)).split(u8("\r\n"));
    };
    for (int slug : {2, 3}) {
        emit f1().ComboBox_passage->activated(slug - 1);
        f1().Button_bilan->click();
        const QStringList sheet = sheetOf(slug);
        EXPECT_TRUE(sheet.contains(u8("passage\t%1 sur 3 trouvé(s)").arg(slug)))
            << sheet.join(u8("|")).toStdString();
        EXPECT_TRUE(sheet.contains(u8("traçage par\ttrouvé dans la courbe")));
        EXPECT_FALSE(sheet.filter(QRegularExpression(u8("^base\t.*\\(trouvée\\)$"))).isEmpty());
        EXPECT_TRUE(sheet.filter(u8("choisi")).isEmpty()) << sheet.join(u8("|")).toStdString();
        // The list's height is the sheet's, to the list's decimals.
        const QStringList height = sheet.filter(u8("hauteur du pic [µS/cm]\t"));
        ASSERT_EQ(height.size(), 1);
        const double onSheet = height[0].section(u8("\t"), 1).replace(u8(","), u8(".")).toDouble();
        const QString listed = f1().ComboBox_passage->itemText(slug - 1);
        EXPECT_TRUE(listed.endsWith(u8("pic +") + FormatFixed(onSheet, 0, 1) + u8(" µS/cm")))
            << listed.toStdString() << " / " << height[0].toStdString();
    }
    EXPECT_TRUE(dialogs.questions.isEmpty()) << dialogs.questions.join(u8("|")).toStdString();
    const QStringList table = cp1252::decode(ReadBytes(folder + u8("jaugeages.csv")))
                                  .split(u8("\r\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(table.size(), 3) << table.join(u8("|")).toStdString();

    EXPECT_EQ(f1().Edit_base_a->text(), u8("20:52:12"));
    EXPECT_TRUE(f1().Label_debit->text().startsWith(u8("Q = ")))
        << f1().Label_debit->text().toStdString();
    const QString found = f1().Label_zero->text(); // with the area to a tenth

    // The end typed: a time of day, taken on the day readings stand at it.
    f1().Edit_fin_relu->setText(u8("20:54:58"));
    emit f1().Edit_fin_relu->textEdited(f1().Edit_fin_relu->text());
    EXPECT_FALSE(state().reopened.dates[3]);
    f1().Button_recalculer->click();
    EXPECT_EQ(f1().Edit_fin_relu->text(), u8("20:54:58"));
    EXPECT_NE(f1().Label_zero->text(), found); // the tail to the last 1.6 µS/cm now counts
    dialogs.answers = {true};                  // the slug's sheet replaced
    f1().Button_bilan->click();
    const QStringList sheet = sheetOf(3);
    // Only the end was picked; the slug's baseline stands as found, on the second day.
    EXPECT_TRUE(sheet.contains(u8("base\t10.05.2093 20:50:33 - 10.05.2093 20:52:12 (trouvée)")))
        << sheet.join(u8("|")).toStdString();
    EXPECT_TRUE(sheet.contains(u8("fin\t10.05.2093 20:54:58")));
    EXPECT_TRUE(sheet.contains(u8("fin par\tchoisie")));

    // The graph shows the slug chosen, from a little before its baseline to a while past its
    // end, with upright lines where the baseline was taken and where the passage ends.
    const ReopenedTest& shown = state().reopened;
    const auto [from, to, end] = shown.guides;
    EXPECT_LT(shown.firstShown, from);
    EXPECT_LT(from, to);
    EXPECT_LT(to, end);
    EXPECT_LT(end, shown.lastShown);
    EXPECT_LT(shown.lastShown, state().store.SampleCount); // the third slug is not the file's end
    RedrawPlot(windows());
    const QImage& graph = f1().ImageA->bitmap;
    const int middle = graph.height() / 2;
    for (const auto& [index, colour] :
         {std::pair{from, PictureBaselineColour}, std::pair{end, PictureEndColour}}) {
        const int x = XOfIndex(index, shown.firstShown, shown.lastShown, graph.width());
        int hits = 0;
        for (int y = PlotMargin; y < graph.height() - PlotMargin; ++y)
            hits += graph.pixel(x, y) == qRgb(RedOf(colour), GreenOf(colour), BlueOf(colour));
        EXPECT_GT(hits, middle / 2) << index; // most of the column, bar what is drawn over it
    }

    // A click picks the reading under it in the window shown, with the reading's own day: the
    // first slug's first reading shown, on the second day of the file.
    f1().ReviewTarget = f1().Edit_base_de;
    emit f1().ComboBox_passage->activated(0);
    ASSERT_GT(state().reopened.lastShown, 0);
    ReviewGraphClicked(windows(), QPoint(0, 10));
    const LoadedReading& first =
        state().reopened.test.readings[static_cast<std::size_t>(state().reopened.firstShown - 1)];
    EXPECT_EQ(f1().Edit_base_de->text(), first.clock);
    EXPECT_EQ(state().reopened.dates[0], QDate(2093, 5, 10));
    EXPECT_EQ(state().reopened.dates[0], FromDateTime(first.when).date());
}

// Two probes of one slug, on the two banks: the first file opened, the second beside it as
// probe 2; both discharges shown, then written with each probe's CF; another file opened is
// one probe's again.
TEST_F(ReviewE2E, ASecondProbeOpenedBesideTheFirst) {
    const QString left = folder + u8("left.csv"), right = folder + u8("right.csv");
    ASSERT_TRUE(QFile::copy(TestDataPath("gauging/data/two-probes/measured_EC_data_B.csv"), left));
    ASSERT_TRUE(QFile::copy(TestDataPath("gauging/data/two-probes/measured_EC_data_C.csv"), right));
    SaltSettings salt{100000.0, 0.5218, 0.30};
    salt.cf2 = 0.5364;
    salt.cf2UncertaintyPercent = 0.58;
    state().salt = salt;
    open(left);
    ASSERT_TRUE(state().reopened.active);
    EXPECT_FALSE(f1().Label_debit->text().contains(u8("sondes")));
    platform.SetChooseFile([&](const QString&) { return right; });
    f1().Button_sonde2->click();
    EXPECT_TRUE(f1().Label_relu->text().contains(u8("+ sonde 2 : right.csv")))
        << f1().Label_relu->text().toStdString();
    EXPECT_TRUE(f1().Label_debit->text().contains(u8("(sondes ")))
        << f1().Label_debit->text().toStdString();
    EXPECT_FALSE(f1().Label_alertes->text().contains(u8("mélange incomplet")));

    f1().Button_bilan->click();
    const QString sheet = ResultSheetName(left);
    const QStringList lines = cp1252::decode(ReadBytes(sheet)).split(u8("\r\n"));
    EXPECT_TRUE(lines.contains(u8("sonde 2\tright.csv")));
    QStringList q;
    for (const QString& l : lines)
        if (l.startsWith(u8("Q [L/s]\t"))) q << l.mid(8);
    ASSERT_EQ(q.size(), 2);
    // Each with its own CF: 6 391 and 6 356 L/s as the command line gives for the pair with an
    // area factor of 1, here the window's 1.02.
    EXPECT_NEAR(QString(q[0]).replace(',', '.').toDouble(), 6390.7 / 1.02, 1);
    EXPECT_NEAR(QString(q[1]).replace(',', '.').toDouble(), 6355.9 / 1.02, 1);
    EXPECT_TRUE(lines.contains(
        u8("vérification du mélange\tmélange complet : les deux sondes concordent (écart 0,5 %)")));
    EXPECT_EQ(QImage(sheet.chopped(4) + u8(".png")).size(), QSize(900, 2 * 560 + 30));
    const QStringList table = cp1252::decode(ReadBytes(folder + u8("jaugeages.csv")))
                                  .split(u8("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(table.size(), 2);
    EXPECT_EQ(table[1].split(QLatin1Char(';')).size(), 19);

    open(right);
    EXPECT_FALSE(f1().Label_relu->text().contains(u8("sonde 2")));
    EXPECT_FALSE(f1().Label_debit->text().contains(u8("sondes")));
}

// A logger's export with no slug in it: the message names the largest rise seen and how to
// pick one; a mark typed then judges the passage there. With a salt mass and without.
TEST_F(ReviewE2E, NoSlugFoundIsSaidAndAMarkTypedIsJudged) {
    QString text = u8("Date Time,Cond (uS/cm)\n");
    const QDateTime start(QDate(2026, 6, 11), QTime(10, 0));
    for (int i = 0; i < 720; ++i) {
        const double z = (10.0 * i - 3600) / 120;
        // A bump of two deviations of a noise that repeats every seven readings.
        const double v = 120 + 0.6 * std::exp(-0.5 * z * z) + 0.1 * ((i * 5) % 7 - 3);
        text += start.addSecs(10 * i).toString(u8("dd.MM.yyyy HH:mm:ss")) + u8(",") +
                QString::number(v, 'f', 1) + u8("\n");
    }
    const QString path = folder + u8("ruisseau.csv");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    f.close();
    for (const bool mass : {false, true}) {
        SCOPED_TRACE(mass ? "with a salt mass" : "without");
        state().salt = mass ? SaltSettings{100.0, 0.48, 5} : SaltSettings{};
        dialogs.messages.clear();
        open(path);
        ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messages.join(u8("|")).toStdString();
        EXPECT_TRUE(dialogs.messages[0].startsWith(
            u8("aucun passage de sel trouvé dans la courbe : choisir le traçage (--mark "
               "hh:mm:ss, ou un clic dans « relire… ») ; plus forte montée vue : +")))
            << dialogs.messages[0].toStdString();
        EXPECT_TRUE(dialogs.messages[0].endsWith(u8("fois le bruit des mesures")))
            << dialogs.messages[0].toStdString();
        ASSERT_TRUE(state().reopened.active);

        f1().Edit_trace_relu->setText(u8("10:57:00"));
        emit f1().Edit_trace_relu->textEdited(f1().Edit_trace_relu->text());
        f1().Button_recalculer->click();
        EXPECT_EQ(dialogs.messages.size(), 1) << dialogs.messages.join(u8("|")).toStdString();
        EXPECT_EQ(f1().Edit_trace_relu->text(), u8("10:57:00"));
        EXPECT_TRUE(f1().Label_debit->text().startsWith(mass ? u8("Q = ") : u8("Q = ---")))
            << f1().Label_debit->text().toStdString();
        EXPECT_EQ(f1().Label_debit->text().startsWith(u8("Q = ---")), !mass)
            << f1().Label_debit->text().toStdString();
    }
}

TEST_F(ReviewE2E, DownloadsBadFilesAndARunningTest) {
    // A download holding two quantities: the user picks; cancelling opens nothing.
    const QByteArray download = ReadBytes(TestDataPath("io/data/wtw_download_slug.csv"));
    QList<QByteArray> rows = download.split('\n');
    for (int i = 1; i < rows.size(); i += 2)
        rows[i].replace(";Cond;", ";pH;");
    const QString two = folder + u8("AD422041.CSV");
    QFile f(two);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(rows.join('\n'));
    f.close();
    open(two);
    EXPECT_EQ(dialogs.questions.last(), u8("grandeur 1 ? [pH (µS/cm) | Cond (µS/cm)]"));
    EXPECT_FALSE(state().reopened.active);
    dialogs.choices = {0};
    open(two);
    ASSERT_TRUE(state().reopened.active);
    EXPECT_EQ(state().store.SampleCount, 141);
    EXPECT_TRUE(f1().Label_relu->text().endsWith(u8("(traçage trouvé dans la courbe)")));
    EXPECT_TRUE(f1().Label_debit->text().startsWith(u8("Q = ---")));

    // Files that are no test: a message, the graph as it was.
    struct Case {
        QByteArray bytes;
        const char* message;
    };
    for (const Case& c : {Case{"", "fichier vide"},
                          Case{QByteArray("\x7f"
                                          "ELF\0\0\0",
                                          7),
                               "fichier binaire"},
                          Case{"a;b;c\r\n1;2;3\r\n", "ni un fichier de mesures"}}) {
        const QString path = folder + u8("mauvais.txt");
        QFile bad(path);
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
        bad.write(c.bytes);
        bad.close();
        dialogs.messages.clear();
        open(path);
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].startsWith(u8("<") + path + u8("> : ") + u8(c.message)))
            << dialogs.messages[0].toStdString();
        EXPECT_EQ(state().store.SampleCount, 141);
    }

    // Not while a test runs.
    dialogs.messages.clear();
    state().status.run = RunState::Baseline;
    open(two);
    EXPECT_EQ(dialogs.messages,
              QStringList{u8("arrêter l'essai en cours avant de relire un fichier")});
    state().status.run = RunState::Idle;
}

} // namespace
