// Real recordings of salt slugs (tests/gauging/data/SOURCES.md), each read here by the test's
// own hand: the baseline on the readings a hydrologist would take, the passage to where the
// curve is back or has settled, rectangles of (value - background) x step. The program finds
// every documented gauging without a pick and must come within 3 % of that analysis.
#include "app/analyse_command.h"
#include "app/calibrate_command.h"
#include "fixture_path.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

using namespace quovalis;

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

struct Reading {
    QDateTime when;
    double value = 0; // µS/cm
};
using Readings = std::vector<Reading>;

// A HOBO export: a title line, a quoted header, then "n,MM/DD/YY hh:mm:ss AM,value,temp".
Readings hoboReadings(const char* file) {
    Readings r;
    const QStringList lines =
        QString::fromUtf8(ReadBytes(TestDataPath(file))).split(QLatin1Char('\n'));
    for (const QString& line : lines.mid(2)) {
        const QStringList f = line.trimmed().split(QLatin1Char(','));
        if (f.size() < 3 || f[2].isEmpty()) continue;
        const QDateTime when = QDateTime::fromString(
            u8("20") + f[1].mid(6, 2) + f[1].left(6) + f[1].mid(8), u8("yyyyMM/dd/ hh:mm:ss AP"));
        if (when.isValid()) r.push_back({when, f[2].toDouble()});
    }
    return r;
}

// A Keller export: nine header lines, then "n;;dd/MM/yyyy;hh:mm:ss;P;T;mS/cm;" in decimal commas.
Readings kellerReadings() {
    Readings r;
    const QStringList lines =
        QString::fromUtf8(ReadBytes(TestDataPath("gauging/data/keller-ctd-six-passages.csv")))
            .split(u8("\r\n"));
    for (const QString& line : lines.mid(9)) {
        const QStringList f = line.split(QLatin1Char(';'));
        if (f.size() < 7) continue;
        r.push_back({QDateTime::fromString(f[2] + u8(" ") + f[3], u8("dd/MM/yyyy hh:mm:ss")),
                     QString(f[6]).replace(QLatin1Char(','), QLatin1Char('.')).toDouble() * 1000});
    }
    return r;
}

std::size_t at(const Readings& r, const QDateTime& when) {
    for (std::size_t i = 0; i < r.size(); ++i)
        if (r[i].when >= when) return i;
    ADD_FAILURE() << "no reading at " << when.toString().toStdString();
    return 0;
}

// The hand's analysis: the mean of the baseline window, the background under the wave flat at
// it or the straight line from it (at the mark) to the level after (at the end), rectangles
// from the mark to the end.
struct ByHand {
    double baseline = 0, after = 0, area = 0;
};
ByHand byHand(const Readings& r, const QDateTime& from, const QDateTime& mark, const QDateTime& end,
              std::optional<std::pair<QDateTime, QDateTime>> afterWindow = std::nullopt) {
    ByHand h;
    const std::size_t a = at(r, from), m = at(r, mark), e = at(r, end);
    for (std::size_t i = a; i <= m; ++i)
        h.baseline += r[i].value / static_cast<double>(m - a + 1);
    h.after = h.baseline;
    if (afterWindow) {
        const std::size_t x = at(r, afterWindow->first), y = at(r, afterWindow->second);
        h.after = 0;
        for (std::size_t i = x; i <= y; ++i)
            h.after += r[i].value / static_cast<double>(y - x + 1);
    }
    const double span = r[m].when.secsTo(r[e].when);
    for (std::size_t i = m + 1; i <= e; ++i) {
        const double background =
            h.baseline + (h.after - h.baseline) * r[m].when.secsTo(r[i].when) / span;
        h.area += (r[i].value - background) * r[i - 1].when.secsTo(r[i].when);
    }
    return h;
}

double discharge(double grams, double cf, double area) {
    return grams * 1000 / (cf * area);
}

