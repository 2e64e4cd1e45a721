/*
 * Runs the command-line analysis on recorded downloads and on inputs it must refuse, then calls
 * BuildPassage directly on readings built in memory. A recorded slug goes two ways: through
 * RunAnalyseCommand to a text sheet that fieldsOf takes apart, and through ReadTestFile, seriesOf
 * and byHand to figures computed here, and the two must agree. The command tests share a temporary
 * home folder, named in an environment variable before each test, which settles the area factor. A
 * test reuses one pair of strings for the output of several calls, so it clears a string before
 * looking for the next call's text in it.
 */
#include "app/analyse_command.h"
#include "decimal_sign.h"
#include "fixture_path.h"
#include "output/test_file_reader.h"
#include "processing/reanalysis.h"
#include "util/cp1252.h"
#include "util/file_names.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>

using namespace quovalis;

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// A download read as lines of time and value, for the test's own computation.
struct Series {
    std::vector<double> t, v;
};

// The stamps count in days, so a difference times 86400 gives seconds from the first reading.
// Rounding to whole seconds removes the small error left by a fraction of a day.
Series seriesOf(const LoadedTest& test) {
    Series s;
    for (const LoadedReading& r : test.readings) {
        s.t.push_back(std::round((r.when - test.readings[0].when) * 86400));
        s.v.push_back(r.value1);
    }
    return s;
}

// What a hydrologist computes by hand from a one-slug download: the peak, the level before
// it (median), the last reading before the peak within 5 % of the height, the mean of up to
// 100 readings to it, the rectangle sum to the end of the file times 1.02.
struct Expected {
    int mark = 0;
    double baseline = 0, sd = 0, peak = 0, area = 0;
    // Readings from the mark to the first one back within 5 % of the height; stays -1 when the
    // curve never comes back.
    int toReturn = -1;
    double lastMean = 0;
};

// Needs a peak after the first reading and at least ten readings: the median is taken from what
// precedes the peak, and the closing mean reads the last ten. The mark must not fall on the first
// reading, or the deviation would divide by zero.
Expected byHand(const Series& s) {
    Expected e;
    const int n = static_cast<int>(s.v.size());
    // Of several equal maxima this is the first, so a flat top is entered from its leading edge.
    const int p = static_cast<int>(std::max_element(s.v.begin(), s.v.end()) - s.v.begin());
    std::vector<double> before(s.v.begin(), s.v.begin() + p);
    std::sort(before.begin(), before.end());
    // With an even count this is the upper of the two middle values: index 2 of 4.
    const double level = before[before.size() / 2];
    e.mark = p;
    // Walks back from the peak. With a level of 500 and a peak of 900 it stops at the first
    // reading that is not above 520.
    while (e.mark > 0 && s.v[e.mark] > level + 0.05 * (s.v[p] - level))
        --e.mark;
    // A mark at 150 gives readings 51 to 150, which is 100 of them; a mark at 40 leaves only 41.
    const int first = std::max(0, e.mark - 99);
    for (int i = first; i <= e.mark; ++i)
        e.baseline += s.v[i] / (e.mark - first + 1);
    for (int i = first; i <= e.mark; ++i)
        e.sd += (s.v[i] - e.baseline) * (s.v[i] - e.baseline);
    // Divides by the count less one, as for a sample: 100 readings give 99.
    e.sd = std::sqrt(e.sd / (e.mark - first));
    e.peak = s.v[p];
    // Each reading's excess is held over the step that leads to it, so the sum starts one past the
    // mark. A reading below the baseline takes area away.
    for (int i = e.mark + 1; i < n; ++i)
        e.area += (s.v[i] - e.baseline) * (s.t[i] - s.t[i - 1]) * 1.02;
    // The search starts at the peak because readings just after the mark can still be close to the
    // baseline and would pass for a return. The count itself runs from the mark.
    for (int i = p; i < n; ++i)
        if (s.v[i] - e.baseline <= 0.05 * (e.peak - e.baseline)) {
            e.toReturn = i - e.mark;
            break;
        }
    for (int i = n - 10; i < n; ++i)
        e.lastMean += s.v[i] / 10;
    return e;
}

// A label maps to a list so that a repeated one, such as several warnings, loses nothing. Lines
// are cut at their first tab. A line without a tab becomes both key and value, since left(-1) and
// mid(0) each return the whole text.
std::map<QString, QStringList> fieldsOf(const QString& text) {
    std::map<QString, QStringList> f;
    for (const QString& l : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const int tab = l.indexOf(QLatin1Char('\t'));
        f[l.left(tab)] << l.mid(tab + 1);
    }
    return f;
}

