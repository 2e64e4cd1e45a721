#include "app/analyse_command.h"
#include "decimal_sign.h"
#include "fixture_path.h"
#include "gauging/gauging.h"
#include "gauging/texts.h"
#include "io/test_file_reader.h"
#include "synthetic_slug.h"
#include "util/cp1252.h"
#include "util/file_names.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

using namespace quovalis;

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// A gauging analysed by hand, as a hydrologist reads the plotted curve: the baseline on the
// flat stretch before the rise, the mark at its last reading, the end at the first reading
// back at the baseline's level after the tail; rectangles of (value - baseline) x step.
struct HandPicks {
    const char* baselineFrom;
    const char* baselineTo; // the mark
    const char* end;
};

struct ByHand {
    double baseline = 0, sd = 0, peak = 0, area = 0;
};

ByHand byHand(const LoadedTest& t, const HandPicks& h, double factor) {
    const auto index = [&](const char* clock) {
        for (std::size_t i = 0; i < t.readings.size(); ++i)
            if (FromDateTime(t.readings[i].when).toString(u8("dd.MM.yyyy HH:mm:ss")) == u8(clock))
                return i;
        ADD_FAILURE() << "no reading at " << clock;
        return std::size_t{0};
    };
    const std::size_t from = index(h.baselineFrom), mark = index(h.baselineTo), end = index(h.end);
    ByHand e;
    for (std::size_t i = from; i <= mark; ++i)
        e.baseline += t.readings[i].value1 / static_cast<double>(mark - from + 1);
    for (std::size_t i = from; i <= mark; ++i)
        e.sd += (t.readings[i].value1 - e.baseline) * (t.readings[i].value1 - e.baseline);
    e.sd = std::sqrt(e.sd / static_cast<double>(mark - from));
    for (std::size_t i = mark + 1; i <= end; ++i) {
        const double step = std::round((t.readings[i].when - t.readings[i - 1].when) * 86400);
        e.area += (t.readings[i].value1 - e.baseline) * step * factor;
        e.peak = std::max(e.peak, t.readings[i].value1);
    }
    return e;
}

std::map<QString, QStringList> fieldsOf(const QString& text) {
    std::map<QString, QStringList> f;
    for (const QString& l : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const int tab = l.indexOf(QLatin1Char('\t'));
        f[l.left(tab)] << l.mid(tab + 1);
    }
    return f;
}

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
    void TearDown() override { qunsetenv("QUOVALIS_HOME"); }
    QTemporaryDir home;
};

// The meter's two-day download holds three gaugings among other things (a probe in the air,
// dipped into the salt bucket, lifted out of the water at the end of each session). Without
// picks each is found, with its baseline before the rise and its end before the probe leaves
// the water, within 3 % of the hand analysis; with the hand's picks, the same figures.
TEST_F(AnalyseCommand, EveryGaugingOfADownloadFoundAsByHand) {
    const QString path = TestDataPath("gauging/data/wtw-multi3620-salt-slugs.csv");
    const LoadedTest test = ReadTestFile(ReadBytes(path));
    const HandPicks hand[] = {
        {"10.05.2093 17:00:46", "10.05.2093 17:02:25", "10.05.2093 17:06:38"},
        {"10.05.2093 20:18:21", "10.05.2093 20:20:00", "10.05.2093 20:22:31"},
        {"10.05.2093 20:50:33", "10.05.2093 20:52:12", "10.05.2093 20:54:58"},
    };
    const char* out_of_water[] = {"10.05.2093 17:14:59", "10.05.2093 20:23:11",
                                  "10.05.2093 20:58:42"};
    QString out, err;
    ASSERT_EQ(runCommand({path, u8("--mass"), u8("100"), u8("--cf"), u8("0,48")}, out, err), 0)
        << err.toStdString();
    const QStringList sheets = out.split(u8("\n\n"));
    ASSERT_EQ(sheets.size(), 3) << out.toStdString();
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k + 1);
        const ByHand e = byHand(test, hand[k], 1.02);
        auto f = fieldsOf(sheets[k]);
        EXPECT_EQ(f[u8("passage")], QStringList{u8("%1 sur 3 trouvé(s)").arg(k + 1)});
        EXPECT_EQ(f[u8("fin par")], QStringList{u8("retour à la base")});
        EXPECT_LT(f[u8("fin")].value(0), u8(out_of_water[k]));
        // The baseline: flat readings only, none of the rise (the meter reads to 0.1 µS/cm).
        EXPECT_NEAR(f[u8("base moyenne [µS/cm]")].value(0).toDouble(), e.baseline, 0.01);
        EXPECT_LT(f[u8("base écart-type [µS/cm]")].value(0).toDouble(), 0.05);
        EXPECT_NEAR(f[u8("hauteur du pic [µS/cm]")].value(0).toDouble(), e.peak - e.baseline, 0.01);
        EXPECT_EQ(f[u8("fond sous la vague")], QStringList{u8("plat, à la base avant")});
        const double q = 100 * 1000 / (0.48 * e.area);
        EXPECT_NEAR(f[u8("Q [L/s]")].value(0).toDouble(), q, 0.03 * q);
        EXPECT_EQ(f[u8("alerte")], QStringList{u8("aucune")});
        EXPECT_TRUE(err.contains(u8(" (passage %1 sur 3)").arg(k + 1)));

        // The hand's picks, by date and time: the hand's figures.
        QString pickedOut, pickedErr;
        ASSERT_EQ(
            runCommand({path, u8("--mass"), u8("100"), u8("--cf"), u8("0,48"), u8("--baseline"),
                        u8(hand[k].baselineFrom) + u8("-") + u8(hand[k].baselineTo), u8("--end"),
                        u8(hand[k].end)},
                       pickedOut, pickedErr),
            0)
            << pickedErr.toStdString();
        auto p = fieldsOf(pickedOut);
        EXPECT_NEAR(p[u8("aire [µS/cm.s]x1.02")].value(0).toDouble(), e.area, 5e-4);
        EXPECT_NEAR(p[u8("Q [L/s]")].value(0).toDouble(), q, 5e-5);
        EXPECT_EQ(p[u8("fin par")], QStringList{u8("choisie")});
    }

    // A time of day is taken on the day readings stand at it (the second day here), whether
    // the date is given or not; a reversed window is said as such.
    QString byTime, byDate, e1, e2;
    ASSERT_EQ(runCommand({path, u8("--baseline"), u8("17:00:46-17:02:25")}, byTime, e1), 0)
        << e1.toStdString();
    ASSERT_EQ(runCommand({path, u8("--baseline"), u8("10.05.2093 17:00:46-10.05.2093 17:02:25")},
                         byDate, e2),
              0);
    EXPECT_EQ(byTime, byDate);
    EXPECT_EQ(fieldsOf(byTime)[u8("base")],
              QStringList{u8("10.05.2093 17:00:46 - 10.05.2093 17:02:25 (choisie)")});
    EXPECT_EQ(runCommand({path, u8("--baseline"), u8("17:02:25-17:00:46")}, byTime, e1), 1);
    EXPECT_TRUE(e1.contains(
        u8("fenêtre de base inversée : 10.05.2093 17:00:46 est avant 10.05.2093 17:02:25")))
        << e1.toStdString();

    // One slug kept.
    QString one;
    ASSERT_EQ(runCommand({path, u8("--slug"), u8("2")}, one, e1), 0);
    EXPECT_EQ(one.count(u8("fichier\t")), 1);
    EXPECT_EQ(fieldsOf(one)[u8("passage")], QStringList{u8("2 sur 3 trouvé(s)")});
    EXPECT_EQ(runCommand({path, u8("--slug"), u8("4")}, one, e1), 1);
    EXPECT_TRUE(e1.contains(u8("passage 4 : 3 passage(s) trouvé(s)"))) << e1.toStdString();
}