std::vector<std::map<QString, QStringList>> sheetsOf(const QString& out) {
    std::vector<std::map<QString, QStringList>> sheets;
    for (const QString& text : out.split(u8("\n\n"), Qt::SkipEmptyParts)) {
        std::map<QString, QStringList> f;
        for (const QString& l : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const int tab = static_cast<int>(l.indexOf(QLatin1Char('\t')));
            f[l.left(tab)] << l.mid(tab + 1);
        }
        sheets.push_back(f);
    }
    return sheets;
}

class KnownAnswers : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        qputenv("QUOVALIS_HOME", home.path().toUtf8());
    }
    void TearDown() override { qunsetenv("QUOVALIS_HOME"); }
    // Every slug of the file, without a pick; the sheets as printed.
    std::vector<std::map<QString, QStringList>> analysed(const char* file, QStringList args) {
        QString out, err;
        QTextStream o(&out), e(&err);
        args.prepend(TestDataPath(file));
        args << u8("--factor") << u8("1");
        EXPECT_EQ(RunAnalyseCommand(args, o, e), 0) << err.toStdString();
        errors = err;
        return sheetsOf(out);
    }
    static double number(const QStringList& field) { return field.value(0).toDouble(); }
    QTemporaryDir home;
    QString errors;
};

QDateTime on(const char* text) {
    return QDateTime::fromString(u8(text), u8("dd.MM.yyyy hh:mm:ss"));
}

// A logger every 60 s for five days, put into the water an hour before the salt and still
// settling: the slug found, not the logger going in; Q as the hand's with the authors' own
// baseline (07:00 to 07:30) to where the tail is back at it.
TEST_F(KnownAnswers, AMinuteLoggerSettlingAfterItWentIn) {
    const Readings r = hoboReadings("gauging/data/hobo-slug-drifting-down-blaine.csv");
    ASSERT_GT(r.size(), 7000u);
    ByHand h =
        byHand(r, on("23.08.2018 07:00:00"), on("23.08.2018 07:30:00"), on("23.08.2018 08:13:00"));
    const double q = discharge(1209, 0.4762, h.area);
    EXPECT_NEAR(q, 33.9, 0.02 * 33.9); // the authors' figure

    const auto sheets = analysed("gauging/data/hobo-slug-drifting-down-blaine.csv",
                                 {u8("--mass"), u8("1209"), u8("--cf"), u8("0.4762")});
    ASSERT_EQ(sheets.size(), 1u); // five days of a stream's cycles hold one slug
    const auto& s = sheets[0];
    EXPECT_NEAR(number(s.at(u8("Q [L/s]"))), q, 0.03 * q);
    EXPECT_GE(s.at(u8("traçage")).value(0), u8("23.08.2018 07:25:00"));
    EXPECT_LE(s.at(u8("traçage")).value(0), u8("23.08.2018 07:31:00"));
    EXPECT_NEAR(number(s.at(u8("base avant [µS/cm]"))), h.baseline, 0.2);
    // The range holds the step's part: the peak stands on five readings.
    EXPECT_GT(number(s.at(u8("incertitude du pas de temps [%]"))), 0.1);
}