// The streams append to the caller's strings, so a second call adds to what the first one left.
int runCommand(const QStringList& args, QString& out, QString& err) {
    QTextStream o(&out), e(&err);
    return RunAnalyseCommand(args, o, e);
}

class AnalyseCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        qputenv("QUOVALIS_HOME", home.path().toUtf8()); // no parameter file: the factor is 1.02
    }
    // The variable belongs to the whole process; left set, it would send later tests to a deleted
    // folder.
    void TearDown() override { qunsetenv("QUOVALIS_HOME"); }
    QTemporaryDir home;
};

// The recorded slugs analysed from the command line: each sheet against the test's own sums.
TEST_F(AnalyseCommand, RecordedSlugsFoundMeasuredAndFlagged) {
    const QString sharp = TestDataPath("output/data/wtw_download_sharp.csv");
    const QString clean = TestDataPath("output/data/wtw_download_slug.csv");
    QString out, err;
    // The conversion factor is given with a decimal comma and must be taken as 0.48, the value
    // used for the expected discharge below.
    ASSERT_EQ(runCommand({sharp, clean, u8("--mass"), u8("100"), u8("--cf"), u8("0,48")}, out, err),
              0)
        << err.toStdString();
    const QStringList sheets = out.split(u8("\n\n"));
    ASSERT_EQ(sheets.size(), 2);
    for (int k = 0; k < 2; ++k) {
        const QString path = k == 0 ? sharp : clean;
        SCOPED_TRACE(path.toStdString());
        const LoadedTest test = ReadTestFile(ReadBytes(path));
        const Expected e = byHand(seriesOf(test));
        auto f = fieldsOf(sheets[k]);
        EXPECT_EQ(f[u8("fichier")], QStringList{path});
        EXPECT_EQ(
            f[u8("traçage")],
            QStringList{
                FromDateTime(test.readings[e.mark].when).toString(u8("dd.MM.yyyy HH:mm:ss"))});
        EXPECT_TRUE(err.contains(path + u8(" : traçage trouvé dans la courbe à ") +
                                 test.readings[e.mark].clock));
        // 5e-5 is half a unit of the fourth decimal, the most that rounding to four decimals can
        // shift a value. The area is allowed 5e-4, which matches three decimals.
        EXPECT_NEAR(f[u8("base moyenne [µS/cm]")].value(0).toDouble(), e.baseline, 5e-5);
        EXPECT_NEAR(f[u8("base écart-type [µS/cm]")].value(0).toDouble(), e.sd, 5e-5);
        EXPECT_NEAR(f[u8("hauteur du pic [µS/cm]")].value(0).toDouble(), e.peak - e.baseline, 5e-5);
        EXPECT_NEAR(f[u8("aire [µS/cm.s]x1.02")].value(0).toDouble(), e.area, 5e-4);
        // Grams become milligrams here. With an area of 1000 the result would be 100000 / 480 =
        // 208.3 L/s.
        const double q = 100 * 1000 / (0.48 * e.area);
        EXPECT_NEAR(f[u8("Q [L/s]")].value(0).toDouble(), q, 5e-5);
        // Flags: back at the baseline in both; the sharp slug passes in under 30 readings.
        QStringList flags;
        if (e.toReturn < 30)
            flags << u8("trop peu de mesures : ") + QString::number(e.toReturn) +
                         u8(" pendant le passage");
        // The last ten readings lie within 5 % of the height above the baseline, which is why the
        // expected list holds no warning about an unfinished return.
        EXPECT_LT(e.lastMean - e.baseline, 0.05 * (e.peak - e.baseline));
        EXPECT_EQ(f[u8("alerte")], flags.isEmpty() ? QStringList{u8("aucune")} : flags);
        // Ties the expectation to the recordings: the sharp one must have a flag and the other
        // none, so the comparison above cannot pass with both lists empty.
        EXPECT_EQ(k == 0, !flags.isEmpty());
    }
}