// A sheet refused for one slug (a file of that name that is no sheet) leaves the day's other
// slugs their sheets and season lines; the run still says it failed.
TEST_F(AnalyseCommand, ASheetRefusedLeavesTheOtherSlugsOfTheFileTheirs) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u8("jour.csv"));
    ASSERT_TRUE(QFile::copy(TestDataPath("gauging/data/wtw-multi3620-salt-slugs.csv"), path));
    const QString sheets = dir.filePath(u8("bilans"));
    ASSERT_TRUE(QDir().mkpath(sheets));
    const QString blocked = QDir(sheets).filePath(u8("jour_1_bilan.txt"));
    {
        QFile f(blocked);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("notes\n");
    }
    QString out, err;
    EXPECT_EQ(runCommand({path, u8("--mass"), u8("100"), u8("--sheet"), sheets}, out, err), 1);
    EXPECT_TRUE(err.contains(u8("jour.csv : <") + blocked +
                             u8("> existe et n'est pas un bilan : il n'est pas remplacé")))
        << err.toStdString();
    EXPECT_EQ(ReadBytes(blocked), QByteArray("notes\n"));
    for (const char* k : {"2", "3"})
        EXPECT_TRUE(ReadBytes(QDir(sheets).filePath(u8("jour_%1_bilan.txt").arg(u8(k))))
                        .startsWith("appareil\t"))
            << k;
    const QStringList table =
        QString::fromLatin1(ReadBytes(QDir(sheets).filePath(u8("jaugeages.csv"))))
            .split(u8("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(table.size(), 3) << table.join(u8("|")).toStdString();
    EXPECT_EQ(out.count(u8("fichier\t")), 3); // every slug judged and shown all the same
}

#ifndef _WIN32 // FIFOs, devices, links and names that are not UTF-8
TEST_F(AnalyseCommand, PicksSheetsAndFailures) {
    const QString clean = TestDataPath("io/data/wtw_download_slug.csv");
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
    EXPECT_EQ(f[u8("base mesures")], QStringList{u8("60")});
    EXPECT_EQ(f[u8("traçage")], QStringList{u8("10.05.2093 20:52:10")});
    EXPECT_EQ(f[u8("Q [L/s]")], QStringList{u8("--- (masse de sel non saisie)")});
    QStringList written = cp1252::decode(ReadBytes(sheet)).split(u8("\r\n"));
    written.removeLast();
    EXPECT_EQ(u8("fichier\t") + clean + u8("\n") + written.join(u8("\n")) + u8("\n"), out);

    // Unreadable files among others: each reason on standard error, exit 1, the others
    // analysed. A FIFO or a device is refused before it is opened for reading (it would block
    // or never end).
    const QString empty = dir.filePath(u8("vide.txt"));
    QFile(empty).open(QIODevice::WriteOnly);
    const QString fifo = dir.filePath(u8("tube.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    out.clear();
    err.clear();
    EXPECT_EQ(
        runCommand({empty, clean, dir.filePath(u8("absent.txt")), fifo, u8("/dev/zero")}, out, err),
        1);
    EXPECT_TRUE(err.contains(empty + u8(" : fichier vide"))) << err.toStdString();
    EXPECT_TRUE(err.contains(dir.filePath(u8("absent.txt")) + u8(" : "))) << err.toStdString();
    EXPECT_TRUE(err.contains(fifo + u8(" : ce n'est pas un fichier ordinaire")))
        << err.toStdString();
    EXPECT_TRUE(err.contains(u8("/dev/zero : ce n'est pas un fichier ordinaire")))
        << err.toStdString();
    EXPECT_EQ(out.count(u8("fichier\t")), 1);

    // Picks that name no reading; a command line it does not understand.
    struct Case {
        QStringList args;
        int code;
        const char* message;
    };
    for (const Case& c :
         {Case{{clean, u8("--mark"), u8("19:00:00")},
               1,
               " : traçage à 10.05.2093 19:00:00 : hors des mesures (10.05.2093 20:50:46 à "
               "10.05.2093 "
               "20:55:26)"},
          Case{{clean, u8("--baseline"), u8("21:00:00-21:10:00")},
               1,
               " : aucune mesure entre 10.05.2093 21:00:00 et 10.05.2093 21:10:00"},
          Case{{clean, u8("--mark"), u8("25:00")}, 2, "traçage <25:00> : HH:MM:SS attendu"},
          Case{{clean, u8("--mass")}, 2, "--mass sans valeur"},
          Case{{clean, u8("--mass"), u8("-3")}, 2, "masse <-3> illisible"},
          Case{{clean, u8("--cf-uncertainty"), u8("150")},
               2,
               "incertitude <150> illisible ou hors de 0 à 100"},
          Case{{clean, u8("--colour"), u8("x")}, 2, "option inconnue --colour"},
          Case{{clean, clean, u8("--sheet"), sheet}, 2, "--sheet doit nommer un dossier"},
          Case{{u8("--probes"), clean}, 2, "--probes : deux fichiers attendus"},
          Case{{u8("--probes"), clean, u8("--mass"), u8("1")},
               2,
               "--probes : deux fichiers attendus"},
          Case{{clean, u8("--probes"), clean, clean}, 2, "--probes se donne seul"},
          Case{{clean, u8("--cf2"), u8("0.5")}, 2, "--cf2 ne sert qu'avec --probes"},
          Case{{clean, clean, u8("--columns"), u8("1,2,3")},
               2,
               "deux colonnes de conductivité : un seul fichier"},
          Case{{clean, u8("--columns"), u8("1,2,")},
               2,
               "HEURE,VALEUR ou HEURE,VALEUR1,VALEUR2 attendu"},
          Case{{u8("--probes"), clean, clean, u8("--cf2"), u8("0")},
               2,
               "CF de la sonde 2 <0> illisible"},
          Case{{clean, u8("--sheet"), clean}, 1, "le bilan n'écrit jamais sur le fichier lu"}}) {
        out.clear();
        err.clear();
        EXPECT_EQ(runCommand(c.args, out, err), c.code) << c.message;
        EXPECT_TRUE(err.contains(u8(c.message))) << err.toStdString();
    }
    EXPECT_FALSE(ReadBytes(clean).startsWith("appareil"));

    // A name that is not UTF-8 (a Windows-1252 "µ"), in a folder and named directly: read, and
    // shown as Windows-1252.
    {
        QTemporaryDir latin;
        const QByteArray raw = QFile::encodeName(latin.path()) + "/essai \xB5S.csv";
        const QByteArray bytes = ReadBytes(clean);
        const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())), bytes.size());
        ::close(fd);
        const QString shown = latin.path() + u8("/essai µS.csv");
        for (const QString& arg : {latin.path(), NameFromBytes(raw)}) {
            out.clear();
            err.clear();
            EXPECT_EQ(runCommand({arg, u8("--sheet"), latin.path()}, out, err), 0)
                << err.toStdString();
            EXPECT_TRUE(out.startsWith(u8("fichier\t") + shown + u8("\n"))) << out.toStdString();
            EXPECT_EQ(RegularFilesIn(latin.path()).filter(u8("_bilan")),
                      (QStringList{u8("essai µS_bilan.png"), u8("essai µS_bilan.txt")}));
        }
        EXPECT_EQ(BytesOfName(NameFromBytes(raw)), raw);
    }

    // The file read reached by a link or by another spelling is still the file read.
    const QString copy = dir.filePath(u8("x.csv"));
    ASSERT_TRUE(QFile::copy(clean, copy));
    const QByteArray before = ReadBytes(copy);
    ASSERT_TRUE(QFile::link(copy, dir.filePath(u8("l.csv"))));
    ASSERT_TRUE(QFile::link(dir.path(), dir.filePath(u8("d"))));
    for (const QStringList& args :
         {QStringList{copy, u8("--sheet"), dir.filePath(u8("l.csv"))},
          QStringList{dir.filePath(u8("l.csv")), u8("--sheet"), copy},
          QStringList{copy, u8("--sheet"), dir.filePath(u8("d/x.csv"))}}) {
        out.clear();
        err.clear();
        EXPECT_EQ(runCommand(args, out, err), 1) << args.join(u8(" ")).toStdString();
        EXPECT_TRUE(err.contains(u8("le bilan n'écrit jamais sur le fichier lu")))
            << err.toStdString();
        EXPECT_EQ(ReadBytes(copy), before);
    }
}
#endif