// The same logger at another stream: the day's warming lifts the background while the tail
// passes, so that it settles 1.8 µS/cm above the level before. A careful analysis lies between
// the flat background and the line to the level after; the program takes the line, within that
// spread, and says the background moved.
TEST_F(KnownAnswers, ADayCycleMovesTheBackgroundUnderTheWave) {
    const Readings r = hoboReadings("gauging/data/hobo-slug-diel-drift-beaver.csv");
    const QDateTime from = on("31.08.2018 07:15:00"), mark = on("31.08.2018 08:05:00"),
                    end = on("31.08.2018 09:45:00");
    const ByHand flat = byHand(r, from, mark, end);
    const ByHand sloped =
        byHand(r, from, mark, end, std::pair{on("31.08.2018 09:40:00"), on("31.08.2018 09:50:00")});
    ASSERT_GT(sloped.after - flat.baseline, 1.5);
    const double qFlat = discharge(2084, 0.4762, flat.area),
                 qSloped = discharge(2084, 0.4762, sloped.area);
    ASSERT_GT(qSloped / qFlat, 1.1); // the choice is worth tenths

    const auto sheets = analysed("gauging/data/hobo-slug-diel-drift-beaver.csv",
                                 {u8("--mass"), u8("2084"), u8("--cf"), u8("0.4762")});
    ASSERT_EQ(sheets.size(), 1u);
    const auto& s = sheets[0];
    const double q = number(s.at(u8("Q [L/s]")));
    EXPECT_GT(q, 0.97 * qFlat);
    EXPECT_LT(q, 1.03 * qSloped);
    EXPECT_NEAR(q, qSloped, 0.03 * qSloped);
    EXPECT_EQ(s.at(u8("fond sous la vague")),
              QStringList{u8("droite de la base avant à la base après")});
    EXPECT_NEAR(number(s.at(u8("base après [µS/cm]"))), sloped.after, 0.3);
    EXPECT_TRUE(
        s.at(u8("alerte")).join(u8("|")).contains(u8("la base a bougé pendant le passage : +")))
        << s.at(u8("alerte")).join(u8("|")).toStdString();
    // The choice is in the range: wider than CF's and the mass's alone.
    EXPECT_GT(number(s.at(u8("incertitude du choix du fond [%]"))), 3);
    EXPECT_LT(number(s.at(u8("Q min [L/s]"))), q * (1 - std::hypot(0.05, 0.01)) - 0.02 * q);
}

// A CTD logger every second for a day, its names and units over four header lines, its date
// and time in two columns: six passages of salt, two of them documented; a bucket calibration's
// flat steps, and the probe in the air, are none.
TEST_F(KnownAnswers, ADayOfSixPassagesAndABucketCalibration) {
    const Readings r = kellerReadings();
    ASSERT_GT(r.size(), 30000u);
    const ByHand first =
        byHand(r, on("26.08.2021 09:05:40"), on("26.08.2021 09:07:15"), on("26.08.2021 09:13:50"));
    const ByHand small =
        byHand(r, on("26.08.2021 13:25:30"), on("26.08.2021 13:27:05"), on("26.08.2021 13:34:45"));
    const double q1 = discharge(2000, 1.0143, first.area), q2 = discharge(50, 1.0143, small.area);
    EXPECT_NEAR(q1, 5300, 0.03 * 5300); // the campaign's figures
    EXPECT_NEAR(q2, 69, 0.03 * 69);

    const auto sheets =
        analysed("gauging/data/keller-ctd-six-passages.csv", {u8("--cf"), u8("1.0143")});
    ASSERT_EQ(sheets.size(), 6u) << errors.toStdString();
    EXPECT_TRUE(errors.contains(
        u8("colonnes lues : « Date » et « Time » (dates jour/mois), « CH11, Conductivity Raw, "
           "mS/cm, ConRaw » (conductivité)")))
        << errors.toStdString();
    // Each mark in the minute its rise begins, or the half minute of flat stream before it.
    const char* marks[] = {"09:07", "10:45", "13:27", "13:38", "14:5", "16:06"};
    for (std::size_t k = 0; k < sheets.size(); ++k) {
        SCOPED_TRACE(marks[k]);
        const QString text = sheets[k].at(u8("traçage")).value(0);
        const QTime at = QTime::fromString(text.mid(11, 8), u8("hh:mm:ss"));
        bool near = text.contains(u8(" ") + u8(marks[k]));
        for (int s = 1; s <= 30 && !near; ++s)
            near = at.addSecs(s).toString(u8("hh:mm:ss")).startsWith(u8(marks[k]));
        EXPECT_TRUE(near) << text.toStdString();
        // None in the bucket's steps, 09:28 to 09:45.
        const QString mark = sheets[k].at(u8("traçage")).value(0).mid(11, 5);
        EXPECT_FALSE(mark >= u8("09:28") && mark <= u8("09:45")) << mark.toStdString();
    }
    // The documented two, with their masses.
    const auto one =
        analysed("gauging/data/keller-ctd-six-passages.csv",
                 {u8("--mass"), u8("2000"), u8("--cf"), u8("1.0143"), u8("--slug"), u8("1")});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_NEAR(number(one[0].at(u8("Q [L/s]"))), q1, 0.03 * q1);
    const auto three =
        analysed("gauging/data/keller-ctd-six-passages.csv",
                 {u8("--mass"), u8("50"), u8("--cf"), u8("1.0143"), u8("--slug"), u8("3")});
    ASSERT_EQ(three.size(), 1u);
    EXPECT_NEAR(number(three[0].at(u8("Q [L/s]"))), q2, 0.03 * q2);
    // The last passage ends where the probe was lifted out.
    EXPECT_EQ(sheets[5].at(u8("fin par")), QStringList{u8("sonde hors de l'eau")});
}