TEST_F(AnalyseCommand, PicksSheetsAndFailures) {
    const QString clean = TestDataPath("output/data/wtw_download_slug.csv");
    QTemporaryDir dir;
    QString out, err;
    // The baseline window and the mark as given; the sheet also written.
    const QString sheet = dir.filePath(u8("bilan.txt"));
    ASSERT_EQ(runCommand({clean, u8("--baseline"), u8("20:51:00-20:51:59"), u8("--mark"),
                          u8("20:52:10"), u8("--sheet"), sheet},
                         out, err),
              0)
        << err.toStdString();
    auto f = fieldsOf(out);
    // One reading a second from 20:51:00 to 20:51:59, both ends counted, makes 60.
    EXPECT_EQ(f[u8("base mesures")], QStringList{u8("60")});
    EXPECT_EQ(f[u8("traçage")], QStringList{u8("10.05.2093 20:52:10")});
    // Without --mass the line is still there, with the reason in place of a number.
    EXPECT_EQ(f[u8("Q [L/s]")], QStringList{u8("--- (masse de sel non saisie)")});
    // The written sheet is Windows-1252 with CRLF line ends. Its final line end leaves an empty
    // last part, dropped before joining. The printed text has one line more than the file, the
    // path at the top.
    QStringList written = cp1252::decode(ReadBytes(sheet)).split(u8("\r\n"));
    written.removeLast();
    EXPECT_EQ(u8("fichier\t") + clean + u8("\n") + written.join(u8("\n")) + u8("\n"), out);

    // Unreadable files among others: each reason on standard error, exit 1, the others
    // analysed. A FIFO or a device is refused before it is opened for reading (it would block
    // or never end).
    const QString empty = dir.filePath(u8("vide.txt"));
    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement, so it stays at zero bytes.
    QFile(empty).open(QIODevice::WriteOnly);
    const QString fifo = dir.filePath(u8("tube.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    out.clear();
    err.clear();
    EXPECT_EQ(runCommand({empty, clean, dir.filePath(u8("absent.txt")), fifo, u8("/dev/zero")}, out, err), 1);
    EXPECT_TRUE(err.contains(empty + u8(" : fichier vide"))) << err.toStdString();
    EXPECT_TRUE(err.contains(dir.filePath(u8("absent.txt")) + u8(" : "))) << err.toStdString();
    EXPECT_TRUE(err.contains(fifo + u8(" : ce n'est pas un fichier ordinaire"))) << err.toStdString();
    EXPECT_TRUE(err.contains(u8("/dev/zero : ce n'est pas un fichier ordinaire"))) << err.toStdString();
    // Four of the five paths fail, yet the good one between them still gets its sheet.
    EXPECT_EQ(out.count(u8("fichier\t")), 1);

    // Picks that name no reading; a command line it does not understand.
    struct Case {
        QStringList args;
        // 1 when the arguments were understood but an analysis or its sheet failed, 2 when the
        // command line itself is refused.
        int code;
        const char* message;
    };
    for (const Case& c :
         {Case{{clean, u8("--mark"), u8("19:00:00")},
               1,
               " : traçage à 19:00:00 : hors des mesures (20:50:46 à 20:55:26)"},
          Case{{clean, u8("--baseline"), u8("21:00:00-21:10:00")},
               1,
               " : aucune mesure entre 21:00:00 et 21:10:00"},
          Case{{clean, u8("--mark"), u8("25:00")}, 2, "traçage <25:00> : HH:MM:SS attendu"},
          Case{{clean, u8("--mass")}, 2, "--mass sans valeur"},
          Case{{clean, u8("--mass"), u8("-3")}, 2, "masse <-3> illisible"},
          Case{{clean, u8("--cf-uncertainty"), u8("150")}, 2, "incertitude <150> illisible ou hors de 0 à 100"},
          Case{{clean, u8("--colour"), u8("x")}, 2, "option inconnue --colour"},
          Case{{clean, clean, u8("--sheet"), sheet}, 2, "--sheet doit nommer un dossier"},
          Case{{clean, u8("--sheet"), clean}, 1, "le bilan n'écrit jamais sur le fichier lu"}}) {
        out.clear();
        err.clear();
        EXPECT_EQ(runCommand(c.args, out, err), c.code) << c.message;
        EXPECT_TRUE(err.contains(u8(c.message))) << err.toStdString();
    }
    // A sheet starts with "appareil", so this shows that the last case, which names the recording
    // as its own sheet, did not write over it.
    EXPECT_FALSE(ReadBytes(clean).startsWith("appareil"));

    // A name that is not UTF-8 (a Windows-1252 "µ"), in a folder and named directly: read, and
    // shown as Windows-1252.
    {
        QTemporaryDir latin;
        // A lone B5 byte is not valid UTF-8. The escape ends before the S, which is no hexadecimal
        // digit.
        const QByteArray raw = QFile::encodeName(latin.path()) + "/essai \xB5S.csv";
        const QByteArray bytes = ReadBytes(clean);
        // The file is created from the raw bytes with POSIX calls, so its name on disk does not
        // depend on the name conversion being tested.
        const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())), bytes.size());
        ::close(fd);
        const QString shown = latin.path() + u8("/essai µS.csv");
        // The second pass meets the sheet the first one left in the same folder. It must replace
        // that sheet, so one name is expected both times.
        for (const QString& arg : {latin.path(), NameFromBytes(raw)}) {
            out.clear();
            err.clear();
            EXPECT_EQ(runCommand({arg, u8("--sheet"), latin.path()}, out, err), 0) << err.toStdString();
            EXPECT_TRUE(out.startsWith(u8("fichier\t") + shown + u8("\n"))) << out.toStdString();
            EXPECT_EQ(RegularFilesIn(latin.path()).filter(u8("_bilan")), QStringList{u8("essai µS_bilan.txt")});
        }
        EXPECT_EQ(BytesOfName(NameFromBytes(raw)), raw);
    }

    // The file read reached by a link or by another spelling is still the file read.
    const QString copy = dir.filePath(u8("x.csv"));
    ASSERT_TRUE(QFile::copy(clean, copy));
    const QByteArray before = ReadBytes(copy);
    ASSERT_TRUE(QFile::link(copy, dir.filePath(u8("l.csv"))));
    // This link points to the folder that holds it, so d/x.csv and x.csv are one file although
    // x.csv itself is no link.
    ASSERT_TRUE(QFile::link(dir.path(), dir.filePath(u8("d"))));
    // In turn: the sheet through a link, the input through a link, the sheet through a linked
    // folder. Comparing the paths as text would miss all three and overwrite the measurements.
    for (const QStringList& args : {QStringList{copy, u8("--sheet"), dir.filePath(u8("l.csv"))},
                                    QStringList{dir.filePath(u8("l.csv")), u8("--sheet"), copy},
                                    QStringList{copy, u8("--sheet"), dir.filePath(u8("d/x.csv"))}}) {
        out.clear();
        err.clear();
        EXPECT_EQ(runCommand(args, out, err), 1) << args.join(u8(" ")).toStdString();
        EXPECT_TRUE(err.contains(u8("le bilan n'écrit jamais sur le fichier lu"))) << err.toStdString();
        EXPECT_EQ(ReadBytes(copy), before);
    }
}