// A folder in one call: one sheet per slug of each file, named apart, the sheets already
// there passed over; a file without a slug (a probe dipped into the salt bucket, seconds
// long) says so and the others are still analysed.
// A logger's export of a quiet stream: two hours at 10 s, 120 µS/cm with a noise of 0.3, and
// a bump of `bump` µS/cm at 11:00.
QString quietStream(const QString& folder, double bump) {
    synthetic::Noise noise(7);
    QString text = u8("Date Time,Cond (uS/cm)\n");
    const QDateTime start(QDate(2026, 6, 11), QTime(10, 0));
    for (int i = 0; i < 720; ++i) {
        const double t = 10.0 * i, z = (t - 3600) / 120;
        const double v =
            std::round((120 + bump * std::exp(-0.5 * z * z) + 0.3 * noise.Gauss()) * 10) / 10;
        text += start.addSecs(10 * i).toString(u8("dd.MM.yyyy HH:mm:ss")) + u8(",") +
                QString::number(v, 'f', 1) + u8("\n");
    }
    const QString path = QDir(folder).filePath(u8("ruisseau.csv"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(text.toUtf8());
    return path;
}

// No slug in a curve: the message names the largest rise seen and how to pick one; the mark
// given, the sheet says how far the peak stands out of the noise. With a salt mass or not.
TEST_F(AnalyseCommand, NoSlugFoundNamesTheLargestRiseAndAMarkGivenIsJudged) {
    QTemporaryDir dir;
    const QString path = quietStream(dir.path(), 0.6);
    ASSERT_FALSE(path.isEmpty());
    static const QRegularExpression said(
        u8("ruisseau.csv : aucun passage de sel trouvé dans la courbe : choisir le traçage "
           "\\(--mark hh:mm:ss, ou un clic dans « relire… »\\) ; plus forte montée vue : "
           "\\+(\\d+[.,]\\d+) µS/cm à 11.06.2026 (\\d\\d:\\d\\d:\\d\\d), (\\d+[.,]\\d) fois le "
           "bruit des "
           "mesures\n$"));
    for (const QStringList& salt : {QStringList{}, QStringList{u8("--mass"), u8("100")}}) {
        SCOPED_TRACE(salt.join(u8(" ")).toStdString());
        QString out, err;
        EXPECT_EQ(runCommand(QStringList{path} + salt, out, err), 1);
        const auto m = said.match(err);
        ASSERT_TRUE(m.hasMatch()) << err.toStdString();
        // Near the bump, about its height, a couple of deviations of the noise.
        const double height = m.captured(1).replace(u8(","), u8(".")).toDouble();
        EXPECT_GT(height, 0.2);
        EXPECT_LT(height, 1.5);
        EXPECT_LT(std::abs(QTime(11, 0).secsTo(QTime::fromString(m.captured(2), u8("HH:mm:ss")))),
                  600);
        const double sigmas = m.captured(3).replace(u8(","), u8(".")).toDouble();
        EXPECT_NEAR(sigmas, height / 0.3, 0.5 * height / 0.3);

        out.clear();
        err.clear();
        ASSERT_EQ(runCommand(QStringList{path, u8("--mark"), u8("10:57:00")} + salt, out, err), 0)
            << err.toStdString();
        const auto f = fieldsOf(out);
        const double peak = f.at(u8("hauteur du pic [µS/cm]")).value(0).toDouble();
        const double over = f.at(u8("hauteur du pic [fois le bruit du fond]")).value(0).toDouble();
        EXPECT_GT(peak, 0);
        EXPECT_NEAR(over, peak / 0.3, 0.3 * peak / 0.3);
        EXPECT_EQ(f.at(u8("Q [L/s]")).value(0).startsWith(u8("---")), salt.isEmpty());
    }
    // A slug that stands clear: found, and the sheet says by how much.
    QString out, err;
    ASSERT_EQ(runCommand({quietStream(dir.path(), 15)}, out, err), 0) << err.toStdString();
    EXPECT_NEAR(fieldsOf(out).at(u8("hauteur du pic [fois le bruit du fond]")).value(0).toDouble(),
                50, 10);
}

// Two probes of a day's three slugs, the second probe out of the water for the second slug:
// the first and the last are judged, and the one probe 2 missed is named, not the end of the day.
TEST_F(AnalyseCommand, TwoProbesCarryOnPastASlugProbeTwoMissed) {
    QTemporaryDir dir;
    const std::vector<synthetic::Slug> day{
        {3600, 300, 0.5, 5, 20000}, {3 * 3600, 300, 0.5, 5, 20000}, {5 * 3600, 300, 0.5, 5, 20000}};
    const auto write = [&](const char* name, const std::vector<synthetic::Slug>& slugs) {
        const synthetic::Recording r = synthetic::Record(
            5, 7 * 3600, slugs, [](double) { return 120.0; }, 0.1, 0.1);
        QString text = u8("Date Time,Cond (uS/cm)\n");
        const QDateTime start(QDate(2026, 6, 11), QTime(8, 0));
        for (int i = 0; i < r.series.Size(); ++i)
            text += start.addSecs(static_cast<int>(r.series.t[static_cast<std::size_t>(i)]))
                        .toString(u8("dd.MM.yyyy HH:mm:ss")) +
                    u8(",") + QString::number(r.series.value[static_cast<std::size_t>(i)], 'f', 1) +
                    u8("\n");
        QFile f(dir.filePath(u8(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        return f.fileName();
    };
    const QString one = write("rive_gauche.csv", day);
    const QString two = write("rive_droite.csv", {day[0], day[2]});
    QString out, err;
    EXPECT_EQ(runCommand({u8("--probes"), one, two, u8("--mass"), u8("1000")}, out, err), 1);
    EXPECT_EQ(out.count(u8("fichier\t")), 2) << out.toStdString();
    EXPECT_EQ(err.count(u8("la sonde 2 n'a pas de passage à l'heure de celui de la sonde 1 "
                           "(11.06.2026 11:")),
              1)
        << err.toStdString();
    // The judged slugs are the first and the last, poured an hour after 08:00 and 12:00 (each
    // sheet marks both probes).
    const QStringList marks = out.split(u8("\n")).filter(QRegularExpression(u8("^traçage\t")));
    ASSERT_EQ(marks.size(), 4) << out.toStdString();
    EXPECT_TRUE(marks.first().contains(u8(" 09:"))) << marks.first().toStdString();
    EXPECT_TRUE(marks.last().contains(u8(" 13:"))) << marks.last().toStdString();
}

TEST_F(AnalyseCommand, AWholeFolderInOneCall) {
    QTemporaryDir dir;
    for (const char* name :
         {"gauging/data/wtw-multi3620-salt-slugs.csv", "io/data/wtw_download_slug.csv"})
        ASSERT_TRUE(QFile::copy(TestDataPath(name), dir.filePath(QFileInfo(u8(name)).fileName())));
    QFile old(dir.filePath(u8("ancien_bilan.txt")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    const QString sheets = dir.filePath(u8("bilans"));
    ASSERT_TRUE(QDir().mkdir(sheets));
    QString out, err;
    ASSERT_EQ(runCommand({dir.path(), u8("--mass"), u8("100"), u8("--sheet"), sheets}, out, err), 0)
        << err.toStdString();
    EXPECT_EQ(out.count(u8("fichier\t")), 4);
    // Each sheet with its picture, and the season's table beside them: a line per passage.
    EXPECT_EQ(QDir(sheets).entryList(QDir::Files),
              (QStringList{u8("jaugeages.csv"), u8("wtw-multi3620-salt-slugs_1_bilan.png"),
                           u8("wtw-multi3620-salt-slugs_1_bilan.txt"),
                           u8("wtw-multi3620-salt-slugs_2_bilan.png"),
                           u8("wtw-multi3620-salt-slugs_2_bilan.txt"),
                           u8("wtw-multi3620-salt-slugs_3_bilan.png"),
                           u8("wtw-multi3620-salt-slugs_3_bilan.txt"),
                           u8("wtw_download_slug_bilan.png"), u8("wtw_download_slug_bilan.txt")}));
    const QStringList table =
        QString::fromLatin1(ReadBytes(QDir(sheets).filePath(u8("jaugeages.csv"))))
            .split(u8("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(table.size(), 5);
    // Files outside the table's folder by their whole path; numbers with the files' comma.
    EXPECT_TRUE(
        table[1].contains(u8(";") + dir.filePath(u8("wtw-multi3620-salt-slugs.csv #1;100,000;"))))
        << table[1].toStdString();
    EXPECT_TRUE(table[4].contains(u8(";") + dir.filePath(u8("wtw_download_slug.csv;"))))
        << table[4].toStdString();
    // The same season analysed again replaces its lines.
    ASSERT_EQ(runCommand({dir.path(), u8("--mass"), u8("100"), u8("--sheet"), sheets}, out, err),
              0);
    EXPECT_EQ(QString::fromLatin1(ReadBytes(QDir(sheets).filePath(u8("jaugeages.csv"))))
                  .count(u8("\r\n")),
              5);
    const QString blip = TestDataPath("io/data/wtw_download_sharp.csv");
    EXPECT_EQ(runCommand({blip}, out, err), 1);
    EXPECT_TRUE(
        err.contains(u8(" : aucun passage de sel trouvé dans la courbe : choisir le traçage")))
        << err.toStdString();

    // Two folders holding a file of the same name: the second sheet would replace the first.
    QTemporaryDir other;
    ASSERT_TRUE(QFile::copy(TestDataPath("io/data/wtw_download_slug.csv"),
                            other.filePath(u8("wtw_download_slug.csv"))));
    out.clear();
    err.clear();
    EXPECT_EQ(runCommand({dir.filePath(u8("wtw_download_slug.csv")),
                          other.filePath(u8("wtw_download_slug.csv")), u8("--mass"), u8("100"),
                          u8("--sheet"), sheets},
                         out, err),
              1);
    EXPECT_TRUE(err.contains(other.filePath(u8("wtw_download_slug.csv")) + u8(" : le bilan <")))
        << err.toStdString();
    EXPECT_TRUE(err.contains(u8("vient d'être écrit pour un autre fichier du même nom")))
        << err.toStdString();

    // A sheet never replaces a file that is not a sheet; it does replace an older sheet.
    const QString measurement = other.filePath(u8("autre.csv"));
    ASSERT_TRUE(QFile::copy(TestDataPath("io/data/wtw_download_sharp.csv"), measurement));
    const QByteArray before = ReadBytes(measurement);
    out.clear();
    err.clear();
    EXPECT_EQ(runCommand({dir.filePath(u8("wtw_download_slug.csv")), u8("--sheet"), measurement},
                         out, err),
              1);
    EXPECT_TRUE(err.contains(u8("existe et n'est pas un bilan : il n'est pas remplacé")))
        << err.toStdString();
    EXPECT_EQ(ReadBytes(measurement), before);

    // The factor as the window takes it: an empty line 22 is the window's default, not 1.02.
    QFile prm(home.filePath(u8("Quovalis.prm")));
    ASSERT_TRUE(prm.open(QIODevice::WriteOnly));
    for (int line = 1; line <= 30; ++line)
        prm.write(line == 2 ? "true\r\n" : "\r\n");
    prm.close();
    out.clear();
    EXPECT_EQ(runCommand({dir.filePath(u8("wtw_download_slug.csv"))}, out, err), 0)
        << err.toStdString();
    EXPECT_TRUE(out.contains(u8("aire [µS/cm.s]x1.0001\t"))) << out.toStdString();
    EXPECT_EQ(runCommand({dir.filePath(u8("wtw_download_slug.csv")), u8("--sheet"),
                          QDir(sheets).filePath(u8("wtw_download_slug_bilan.txt"))},
                         out, err),
              0)
        << err.toStdString();
}

TEST(Reanalysis, ClockPicksAcrossMidnightAndTheFilesOwnMark) {
    LoadedTest t;
    for (int i = 0; i < 20; ++i) {
        const int clock = (86400 - 10 + i) % 86400;
        t.readings.push_back(
            {QTime(0, 0).addSecs(clock).toString(u8("HH:mm:ss")), 0, 0, i < 8 ? 100.0 : 150.0});
    }
    t.markIndex = 7;
    t.prefix = u8("µ");
    t.unit1 = u8("S/cm");
    const SaltSettings salt{1000.0, 0.5, 5};
    const Recording across(SeriesOf(t), salt);
    Selection s = across.Select({}, t.markIndex);
    ASSERT_TRUE(s.error.isEmpty()) << s.error.toStdString();
    EXPECT_EQ(s.mark, 7);
    EXPECT_EQ(s.markBy, Chosen::FromFile);
    GaugingResult g = across.Judge(s, 1.0);
    EXPECT_EQ(g.background.before.value, 100);
    EXPECT_EQ(g.area.value, 12 * 50);
    EXPECT_EQ(g.area.seconds, 12);

    Picks picks;
    picks.baseline = std::pair<TimePick, TimePick>{86400 - 10, 86400 - 6};
    picks.mark = ClockSeconds(u8("00:00:02"));
    s = across.Select(picks, t.markIndex);
    ASSERT_TRUE(s.error.isEmpty()) << s.error.toStdString();
    EXPECT_EQ(s.baselineFirst, 0);
    EXPECT_EQ(s.mark, 12);
    EXPECT_EQ(s.markBy, Chosen::Picked);
    g = across.Judge(s, 1.0);
    EXPECT_EQ(s.baselineLast, 4);
    EXPECT_EQ(g.background.before.Count(), 5);
    EXPECT_EQ(g.background.before.value, 100);
    EXPECT_EQ(g.area.value, 7 * 50);
    EXPECT_EQ(ParseTimeWindow(u8("23:59:50-00:00:05")), (std::pair{TimePick(86390), TimePick(5)}));

    // A download's stretch ending at the mark leaves no passage (found by the fuzzer).
    LoadedTest d;
    d.kind = LoadedTest::Kind::Download;
    d.clock = ClockKind::Dated;
    const DateTime day = ToDateTime(QDateTime(QDate(2093, 5, 10), QTime(12, 0, 0)));
    for (int i = 0; i < 25; ++i) {
        const int sec = i < 20 ? i : i + 120;
        d.readings.push_back({QTime(12, 0).addSecs(sec).toString(u8("HH:mm:ss")),
                              day + sec * OneSecond, 0, 100.0 + i});
    }
    const Recording holed(SeriesOf(d), salt);
    Picks mark;
    mark.mark = ClockSeconds(u8("12:00:19"));
    EXPECT_EQ(holed.Select(mark).error, u8("aucune mesure après le traçage dans la même séance"));
    mark.mark = ClockSeconds(u8("12:00:15"));
    s = holed.Select(mark);
    ASSERT_TRUE(s.error.isEmpty());
    EXPECT_EQ(holed.Judge(s, 1.0).End(), 19); // the passage stops at the hole
    EXPECT_FALSE(ParseTimeWindow(u8("23:59:50")));
}

// Curves of known area, made here: a Gaussian slug and an advection-dispersion one with its
// long tail, on a flat stream read with noise and at a meter's resolution, with hours of
// stream after the passage or a probe lifted out before the end. Found without any pick, the
// discharge is within 1 % of the truth.
struct Synthetic {
    const char* what;
    std::function<double(double)> above; // the salt's rise above the stream, s after the start
    double noise;                        // standard deviation of the readings
    double resolution;                   // the meter's step (0: none)
    double seconds;                      // readings, one a second
    double outAt;                        // the probe lifted out (0: never)
    bool cutShort = false;               // ...before the curve was back: flagged, no truth to meet
};

LoadedTest syntheticDownload(const Synthetic& c) {
    LoadedTest t;
    t.kind = LoadedTest::Kind::Download;
    t.clock = ClockKind::Dated;
    t.prefix = u8("µ");
    t.unit1 = u8("S/cm");
    const DateTime day = ToDateTime(QDateTime(QDate(2026, 7, 1), QTime(9, 0, 0)));
    std::uint64_t state = 88172645463325252ull; // the same noise every run, on every compiler
    const auto uniform = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return (static_cast<double>(state >> 11) + 0.5) / 9007199254740992.0;
    };
    for (int i = 0; i < static_cast<int>(c.seconds); ++i) {
        const double gauss = std::sqrt(-2 * std::log(uniform())) * std::cos(2 * M_PI * uniform());
        double v = 50.0 + c.above(i) + c.noise * gauss;
        if (c.outAt > 0 && i >= c.outAt) v = 0.1;
        if (c.resolution > 0) v = std::round(v / c.resolution) * c.resolution;
        t.readings.push_back(
            {QTime(9, 0).addSecs(i).toString(u8("HH:mm:ss")), day + i * OneSecond, 0, v});
    }
    return t;
}

// The area under the rise, integrated finely.
double trueArea(const std::function<double(double)>& above, double until) {
    double a = 0;
    for (double t = 0; t < until; t += 0.01)
        a += above(t + 0.005) * 0.01;
    return a;
}

TEST(Reanalysis, SyntheticSlugsFoundWithinOnePercent) {
    const auto gaussian = [](double t) {
        return 40 * std::exp(-0.5 * std::pow((t - 900) / 60, 2));
    };
    // Advection-dispersion from an instant injection 200 m upstream, 0.5 m/s, D = 5 m²/s.
    const auto ade = [](double t) {
        const double s = t - 600;
        if (s <= 0) return 0.0;
        return 2000 / std::sqrt(4 * M_PI * 5 * s) *
               std::exp(-std::pow(200 - 0.5 * s, 2) / (4 * 5 * s));
    };
    const Synthetic cases[] = {
        {"Gaussian, flat, three hours after", gaussian, 0, 0, 900 + 3 * 3600, 0},
        {"Gaussian, noise and resolution", gaussian, 0.1, 0.1, 900 + 3600, 0},
        {"dispersion tail, noise", ade, 0.1, 0.1, 600 + 3 * 3600, 0},
        {"dispersion tail, probe lifted out after the passage", ade, 0.1, 0.1, 600 + 3600,
         600 + 2400},
        {"dispersion tail, probe lifted out in the tail", ade, 0.1, 0.1, 600 + 3600, 600 + 700,
         true},
    };
    const SaltSettings salt{1000.0, 0.5, 5};
    for (const Synthetic& c : cases) {
        SCOPED_TRACE(c.what);
        const LoadedTest t = syntheticDownload(c);
        const Recording r(SeriesOf(t), salt);
        const Selection s = r.Select({});
        ASSERT_TRUE(s.error.isEmpty()) << s.error.toStdString();
        EXPECT_EQ(s.slugCount, 1);
        const GaugingResult g = r.Judge(s, 1.0);
        ASSERT_TRUE(g.discharge.q) << NoDischargeText(g.discharge.why).toStdString();
        EXPECT_NEAR(g.background.before.value, 50.0, std::max(1e-6, 3 * c.noise + c.resolution));
        EXPECT_EQ(g.background.end.by == EndBy::ProbeOut, c.cutShort);
        const QStringList flags = FlagLines(g).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (c.cutShort) {
            // The passage ends before the fall: the readings out of the water count for nothing.
            EXPECT_EQ(
                flags,
                (QStringList{u8("pas de retour à la base : encore 16 % du pic"),
                             u8("sonde hors de l'eau ? la courbe tombe sous la base à 09:21:39")}));
            EXPECT_EQ(g.End(), 1299);
            continue;
        }
        EXPECT_TRUE(flags.isEmpty()) << flags.join(u8("; ")).toStdString();
        const double truth = 1000 * 1000 / (0.5 * trueArea(c.above, c.seconds));
        EXPECT_NEAR(*g.discharge.q, truth, 0.01 * truth);
    }
}

// A conductivity logger's own export (quoted CSV, US dates, a 12-hour clock with Swedish
// markers, units in the header): the logger goes into the water twenty minutes before the
// slug (a step from 5.7 to 34 µS/cm that stays), then the slug, then the logger is moved
// (a fall to 12.5). The test reads the fixture itself and analyses the slug by hand.
TEST_F(AnalyseCommand, ALoggersExportReadAndItsSlugFound) {
    const QString path = TestDataPath("gauging/data/hobo-salt-slug-miellajokka.csv");
    std::vector<std::pair<QTime, double>> r;
    for (const QString& line : QString::fromUtf8(ReadBytes(path)).split(u8("\r\n")).mid(1)) {
        const QStringList f = line.split(QLatin1Char(','));
        if (f.size() < 3) continue;
        QTime t = QTime::fromString(f[1].mid(9, 8), u8("hh:mm:ss"));
        if (f[1].endsWith(u8("em")) && t.hour() < 12) t = t.addSecs(12 * 3600);
        r.push_back({t, f[2].toDouble()});
    }
    ASSERT_GT(r.size(), 3000u);
    const auto at = [&](const char* clock) {
        const QTime t = QTime::fromString(u8(clock), u8("hh:mm:ss"));
        return static_cast<std::size_t>(
            std::find_if(r.begin(), r.end(), [&](const auto& x) { return x.first == t; }) -
            r.begin());
    };
    const std::size_t from = at("19:30:58"), mark = at("19:34:18");
    double base = 0;
    for (std::size_t i = from; i <= mark; ++i)
        base += r[i].second / static_cast<double>(mark - from + 1);
    std::size_t peak = mark, end = mark;
    for (std::size_t i = mark; i < r.size() && r[i].first < QTime(19, 45); ++i)
        if (r[i].second > r[peak].second) peak = i;
    for (end = peak; r[end].second > base + 0.05; ++end) {
    }
    double area = 0;
    for (std::size_t i = mark + 1; i <= end; ++i)
        area += r[i].second - base;
    const double q = 3005.2 * 1000 / (0.4441 * area);
    EXPECT_NEAR(q, 1508, 0.01 * 1508); // the published figure

    QString out, err;
    const QStringList salt{u8("--mass"), u8("3005.2"),   u8("--cf"),
                           u8("0.4441"), u8("--factor"), u8("1")};
    ASSERT_EQ(
        runCommand(QStringList{path, u8("--baseline"), u8("19:30:58-19:34:18"), u8("--mark"),
                               u8("19:34:18"), u8("--end"), r[end].first.toString(u8("HH:mm:ss"))} +
                       salt,
                   out, err),
        0)
        << err.toStdString();
    EXPECT_NEAR(fieldsOf(out)[u8("Q [L/s]")].value(0).toDouble(), q, 0.01 * q);
    EXPECT_TRUE(err.contains(
        u8("colonnes lues : « Date Time, GMT+02:00 » (dates mois/jour), « Low Range, μS/cm "
           "(LGR S/N: 10720196, SEN S/N: 10720196) » (gamme basse, la plus fine)")))
        << err.toStdString();

    // The logger's "Low Range" is its raw conductivity, beside the water's temperature: referred
    // to 25 °C reading by reading (2 %/°C), by hand and by the program, over the same passage.
    std::vector<double> temperature;
    for (const QString& line : QString::fromUtf8(ReadBytes(path)).split(u8("\r\n")).mid(1))
        if (const QStringList f = line.split(QLatin1Char(',')); f.size() >= 4)
            temperature.push_back(f[3].toDouble());
    ASSERT_EQ(temperature.size(), r.size());
    const auto at25 = [&](std::size_t i) {
        return r[i].second / (1 + 0.02 * (temperature[i] - 25));
    };
    double base25 = 0, area25 = 0, low = 1e9, high = -1e9;
    for (std::size_t i = from; i <= mark; ++i)
        base25 += at25(i) / static_cast<double>(mark - from + 1);
    for (std::size_t i = mark + 1; i <= end; ++i) {
        area25 += at25(i) - base25;
        low = std::min(low, temperature[i]);
        high = std::max(high, temperature[i]);
    }
    const double q25 = 3005.2 * 1000 / (0.4441 * area25);
    ASSERT_GT(std::abs(q25 / q - 1), 0.01); // the water was not at 25 °C: it matters
    out.clear();
    ASSERT_EQ(runCommand(QStringList{path, u8("--baseline"), u8("19:30:58-19:34:18"), u8("--mark"),
                                     u8("19:34:18"), u8("--end"),
                                     r[end].first.toString(u8("HH:mm:ss")), u8("--raw"), u8("2")} +
                             salt,
                         out, err),
              0)
        << err.toStdString();
    auto compensated = fieldsOf(out);
    EXPECT_NEAR(compensated[u8("Q [L/s]")].value(0).toDouble(), q25, 1e-3 * q25);
    EXPECT_NEAR(compensated[u8("base moyenne [µS/cm]")].value(0).toDouble(), base25, 1e-3);
    EXPECT_EQ(compensated[u8("température min [°C]")].value(0), QString::number(low, 'f', 2));
    EXPECT_EQ(compensated[u8("température max [°C]")].value(0), QString::number(high, 'f', 2));
    EXPECT_EQ(compensated[u8("conductivité ramenée à 25 °C")],
              QStringList{u8("oui, 2.00 %/°C (mesures brutes)")});

    // Without picks: the slug, not the logger going into the water.
    out.clear();
    ASSERT_EQ(runCommand(QStringList{path} + salt, out, err), 0) << err.toStdString();
    auto f = fieldsOf(out);
    EXPECT_EQ(f[u8("passage")], QStringList{u8("1 sur 1 trouvé(s)")});
    EXPECT_GT(f[u8("traçage")].value(0), u8("22.07.2016 19:30:00"));
    EXPECT_LT(f[u8("fin")].value(0), u8("22.07.2016 19:53:48"));
    EXPECT_NEAR(f[u8("Q [L/s]")].value(0).toDouble(), q, 0.03 * q);
    EXPECT_EQ(f[u8("alerte")], QStringList{u8("aucune")});
}

// A file of thousands of lines a reader cannot read says so in a few; the date and the time in
// columns of their own are named as one on the command line.
TEST_F(AnalyseCommand, ThousandsOfBadLinesAreSaidInAFew) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u8("ctd.csv"));
    QByteArray bytes = "No;Date;Time;ConRaw\n";
    for (int i = 0; i < 3; ++i)
        bytes +=
            QByteArray::number(i + 1) + ";26/08/2021;08:30:0" + QByteArray::number(i) + ";1,1\n";
    for (int i = 0; i < 30000; ++i)
        bytes += QByteArray::number(i + 4) + ";26/08/2021;xx:30:00;1,1\n";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString out, err;
    EXPECT_EQ(runCommand({path, u8("--columns"), u8("Date+Time,ConRaw")}, out, err), 1);
    const QStringList lines = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_LE(lines.size(), 6) << err.left(2000).toStdString();
    EXPECT_TRUE(err.contains(path + u8(" : ligne 5 : date <xx:30:00> illisible")))
        << err.left(2000).toStdString();
    EXPECT_TRUE(err.contains(u8("... et 29997 autres lignes ignorées")))
        << err.left(2000).toStdString();
    EXPECT_TRUE(err.contains(u8("colonnes lues : « Date » et « Time »")))
        << err.left(2000).toStdString();
    // A DATE+TIME that names nothing, or a third part.
    EXPECT_EQ(runCommand({path, u8("--columns"), u8("Date+,ConRaw")}, out, err), 2);
    EXPECT_EQ(runCommand({path, u8("--columns"), u8("A+B+C,ConRaw")}, out, err), 2);
    EXPECT_EQ(runCommand({path, u8("--start"), u8("demain")}, out, err), 2);
    EXPECT_TRUE(err.contains(u8("début <demain> : jj.mm.aaaa HH:MM:SS attendu")))
        << err.toStdString();
}

// A season in one call: each gauging of the plan with its own mass, CF and station; a mass
// meant in kilograms, or a CF from another unit, is said, not refused.
TEST_F(AnalyseCommand, APlanGivesEachGaugingItsOwnInputs) {
    QTemporaryDir dir;
    for (const char* name :
         {"io/data/wtw_download_slug.csv", "gauging/data/hobo-salt-slug-miellajokka.csv"})
        ASSERT_TRUE(QFile::copy(TestDataPath(name), dir.filePath(QFileInfo(u8(name)).fileName())));
    const QString plan = dir.filePath(u8("saison.csv"));
    {
        QFile f(plan);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("fichier;masse;cf;incertitude;station\r\n"
                "wtw_download_slug.csv;100;0,48;;Val Roseg\r\n"
                "hobo-salt-slug-miellajokka.csv;3005,2;0,4441;3;Miellajokka\r\n"
                "wtw_download_slug.csv;3;0,0004;;kilos\r\n");
    }
    QString out, err;
    ASSERT_EQ(runCommand({u8("--plan"), plan, u8("--factor"), u8("1")}, out, err), 0)
        << err.toStdString();
    const QStringList sheets = out.split(u8("\n\n"));
    ASSERT_EQ(sheets.size(), 3);
    const auto alone = [&](const QStringList& args) {
        QString o, e;
        EXPECT_EQ(runCommand(args + QStringList{u8("--factor"), u8("1")}, o, e), 0)
            << e.toStdString();
        return fieldsOf(o)[u8("Q [L/s]")];
    };
    auto first = fieldsOf(sheets[0]), second = fieldsOf(sheets[1]), third = fieldsOf(sheets[2]);
    EXPECT_EQ(first[u8("station")], QStringList{u8("Val Roseg")});
    EXPECT_EQ(first[u8("Q [L/s]")], alone({dir.filePath(u8("wtw_download_slug.csv")), u8("--mass"),
                                           u8("100"), u8("--cf"), u8("0.48")}));
    EXPECT_EQ(second[u8("station")], QStringList{u8("Miellajokka")});
    EXPECT_EQ(second[u8("incertitude CF [%]")], QStringList{u8("3.0")});
    EXPECT_EQ(second[u8("Q [L/s]")],
              alone({dir.filePath(u8("hobo-salt-slug-miellajokka.csv")), u8("--mass"), u8("3005.2"),
                     u8("--cf"), u8("0.4441"), u8("--cf-uncertainty"), u8("3")}));
    EXPECT_EQ(third[u8("alerte")],
              (QStringList{u8("masse de sel de 3 g invraisemblable (de 10 g à 500 kg)"),
                           // the window's decimal sign, as every flag's
                           u8("CF de 0#0004 invraisemblable (de 0#2 à 2 mg/L par µS/cm)")
                               .replace(QLatin1Char('#'), PcDecimalSign())}));
    EXPECT_TRUE(err.contains(u8("wtw_download_slug.csv : masse de sel de 3 g invraisemblable")))
        << err.toStdString();

    // A plan that cannot be used is refused whole, with its line.
    QFile f(plan);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("fichier,masse\nwtw_download_slug.csv,cent\n");
    f.close();
    EXPECT_EQ(runCommand({u8("--plan"), plan}, out, err), 2);
    EXPECT_TRUE(err.contains(u8("saison.csv : ligne 2 : masse <cent> illisible")))
        << err.toStdString();
}

} // namespace