// Two probes of one slug in a river, times in elapsed seconds without a clock: each file's
// slug found, its times from the start; the clock given, its times of day.
TEST_F(KnownAnswers, ElapsedSecondsWithoutAClock) {
    for (const char* file : {"gauging/data/two-probes/measured_EC_data_B.csv",
                             "gauging/data/two-probes/measured_EC_data_C.csv"}) {
        SCOPED_TRACE(file);
        auto sheets = analysed(file, {});
        ASSERT_EQ(sheets.size(), 1u);
        // The background creeps up before the rise (near 4 min 20 s from the start): followed.
        const QString mark = sheets[0].at(u8("traçage")).value(0);
        EXPECT_GE(mark, u8("00:03:40"));
        EXPECT_LE(mark, u8("00:04:20"));
        EXPECT_EQ(sheets[0].at(u8("début")), QStringList{u8("00:00:00")});
        sheets = analysed(file, {u8("--start"), u8("17.06.2012 11:15:00")});
        ASSERT_EQ(sheets.size(), 1u);
        EXPECT_TRUE(sheets[0].at(u8("traçage")).value(0).startsWith(u8("17.06.2012 11:1")));
    }
}

} // namespace

namespace {

// "Time (s),ECT (uS/cm),Temperature (C)": seconds from the start, on an arbitrary day.
Readings elapsedReadings(const QString& path) {
    Readings r;
    const QDateTime zero =
        QDateTime::fromString(u8("01.01.2000 00:00:00"), u8("dd.MM.yyyy hh:mm:ss"));
    const QStringList lines = QString::fromUtf8(ReadBytes(path)).split(QLatin1Char('\n'));
    for (const QString& line : lines.mid(1)) {
        const QStringList f = line.trimmed().split(QLatin1Char(','));
        if (f.size() >= 2) r.push_back({zero.addSecs(f[0].toInt()), f[1].toDouble()});
    }
    return r;
}

// The hand's analysis of a probe whose file ends on the tail: the rise where the curve leaves
// its level by a fiftieth of the peak's height, the minute before it as the baseline, the last
// half-minute as the level after, the background the straight line between them.
double probeAreaByHand(const Readings& r) {
    std::size_t peak = 0;
    for (std::size_t i = 0; i < r.size(); ++i)
        if (r[i].value > r[peak].value) peak = i;
    double level = 0;
    for (std::size_t i = 0; i < 60; ++i)
        level += r[i].value / 60;
    const double height = r[peak].value - level;
    std::size_t mark = peak;
    while (mark > 60 && r[mark].value - level > height / 50)
        --mark;
    const QDateTime last = r.back().when;
    return byHand(r, r[mark - 60].when, r[mark].when, last, std::pair{last.addSecs(-29), last})
        .area;
}

// A calibration table through the command line, with the bucket the course used.
std::pair<QString, QString> calibrated(const char* file, int probe) {
    QString out, err;
    QTextStream o(&out), e(&err);
    EXPECT_EQ(RunCalibrateCommand({TestDataPath(file), u8("--bucket"), u8("0.5"), u8("--solution"),
                                   u8("10"), u8("--probe"), QString::number(probe)},
                                  o, e),
              0)
        << err.toStdString();
    o.flush();
    const auto sheet = sheetsOf(out);
    const QString cf = probe == 2 ? u8("CF sonde 2") : u8("CF");
    return {sheet.at(0).at(cf).value(0),
            sheet.at(0).at(u8("incertitude ") + cf + u8(" [%]")).value(0)};
}

} // namespace