// A folder in one call: one sheet per test file, the sheets already there passed over.
TEST_F(AnalyseCommand, AWholeFolderInOneCall) {
    QTemporaryDir dir;
    for (const char* name : {"wtw_download_sharp.csv", "wtw_download_slug.csv"})
        ASSERT_TRUE(QFile::copy(TestDataPath(("output/data/" + std::string(name)).c_str()),
                                dir.filePath(u8(name))));
    QFile old(dir.filePath(u8("ancien_bilan.txt")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    const QString sheets = dir.filePath(u8("bilans"));
    ASSERT_TRUE(QDir().mkdir(sheets));
    QString out, err;
    // An empty file read as a download makes the command exit with 1, as the test above shows, so
    // 0 also tells that ancien_bilan.txt was not read.
    ASSERT_EQ(runCommand({dir.path(), u8("--mass"), u8("100"), u8("--sheet"), sheets}, out, err), 0)
        << err.toStdString();
    EXPECT_EQ(out.count(u8("fichier\t")), 2);
    EXPECT_EQ(QDir(sheets).entryList(QDir::Files),
              (QStringList{u8("wtw_download_sharp_bilan.txt"), u8("wtw_download_slug_bilan.txt")}));

    // Two folders holding a file of the same name: the second sheet would replace the first.
    QTemporaryDir other;
    ASSERT_TRUE(QFile::copy(TestDataPath("output/data/wtw_download_slug.csv"), other.filePath(u8("wtw_download_slug.csv"))));
    out.clear();
    err.clear();
    // The first file may replace its sheet from the folder call above; what is refused is a second
    // sheet of the same name within one call.
    EXPECT_EQ(runCommand({dir.filePath(u8("wtw_download_slug.csv")), other.filePath(u8("wtw_download_slug.csv")),
                          u8("--mass"), u8("100"), u8("--sheet"), sheets},
                         out, err),
              1);
    EXPECT_TRUE(err.contains(other.filePath(u8("wtw_download_slug.csv")) + u8(" : le bilan <"))) << err.toStdString();
    EXPECT_TRUE(err.contains(u8("vient d'être écrit pour un autre fichier du même nom"))) << err.toStdString();

    // A sheet never replaces a file that is not a sheet; it does replace an older sheet.
    const QString measurement = other.filePath(u8("autre.csv"));
    ASSERT_TRUE(QFile::copy(TestDataPath("output/data/wtw_download_sharp.csv"), measurement));
    const QByteArray before = ReadBytes(measurement);
    out.clear();
    err.clear();
    // The target is a download other than the one being read, so the check against writing on the
    // input does not cover it.
    EXPECT_EQ(runCommand({dir.filePath(u8("wtw_download_slug.csv")), u8("--sheet"), measurement}, out, err), 1);
    EXPECT_TRUE(err.contains(u8("existe et n'est pas un bilan : il n'est pas remplacé"))) << err.toStdString();
    EXPECT_EQ(ReadBytes(measurement), before);

    // The factor as the window takes it: an empty line 22 is the window's default, not 1.02.
    QFile prm(home.filePath(u8("Quovalis.prm")));
    ASSERT_TRUE(prm.open(QIODevice::WriteOnly));
    for (int line = 1; line <= 30; ++line) prm.write(line == 2 ? "true\r\n" : "\r\n");
    prm.close();
    out.clear();
    EXPECT_EQ(runCommand({dir.filePath(u8("wtw_download_slug.csv"))}, out, err), 0) << err.toStdString();
    EXPECT_TRUE(out.contains(u8("aire [µS/cm.s]x1.0001\t"))) << out.toStdString();
    // This path already holds a sheet from the earlier calls, and replacing it must succeed.
    EXPECT_EQ(runCommand({dir.filePath(u8("wtw_download_slug.csv")), u8("--sheet"),
                          QDir(sheets).filePath(u8("wtw_download_slug_bilan.txt"))},
                         out, err),
              0)
        << err.toStdString();
}

TEST(Reanalysis, ClockPicksAcrossMidnightAndTheFilesOwnMark) {
    LoadedTest t;
    for (int i = 0; i < 20; ++i) {
        // Twenty clocks one second apart from 23:59:50; index 10 is 00:00:00 and the last is
        // 00:00:09. The date value is 0 in each reading, so only the clock text tells them apart.
        const int clock = (86400 - 10 + i) % 86400;
        t.readings.push_back(
            {QTime(0, 0).addSecs(clock).toString(u8("HH:mm:ss")), 0, i < 8 ? 100.0 : 150.0, 0});
    }
    t.markIndex = 7;
    Reanalysis r = BuildPassage(t, {}, 1.0);
    ASSERT_TRUE(r.error.isEmpty());
    EXPECT_EQ(r.markIndex, 7);
    EXPECT_EQ(r.data.baselineMean, 100);
    // Readings 8 to 19 are twelve steps of one second, each 50 above the baseline, with a factor
    // of 1.
    EXPECT_EQ(r.data.area, 12 * 50);
    EXPECT_EQ(r.data.tracedSeconds, 12);

    // The window covers indexes 0 to 4 and the clock 00:00:02 is index 12, which takes precedence
    // over the file's own mark at 7. Seven readings remain for the area.
    r = BuildPassage(t, {std::pair{86400 - 10, 86400 - 6}, ClockSeconds(u8("00:00:02"))}, 1.0);
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.baselineFirst, 0);
    EXPECT_EQ(r.baselineLast, 4);
    EXPECT_EQ(r.markIndex, 12);
    EXPECT_EQ(r.data.area, 7 * 50);
    EXPECT_FALSE(r.found);
    // The end may be smaller than the start: a window across midnight keeps its order and is not
    // swapped.
    EXPECT_EQ(ClockWindow(u8("23:59:50-00:00:05")), (std::pair{86390, 5}));

    // A download's session ending at the mark leaves no passage (found by the fuzzer).
    LoadedTest d;
    d.kind = LoadedTest::Kind::Download;
    const DateTime day = ToDateTime(QDateTime(QDate(2093, 5, 10), QTime(12, 0, 0)));
    for (int i = 0; i < 25; ++i) {
        // Twenty readings run from 12:00:00 to 12:00:19, then the clock jumps 121 seconds to
        // 12:02:20, which starts another session.
        const int s = i < 20 ? i : i + 120;
        d.readings.push_back(
            {QTime(12, 0).addSecs(s).toString(u8("HH:mm:ss")), day + s * OneSecond, 100.0 + i, 0});
    }
    // 12:00:19 is index 19, the last reading before the gap. The five later readings must not be
    // taken as its passage.
    r = BuildPassage(d, {std::nullopt, ClockSeconds(u8("12:00:19"))}, 1.0);
    EXPECT_EQ(r.error, u8("aucune mesure après le traçage dans la même séance"));
    r = BuildPassage(d, {std::nullopt, ClockSeconds(u8("12:00:15"))}, 1.0);
    ASSERT_TRUE(r.error.isEmpty());
    EXPECT_EQ(r.endIndex, 19); // the passage stops at the gap
    // A single clock is no window, so the result holds no value.
    EXPECT_FALSE(ClockWindow(u8("23:59:50")));
}

} // namespace