// The two banks of a river, one slug of 100 kg, each probe calibrated in its own bucket: each
// discharge within 3 % of the hand's, the two agreeing. The same pair with a tenth of probe 2's
// salt gone (a bad mix) is flagged.
TEST_F(KnownAnswers, TwoProbesOfOneSlug) {
    const auto [cf1, u1] = calibrated("gauging/data/two-probes/CIVL418_2020_calib_B.csv", 1);
    const auto [cf2, u2] = calibrated("gauging/data/two-probes/CIVL418_2020_calib_C.csv", 2);
    const QString b = TestDataPath("gauging/data/two-probes/measured_EC_data_B.csv");
    const QString c = TestDataPath("gauging/data/two-probes/measured_EC_data_C.csv");
    const auto run = [&](const QString& second) {
        QString out, err;
        QTextStream o(&out), e(&err);
        EXPECT_EQ(RunAnalyseCommand({u8("--probes"), b, second, u8("--mass"), u8("100000"),
                                     u8("--cf"), cf1, u8("--cf-uncertainty"), u1, u8("--cf2"), cf2,
                                     u8("--cf2-uncertainty"), u2, u8("--factor"), u8("1")},
                                    o, e),
                  0)
            << err.toStdString();
        o.flush();
        e.flush();
        errors = err;
        return sheetsOf(out);
    };
    auto sheets = run(c);
    ASSERT_EQ(sheets.size(), 1u);
    auto& sheet = sheets[0];
    EXPECT_TRUE(sheet.at(u8("sonde 1")).value(0).endsWith(u8("/measured_EC_data_B.csv")));
    EXPECT_TRUE(sheet.at(u8("sonde 2")).value(0).endsWith(u8("/measured_EC_data_C.csv")));
    const QStringList q = sheet.at(u8("Q [L/s]"));
    ASSERT_EQ(q.size(), 2);
    const double hand1 = discharge(100000, cf1.toDouble(), probeAreaByHand(elapsedReadings(b)));
    const double hand2 = discharge(100000, cf2.toDouble(), probeAreaByHand(elapsedReadings(c)));
    EXPECT_NEAR(q[0].toDouble(), hand1, 0.03 * hand1);
    EXPECT_NEAR(q[1].toDouble(), hand2, 0.03 * hand2);
    EXPECT_NEAR(number(sheet.at(u8("Q moyen des deux sondes [L/s]"))),
                (q[0].toDouble() + q[1].toDouble()) / 2, 0.01);
    EXPECT_TRUE(
        sheet.at(u8("vérification du mélange")).value(0).startsWith(u8("mélange complet : ")))
        << errors.toStdString();

    // Both probes in one logger's export, a column each: the same two discharges.
    QTemporaryDir dir;
    const QString joint = dir.filePath(u8("both_banks.csv"));
    {
        const Readings left = elapsedReadings(b), right = elapsedReadings(c);
        ASSERT_EQ(left.size(), right.size());
        QFile f(joint);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QTextStream s(&f);
        s << "Time (s),EC left (uS/cm),EC right (uS/cm)\r\n";
        for (std::size_t i = 0; i < left.size(); ++i)
            s << i + 1 << "," << left[i].value << "," << right[i].value << "\r\n";
    }
    {
        QString out, err;
        QTextStream o(&out), e(&err);
        EXPECT_EQ(RunAnalyseCommand({joint, u8("--columns"),
                                     u8("Time (s),EC left (uS/cm),EC right (uS/cm)"), u8("--mass"),
                                     u8("100000"), u8("--cf"), cf1, u8("--cf-uncertainty"), u1,
                                     u8("--cf2"), cf2, u8("--cf2-uncertainty"), u2, u8("--factor"),
                                     u8("1"), u8("--table"), dir.filePath(u8("jaugeages.csv"))},
                                    o, e),
                  0)
            << err.toStdString();
        o.flush();
        const auto one = sheetsOf(out);
        ASSERT_EQ(one.size(), 1u);
        EXPECT_EQ(one[0].at(u8("Q [L/s]")), q);
        EXPECT_TRUE(one[0].at(u8("sonde 2")).value(0).endsWith(u8("(EC right (uS/cm))")));
        // The season's line: both discharges, in the measurement files' decimal comma.
        const QStringList table =
            QString::fromLatin1(ReadBytes(dir.filePath(u8("jaugeages.csv")))).split(u8("\r\n"));
        ASSERT_GE(table.size(), 2);
        const QStringList fields = table[1].split(QLatin1Char(';'));
        ASSERT_EQ(fields.size(), 19) << table[1].toStdString();
        EXPECT_EQ(fields[11], QString(q[0]).replace(QLatin1Char('.'), QLatin1Char(',')));
        EXPECT_EQ(fields[15], QString(q[1]).replace(QLatin1Char('.'), QLatin1Char(',')));
    }

    // A plan whose two rows share a gauging's name: its two probes, each its own CF; a row of
    // its own stays one probe's gauging; three rows of one name are refused.
    ASSERT_TRUE(QFile::copy(b, dir.filePath(u8("left.csv"))));
    ASSERT_TRUE(QFile::copy(c, dir.filePath(u8("right.csv"))));
    const auto plan = [&](const QByteArray& rows) {
        const QString path = dir.filePath(u8("plan.csv"));
        QFile::remove(path);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("fichier;masse;cf;incertitude;jaugeage\r\n" + rows);
        f.close();
        QString out, err;
        QTextStream o(&out), e(&err);
        const int code = RunAnalyseCommand({u8("--plan"), path, u8("--factor"), u8("1")}, o, e);
        o.flush();
        e.flush();
        errors = err;
        return std::pair{code, sheetsOf(out)};
    };
    const QByteArray pair = "left.csv;100000;" + cf1.toLatin1() + ";" + u1.toLatin1() +
                            ";rivière\r\n" + "right.csv;100000;" + cf2.toLatin1() + ";" +
                            u2.toLatin1() + ";rivière\r\n";
    const auto [code, planned] = plan(pair + "left.csv;100000;" + cf1.toLatin1() + ";;\r\n");
    ASSERT_EQ(code, 0) << errors.toStdString();
    ASSERT_EQ(planned.size(), 2u);
    EXPECT_EQ(planned[0].at(u8("Q [L/s]")), q);
    EXPECT_EQ(planned[1].at(u8("Q [L/s]")), QStringList{q[0]});
    EXPECT_EQ(planned[1].count(u8("sonde 2")), 0u);
    const auto [refused, none] = plan(pair + "left.csv;100000;0.5;;rivière\r\n");
    EXPECT_EQ(refused, 2);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(errors.contains(u8("jaugeage rivière : 3 lignes, deux sondes au plus")))
        << errors.toStdString();

    // Probe 2 saw a tenth less salt than probe 1 over the background (as its integer meter
    // shows it).
    const QString poor = dir.filePath(u8("poor_mix.csv"));
    {
        const Readings r = elapsedReadings(c);
        QFile f(poor);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QTextStream s(&f);
        s << "Time (s),ECT (uS/cm),Temperature (C)\r\n";
        for (std::size_t i = 0; i < r.size(); ++i)
            s << i + 1 << "," << std::lround(r[0].value + 0.9 * (r[i].value - r[0].value))
              << ",8\r\n";
    }
    sheets = run(poor);
    ASSERT_EQ(sheets.size(), 1u);
    const QStringList q2 = sheets[0].at(u8("Q [L/s]"));
    ASSERT_EQ(q2.size(), 2);
    const double difference =
        (q2[0].toDouble() - q2[1].toDouble()) / ((q2[0].toDouble() + q2[1].toDouble()) / 2) * 100;
    EXPECT_LT(difference, -8);
    const QString verdict = sheets[0].at(u8("vérification du mélange")).value(0);
    EXPECT_EQ(verdict, u8("mélange incomplet ? les deux sondes diffèrent de ") +
                           QString::number(std::fabs(difference), 'f', 1) + u8(" %"));
    EXPECT_TRUE(errors.contains(verdict)) << errors.toStdString();
    EXPECT_GT(std::fabs(difference),
              number(sheets[0].at(u8("écart permis par les incertitudes [%]"))));
}
