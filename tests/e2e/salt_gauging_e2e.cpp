// Salt gauging through the whole program: a demo test and a recorded slug from a meter on a
// pseudo-terminal, each checked against a computation of the test's own from the saved file.
#include "acquisition/demo_source.h"
#include "config/config_paths.h"
#include "config/salt_settings_file.h"
#include "demo_fixture.h"
#include "output/folder_paths.h"
#include "serial_meter_fixture.h"
#include "synthetic_slug.h"
#include "ui/calibration_window.h"
#include "ui/gauging_record_window.h"
#include "util/cp1252.h"
#include "util/numformat.h"

#include <QDir>
#include <QImage>
#include <QMetaObject>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>

#include <cmath>
#include <map>

using namespace quovalis;

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// The files of a folder: the measurement file and the result sheet beside it.
struct SavedPair {
    QString measurement;
    QString sheet;
    QString picture;
    bool table = false; // the season's table
};

SavedPair savedPair(const QString& folder) {
    SavedPair p;
    for (const QString& f : QDir(folder).entryList(QDir::Files)) {
        if (f.endsWith(u8("_bilan.txt")))
            p.sheet = f;
        else if (f.endsWith(u8("_bilan.png")))
            p.picture = f;
        else if (f == u8("jaugeages.csv"))
            p.table = true;
        else
            p.measurement = f;
    }
    return p;
}

QStringList crlfLines(const QByteArray& bytes) {
    QStringList lines = cp1252::decode(bytes).split(u8("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

std::map<QString, QStringList> sheetFields(const QStringList& lines) {
    std::map<QString, QStringList> fields;
    for (const QString& l : lines) {
        const int tab = l.indexOf(QLatin1Char('\t'));
        fields[l.left(tab)] << l.mid(tab + 1);
    }
    return fields;
}

double number(const QString& text) {
    return QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

int secondsOf(const QString& hhmmss) {
    return QTime::fromString(hhmmss, u8("HH:mm:ss")).msecsSinceStartOfDay() / 1000;
}

// What the test computes itself from a saved measurement file: the last reading without a
// tracing time is the mark; the baseline is the mean of the hundred readings up to it; the
// area sums each later reading's excess over its step of PC time, times the factor 1.02.
struct FileFigures {
    int mark = 0;
    double baseline = 0;
    double sd = 0;
    double peak = 0;
    double area = 0;
    double lastMean = 0;
};

// The figures of a saved test, its area summed to the reading at `end` (the sheet's end of the
// passage, "HH:mm:ss" at its end), else to the last reading.
FileFigures figuresOf(const QStringList& lines, const QString& end = {}, int column = 4) {
    std::vector<double> v{0};
    std::vector<int> t{0};
    FileFigures f;
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(QLatin1Char('\t'));
        v.push_back(number(fields[column]));
        t.push_back(secondsOf(fields[2]));
        if (fields[3].isEmpty()) f.mark = i;
    }
    const int first = std::max(1, f.mark - 99);
    for (int i = first; i <= f.mark; ++i)
        f.baseline += v[i];
    f.baseline /= f.mark - first + 1;
    for (int i = first; i <= f.mark; ++i)
        f.sd += (v[i] - f.baseline) * (v[i] - f.baseline);
    f.sd = std::sqrt(f.sd / (f.mark - first));
    for (std::size_t i = f.mark + 1; i < v.size(); ++i) {
        f.area += (v[i] - f.baseline) * (t[i] - t[i - 1]) * 1.02;
        f.peak = std::max(f.peak, v[i]);
        if (!end.isEmpty() &&
            lines[static_cast<qsizetype>(i)].split(QLatin1Char('\t'))[2] == end.right(8))
            break;
    }
    for (std::size_t i = v.size() - 10; i < v.size(); ++i)
        f.lastMean += v[i] / 10;
    return f;
}

class SaltGaugingE2E : public DemoProgramTest {
  protected:
    void enter(QLineEdit* edit, const char* text) {
        edit->setText(u8(text));
        emit edit->editingFinished();
    }
};

TEST_F(SaltGaugingE2E, DemoTestShowsTheDischargeClearsNoReturnAndLeavesASheet) {
    // No mass: nothing of the gauging shows.
    EXPECT_TRUE(f1().Label_debit->isHidden());
    EXPECT_TRUE(f1().Label_alertes->isHidden());
    EXPECT_EQ(f1().Memo2->height(), 231);
    EXPECT_FALSE(QFileInfo::exists(SaltSettingsFilePath()));

    enter(f2().Edit_masse_sel, "1000");
    EXPECT_FALSE(f1().Label_debit->isHidden());
    EXPECT_EQ(f1().Memo2->height(), 113);
    EXPECT_EQ(f1().Label_debit->text(), u8("Q = ---   (en attente du traçage)"));
    EXPECT_EQ(ReadBytes(SaltSettingsFilePath()),
              QByteArray("masse_g=1000\r\ncf=0.5\r\nincertitude_cf_pct=5\r\n"));

    constexpr int kMarkPass = 20;
    constexpr int kStopPass = 600;
    int passes = 0;
    int noReturnFrom = 0, noReturnUntil = 0;
    QStringList dischargeSeen;
    platform.SetSleep([&](int ms) {
        if (ms != 10) return;
        ++passes;
        now = now.addSecs(1);
        const bool noReturn = f1().Label_alertes->text().contains(u8("pas de retour à la base"));
        if (noReturn && !noReturnFrom) noReturnFrom = passes;
        if (!noReturn && noReturnFrom && !noReturnUntil) noReturnUntil = passes;
        if (passes % 100 == 0) dischargeSeen << f1().Label_debit->text();
        if (passes == kMarkPass)
            QMetaObject::invokeMethod(f1().Button_go, "click", Qt::QueuedConnection);
        if (passes == kStopPass)
            QMetaObject::invokeMethod(f1().Button_stop, "click", Qt::QueuedConnection);
        if (passes > kStopPass + 5) state().acquisition.StopRequested = true;
    });
    f1().Button_START->click();

    // Flagged while the tail is above the baseline, cleared once it is back (near 400
    // readings after the mark for the demo's curve) and not raised again.
    EXPECT_GT(noReturnFrom, kMarkPass);
    EXPECT_GT(noReturnUntil, kMarkPass + 300);
    EXPECT_LT(noReturnUntil, kMarkPass + 500);
    EXPECT_FALSE(f1().Label_alertes->text().contains(u8("pas de retour")));
    for (const QString& line : dischargeSeen)
        EXPECT_TRUE(line.contains(u8(" L/s   ("))) << line.toStdString();

    const SavedPair saved = savedPair(folder);
    ASSERT_FALSE(saved.measurement.isEmpty());
    ASSERT_EQ(saved.sheet, saved.measurement.chopped(4) + u8("_bilan.txt"));
    const QByteArray sheetBytes = ReadBytes(folder + saved.sheet);
    ASSERT_TRUE(sheetBytes.endsWith("\r\n"));
    auto sheet = sheetFields(crlfLines(sheetBytes));
    // The passage ends where the curve is back: the area from the file's readings to there.
    const QStringList file = crlfLines(ReadBytes(folder + saved.measurement));
    const FileFigures f = figuresOf(file, sheet[u8("fin")].value(0));
    EXPECT_EQ(f.baseline, 600);
    EXPECT_LT(std::fabs(f.area - figuresOf(file).area), 0.001 * f.area); // the rest is flat
    const double q = 1000 * 1000 / (0.5 * f.area);
    EXPECT_EQ(sheet[u8("appareil")], QStringList{u8("DEMO")});
    EXPECT_EQ(sheet[u8("masse de sel [g]")], QStringList{u8("1000,000")});
    EXPECT_NEAR(number(sheet[u8("aire [µS/cm.s]x1.02")].value(0)), f.area, 1e-3);
    EXPECT_NEAR(number(sheet[u8("Q [L/s]")].value(0)), q, 1e-4);
    // The range: CF's 5 % and the mass's 1 %, and little of a smooth curve's own.
    const double low = number(sheet[u8("Q min [L/s]")].value(0)),
                 high = number(sheet[u8("Q max [L/s]")].value(0));
    const double inputs = std::hypot(0.05, 0.01);
    EXPECT_LE(low, q * (1 - inputs) + 1e-4);
    EXPECT_GT(low, q * (1 - inputs - 0.01));
    EXPECT_GE(high, q * (1 + inputs) - 1e-4);
    EXPECT_LT(high, q * (1 + inputs + 0.01));
    EXPECT_EQ(sheet[u8("hauteur du pic [µS/cm]")], QStringList{u8("200,0000")});
    EXPECT_EQ(sheet[u8("alerte")], QStringList{u8("aucune")});
    // The area factor of the parameters is in Q: said on the line and in the sheet.
    EXPECT_EQ(f1().Label_debit->text(), u8("Q = ") + FormatFixed(q, 0, 1) + u8(" L/s   (") +
                                            FormatFixed(low, 0, 1) + u8(" à ") +
                                            FormatFixed(high, 0, 1) + u8(")   aire x1,02"));
    EXPECT_EQ(sheet[u8("facteur d'aire dans Q")],
              QStringList{u8("1.02 (des paramètres ; CF seul devrait étalonner)")});

    // Filed with the sheet: its picture, and the season's line with the sheet's own figures.
    EXPECT_EQ(saved.picture, saved.measurement.chopped(4) + u8("_bilan.png"));
    EXPECT_EQ(QImage(folder + saved.picture).size(), QSize(900, 560));
    ASSERT_TRUE(saved.table);
    const QStringList table = crlfLines(ReadBytes(folder + u8("jaugeages.csv")));
    ASSERT_EQ(table.size(), 2);
    const QStringList row = table[1].split(QLatin1Char(';'));
    ASSERT_EQ(row.size(), 15);
    EXPECT_EQ(row[4], saved.measurement);
    EXPECT_EQ(row[5], u8("1000,000"));
    EXPECT_EQ(row[11], sheet[u8("Q [L/s]")].value(0));
    EXPECT_EQ(row[12], sheet[u8("Q min [L/s]")].value(0));

    // The mass taken away: the window as it was, the next save without a sheet.
    enter(f2().Edit_masse_sel, "");
    EXPECT_TRUE(f1().Label_debit->isHidden());
    EXPECT_EQ(f1().Memo2->height(), 231);
}

// The baseline's prompt stands while the baseline is read, with a salt mass entered or not:
// the discharge's lines that follow each reading do not put the stop question in its place.
TEST_F(SaltGaugingE2E, TheBaselinePromptStaysWithOrWithoutAMass) {
    platform.SetExit([](int) {});
    f1().show();
    const QRegularExpression prompt(
        u8("^acquisition de la ligne de base\nattendre environ une minute \\(n ~ 60\\)\npuis "
           "\\[.+\\]  pour marquer le début du traçage$"));
    for (const char* mass : {"", "1000"}) {
        SCOPED_TRACE(*mass ? "with a mass" : "without");
        enter(f2().Edit_masse_sel, mass);
        int passes = 0;
        QStringList seen;
        const auto key = [this](Qt::Key k) { QTest::keyRelease(f1().Edit_Prefixe, k); };
        platform.SetSleep([&](int ms) {
            if (ms != 10) return;
            ++passes;
            now = now.addSecs(1);
            if (passes == 1 || passes == 5 || passes == 30)
                seen << (f1().Panel_question->isVisible() ? f1().Label_mess->text()
                                                          : u8("(caché)"));
            if (passes > 35) state().acquisition.StopRequested = true;
        });
        key(Qt::Key_F6);
        QCoreApplication::processEvents();
        ASSERT_EQ(seen.size(), 3);
        for (const QString& text : seen)
            EXPECT_TRUE(prompt.match(text).hasMatch()) << text.toStdString();
        state().acquisition.StopRequested = false;
        f1().Button_stop->click();
        f1().SpeedButton_annuler->click();
    }
}

// After the mark the focus stands on "Stop + save": with a mass entered, a stray Space or its
// key while the salt is still passing asks first; once the curve is back it stops at once. The
// test is run from the keys alone.
TEST_F(SaltGaugingE2E, AStrayKeyDoesNotEndTheTestWhileTheSaltPasses) {
    platform.SetExit([](int) {});
    f1().show(); // the keys press only what the operator sees
    enter(f2().Edit_masse_sel, "1000");
    const QRegularExpression notBack(
        u8("^\\nLa courbe n'est pas revenue à la base \\(encore (\\d+) "
           "% du pic\\) : arrêter quand même \\?\\n$"));
    const QRegularExpression flagShare(u8("pas de retour à la base : encore (\\d+) % du pic"));
    int passes = 0;
    struct Asked {
        int pass;
        bool shown;
        QString text;
        QString flags;
        QString caption;
        qsizetype files;
    };
    std::vector<Asked> asked;
    const auto key = [this](Qt::Key k) { QTest::keyRelease(f1().Edit_Prefixe, k); };
    platform.SetSleep([&](int ms) {
        if (ms != 10) return;
        ++passes;
        now = now.addSecs(1);
        if (passes == 20) key(Qt::Key_F7);
        if (passes == 100) QTest::keyClick(f1().Button_stop, Qt::Key_Space);
        if (passes == 200) key(Qt::Key_F9);
        // The second question stays open while readings come: it follows them.
        if (passes == 101 || passes == 201 || passes == 221) {
            asked.push_back({passes, f1().Panel_question->isVisible(), f1().Label_mess->text(),
                             f1().Label_alertes->text(), f1().SpeedButton_question->text(),
                             QDir(folder).entryList(QDir::Files).size()});
            if (passes != 201) f1().SpeedButton_annuler->click();
        }
        if (passes == 600) key(Qt::Key_F9);
        if (passes > 610) state().acquisition.StopRequested = true;
    });
    key(Qt::Key_F6);
    QCoreApplication::processEvents();

    ASSERT_EQ(asked.size(), 3u);
    for (const Asked& a : asked) {
        SCOPED_TRACE(a.pass);
        EXPECT_TRUE(a.shown);
        EXPECT_EQ(a.caption, u8("Stop + save"));
        EXPECT_EQ(a.files, 0);
    }
    // Still rising: there is no peak yet to give a share of.
    EXPECT_EQ(asked[0].text, u8("\nLa courbe monte encore : arrêter quand même ?\n"));
    EXPECT_TRUE(asked[0].flags.contains(u8("la courbe monte encore")))
        << asked[0].flags.toStdString();
    // Past the peak: the question's share is the flag's, as the readings move it.
    QStringList shares;
    for (const Asked& a : {asked[1], asked[2]}) {
        SCOPED_TRACE(a.pass);
        const auto question = notBack.match(a.text);
        const auto flag = flagShare.match(a.flags);
        ASSERT_TRUE(question.hasMatch()) << a.text.toStdString();
        ASSERT_TRUE(flag.hasMatch()) << a.flags.toStdString();
        EXPECT_EQ(question.captured(1), flag.captured(1));
        shares << flag.captured(1);
    }
    EXPECT_NE(shares[0], shares[1]) << "the tail did not move in 20 readings";
    // The mark came from its key, and the test went on to the key press after the return.
    EXPECT_GT(state().store.TracingStartIndex, 15);
    EXPECT_LT(state().store.TracingStartIndex, 25);
    EXPECT_GE(state().store.SampleCount, 595);
    EXPECT_LE(state().store.SampleCount, 601);
    const SavedPair saved = savedPair(folder);
    EXPECT_FALSE(saved.measurement.isEmpty());
    EXPECT_FALSE(saved.sheet.isEmpty());
    EXPECT_TRUE(f1().Panel_question->isHidden());
    EXPECT_FALSE(f1().Button_stop->isEnabled());
}

// The fast demo prints its readings many to a clock second: it gives no discharge, and says
// why, on screen and in the sheet.
TEST_F(SaltGaugingE2E, FastDemoSaysWhyThereIsNoDischarge) {
    enter(f2().Edit_masse_sel, "1000");
    ASSERT_TRUE(state().options.demoFast);
    int passes = 0;
    platform.SetSleep([&](int ms) {
        if (ms != 10) return;
        ++passes;
        if (passes % 60 == 0) now = now.addSecs(1);
        if (passes == 20) QMetaObject::invokeMethod(f1().Button_go, "click", Qt::QueuedConnection);
        if (passes == 300)
            QMetaObject::invokeMethod(f1().Button_stop, "click", Qt::QueuedConnection);
        if (passes == 302) // the curve is not back: the stop is asked first
            QMetaObject::invokeMethod(f1().SpeedButton_question, "click", Qt::QueuedConnection);
        if (passes > 305) state().acquisition.StopRequested = true;
    });
    f1().Button_START->click();
    const QString why = u8("démo rapide : le temps de la démo n'est pas celui de l'horloge");
    EXPECT_EQ(f1().Label_debit->text(), u8("Q = ---   (") + why + u8(")"));
    const SavedPair saved = savedPair(folder);
    ASSERT_FALSE(saved.sheet.isEmpty());
    auto sheet = sheetFields(crlfLines(ReadBytes(folder + saved.sheet)));
    EXPECT_EQ(sheet[u8("Q [L/s]")], QStringList{u8("--- (") + why + u8(")")});
}

TEST_F(SaltGaugingE2E, UnreadableEntriesKeepTheLastGoodValue) {
    // A mass in kilograms where none was in force: what is expected, and that there is none.
    enter(f2().Edit_masse_sel, "1 kg");
    EXPECT_FALSE(state().salt.Active());
    EXPECT_EQ(f2().Label_sel_etat->text(),
              u8("masse « 1 kg » illisible : en grammes, par ex. 1500 ; pas de masse en vigueur"));
    EXPECT_TRUE(f1().Label_masse->isHidden());

    enter(f2().Edit_masse_sel, "500");
    enter(f2().Edit_cf, "0,48");
    EXPECT_FALSE(f1().Label_masse->isHidden());
    EXPECT_EQ(f1().Label_masse->text(), u8("masse : 500 g   CF : 0,48 ± 5 %"));
    enter(f2().Edit_masse_sel, "0,5 kg");
    enter(f2().Edit_cf, "0,4x");
    enter(f2().Edit_incertitude_cf, "-3");
    EXPECT_EQ(state().salt, (SaltSettings{500.0, 0.48, 5}));
    EXPECT_EQ(f2().Label_sel_etat->text(),
              u8("masse « 0,5 kg » illisible : en grammes, par ex. 1500 ; 500 g reste en vigueur\n"
                 "CF « 0,4x » illisible : un nombre positif, par ex. 0,5 ; 0,48 reste en vigueur\n"
                 "incertitude « -3 » illisible : en %, de 0 à 100 ; 5 % reste en vigueur"));
    EXPECT_EQ(f1().Label_masse->text(), u8("masse : 500 g   CF : 0,48 ± 5 %"));
    enter(f2().Edit_masse_sel, "500");
    EXPECT_EQ(ReadBytes(SaltSettingsFilePath()),
              QByteArray("masse_g=500\r\ncf=0.48\r\nincertitude_cf_pct=5\r\n"));
    enter(f2().Edit_cf, "0.52");
    enter(f2().Edit_incertitude_cf, "3");
    EXPECT_TRUE(f2().Label_sel_etat->text().isEmpty());
    EXPECT_EQ(state().salt, (SaltSettings{500.0, 0.52, 3}));
}

// A damaged file at start: one message naming it and each damaged line; those values take
// their defaults, the others stand.
class DamagedSaltFileE2E : public ProgramTest {
  protected:
    void SetUp() override {
        QFile f(home.filePath(u8("Quovalis.sel")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("masse_g=800\r\ncf=z\xE9ro\r\n\x01\x02\r\n");
        f.close();
        ProgramTest::SetUp();
    }
};

TEST_F(DamagedSaltFileE2E, MessageDefaultsAndTheGoodValuesKept) {
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0],
              u8("fichier du jaugeage au sel <") + home.filePath(u8("Quovalis.sel")) +
                  u8("> abîmé :\nligne 2 <cf=zéro> : CF illisible ou pas positif\n"
                     "ligne 3 <?"
                     "?> : pas de signe =\n"
                     "les valeurs touchées reprennent leur valeur par défaut"));
    EXPECT_EQ(state().salt, (SaltSettings{800.0, 0.5, 5}));
    EXPECT_EQ(f2().Edit_masse_sel->text(), u8("800"));
    EXPECT_EQ(f2().Edit_cf->text(), u8("0") + PcDecimalSign() + u8("5"));
    EXPECT_FALSE(f1().Label_debit->isHidden());
}

// Every value of the salt file is in force after a start, as the file says: a CF from the
// calibration window's "Appliquer" must not fall back to the default at the next start.
class SavedSaltFileE2E : public ProgramTest {
  protected:
    void SetUp() override {
        QFile f(home.filePath(u8("Quovalis.sel")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("masse_g=1500.0\r\ncf=0.48\r\nincertitude_cf_pct=3.5\r\nincertitude_masse_pct=2\r\n"
                "cf_origine=\xE9talonnage du 12.06.2026\r\nconductivite_brute=1\r\n"
                "coef_temperature_pct=1.9\r\nstation=Pont\r\n");
        f.close();
        ProgramTest::SetUp();
    }
};

TEST_F(SavedSaltFileE2E, EveryValueIsInForceAfterAStart) {
    SaltSettings file;
    file.massGrams = 1500;
    file.cf = 0.48;
    file.cfUncertaintyPercent = 3.5;
    file.massUncertaintyPercent = 2;
    file.cfOrigin = u8("étalonnage du 12.06.2026");
    file.rawConductivity = true;
    file.temperatureCoefficient = 1.9;
    file.station = u8("Pont");
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.join(u8("\n")).toStdString();
    EXPECT_EQ(state().salt, file);
    const QString d = PcDecimalSign();
    EXPECT_EQ(f2().Edit_cf->text(), u8("0") + d + u8("48"));
    EXPECT_EQ(f2().Edit_incertitude_cf->text(), u8("3") + d + u8("5"));
    EXPECT_EQ(f1().Label_masse->text(),
              u8("masse : 1500 g   CF : 0") + d + u8("48 ± 3") + d + u8("5 %"));
    EXPECT_TRUE(f2().Label_sel_etat->text().isEmpty());
    // Nothing changed, nothing written.
    program.reset();
    EXPECT_EQ(ReadSaltSettings(home.filePath(u8("Quovalis.sel"))).settings, file);
}

// A recorded slug (a WTW Multi 3620 logging every second) sent through a pseudo-terminal at
// 57 600 baud; the PC clock moves one second per stored reading as the meter's did.
class SaltSlugE2E : public SerialMeterE2E {};

TEST_F(SaltSlugE2E, SheetHoldsWhatTheSavedFileGives) {
    f2().Edit_timeouts->setText(u8("100"));
    state().table.SetCell(4, 1, u8("57600"));
    f2().Edit_masse_sel->setText(u8("150"));
    f2().Edit_cf->setText(u8("0,48"));
    const QDateTime start(QDate(2026, 12, 15), QTime(9, 0, 0));
    platform.SetClock([this, start] { return start.addSecs(state().store.SampleCount); });
    bool marked = false;
    onPass = [&] {
        if (!marked && state().store.SampleCount >= 80) {
            marked = true;
            QMetaObject::invokeMethod(f1().Button_go, "click", Qt::QueuedConnection);
        }
    };
    std::vector<QByteArray> sent;
    for (const QByteArray& l : ReadBytes(TestDataPath("e2e/data/wtw_slug_passage.txt")).split('\n'))
        if (!l.isEmpty()) sent.push_back(l + '\n');
    ASSERT_EQ(sent.size(), 401u);
    playPaced(sent, 57600, 0);
    f1().Button_START->click();

    const SavedPair saved = savedPair(folder);
    ASSERT_FALSE(saved.sheet.isEmpty());
    const QStringList lines = crlfLines(ReadBytes(folder + saved.measurement));
    ASSERT_EQ(lines.size(), 402);
    auto sheet = sheetFields(crlfLines(ReadBytes(folder + saved.sheet)));
    const FileFigures f = figuresOf(lines, sheet[u8("fin")].value(0));
    const FileFigures whole = figuresOf(lines);
    EXPECT_GE(f.mark, 80);
    EXPECT_LT(f.mark, 90);
    const double q = 150 * 1000 / (0.48 * f.area);
    EXPECT_GT(q, 0);
    EXPECT_LT(std::fabs(f.area - whole.area),
              0.005 * f.area); // to the end of the file, nearly flat
    EXPECT_NEAR(number(sheet[u8("base moyenne [µS/cm]")].value(0)), f.baseline, 5e-5);
    EXPECT_NEAR(number(sheet[u8("base écart-type [µS/cm]")].value(0)), f.sd, 5e-5);
    EXPECT_EQ(sheet[u8("base mesures")], QStringList{QString::number(std::min(f.mark, 100))});
    EXPECT_NEAR(number(sheet[u8("hauteur du pic [µS/cm]")].value(0)), f.peak - f.baseline, 5e-5);
    EXPECT_NEAR(number(sheet[u8("aire [µS/cm.s]x1.02")].value(0)), f.area, 5e-4);
    EXPECT_NEAR(number(sheet[u8("Q [L/s]")].value(0)), q, 5e-5);
    // Back at the baseline where the passage ends, and so to the end of the file.
    const double back = 100 * (1 - (whole.lastMean - f.baseline) / (f.peak - f.baseline));
    EXPECT_GT(number(sheet[u8("retour à la base [%]")].value(0)), 99);
    EXPECT_GT(back, 95);
    // A flat baseline, a clear peak, back at the end, smooth, over 30 readings: nothing to flag.
    EXPECT_EQ(sheet[u8("alerte")], QStringList{u8("aucune")});
    EXPECT_EQ(sheet[u8("appareil")], QStringList{u8("WTW3430")});
}

// A two-channel meter: probe 1 sends the recorded slug, probe 2, further down, a later copy of
// it over its own background with its own noise, its salt a share of probe 1's. Both
// discharges are shown while the salt passes and saved; the verdict says whether the mixing
// holds.
struct TwoProbeCase {
    double share; // of probe 1's area that probe 2 sees
    bool agree;
};

void PrintTo(const TwoProbeCase& c, std::ostream* os) {
    *os << "probe 2 sees " << c.share << " of the salt";
}

class TwoProbeE2E : public SerialMeterE2E, public ::testing::WithParamInterface<TwoProbeCase> {};

TEST_P(TwoProbeE2E, BothDischargesShownSavedAndJudged) {
    const TwoProbeCase c = GetParam();
    f2().Edit_timeouts->setText(u8("100"));
    state().table.SetCell(4, 1, u8("57600"));
    state().table.SetCell(6, 2, u8("conductivité aval-{µS/cm}"));
    f2().Edit_masse_sel->setText(u8("150"));
    f2().Edit_cf->setText(u8("0,48"));
    f2().Edit_incertitude_cf->setText(u8("2"));
    const QDateTime start(QDate(2026, 12, 15), QTime(9, 0, 0));
    platform.SetClock([this, start] { return start.addSecs(state().store.SampleCount); });
    bool marked = false;
    QString shownLine, shownFlags, bucketShown;
    CalibrationWindow* bucket = f2().OpenCalibration();
    bucket->ComboBox_sonde->setCurrentIndex(1);
    bool probeChoice = false;
    onPass = [&] {
        // The bucket window reads probe 2 when asked for it: its level, not probe 1's.
        if (bucketShown.isEmpty() && state().store.SampleCount >= 60) {
            bucketShown = bucket->Label_mesure->text();
            probeChoice = bucket->ComboBox_sonde->isVisible();
        }
        if (!marked && state().store.SampleCount >= 80) {
            marked = true;
            QMetaObject::invokeMethod(f1().Button_go, "click", Qt::QueuedConnection);
        }
        if (state().store.SampleCount >= 390 && shownLine.isEmpty()) {
            shownLine = f1().Label_debit->text();
            shownFlags = f1().Label_alertes->text();
        }
    };
    std::vector<QList<QByteArray>> recorded;
    for (const QByteArray& l : ReadBytes(TestDataPath("e2e/data/wtw_slug_passage.txt")).split('\n'))
        if (!l.isEmpty()) recorded.push_back(l.split(';'));
    ASSERT_EQ(recorded.size(), 401u);
    const double base1 = recorded[0][4].toDouble();
    synthetic::Noise noise(12345);
    std::vector<QByteArray> sent;
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        QList<QByteArray> fields = recorded[i];
        const double upstream = recorded[i >= 15 ? i - 15 : 0][4].toDouble();
        const double v2 = 4.3 + c.share * (upstream - base1) + 0.05 * noise.Gauss();
        fields[7] = QByteArray::number(std::round(v2 * 10) / 10, 'f', 1);
        fields[8] = "\xB5S/cm";
        fields[9] = "Cond";
        sent.push_back(fields.join(';') + '\n');
    }
    playPaced(sent, 57600, 0);
    f1().Button_START->click();

    const SavedPair saved = savedPair(folder);
    ASSERT_FALSE(saved.sheet.isEmpty());
    const QStringList lines = crlfLines(ReadBytes(folder + saved.measurement));
    ASSERT_EQ(lines.size(), 402);
    auto sheet = sheetFields(crlfLines(ReadBytes(folder + saved.sheet)));
    ASSERT_EQ(sheet[u8("sonde 2")], QStringList{u8("conductivité aval")});
    const QStringList q = sheet[u8("Q [L/s]")], ends = sheet[u8("fin")];
    ASSERT_EQ(q.size(), 2);
    ASSERT_EQ(ends.size(), 2);
    // Each probe's discharge as the test sums it from the saved file, its own column.
    const FileFigures one = figuresOf(lines, ends[0], 4), two = figuresOf(lines, ends[1], 5);
    EXPECT_NEAR(two.baseline, 4.3, 0.1);
    for (const auto& [shown, area] : {std::pair{q[0], one.area}, std::pair{q[1], two.area}}) {
        const double byHand = 150 * 1000 / (0.48 * area);
        EXPECT_NEAR(number(shown), byHand, 0.01 * byHand);
    }
    const QString verdict = sheet[u8("vérification du mélange")].value(0);
    EXPECT_TRUE(verdict.startsWith(c.agree ? u8("mélange complet") : u8("mélange incomplet ?")))
        << verdict.toStdString();
    // Shown while the salt passed: the mean, each probe's, their difference, and the doubt.
    EXPECT_TRUE(shownLine.contains(u8("(sondes "))) << shownLine.toStdString();
    EXPECT_EQ(shownFlags.contains(u8("mélange incomplet ?")), !c.agree) << shownFlags.toStdString();
    EXPECT_TRUE(probeChoice);
    EXPECT_TRUE(bucketShown.startsWith(u8("conductimètre : 4,"))) << bucketShown.toStdString();
    // A bucket series for probe 2 sets probe 2's CF, probe 1's stays.
    bucket->Edit_seau->setText(u8("10"));
    bucket->Edit_solution->setText(u8("20"));
    const CalibrationSeries series{10, 20, {}};
    bucket->Table_etapes->setItem(0, 1, new QTableWidgetItem(u8("4,30")));
    for (int k = 1; k <= 3; ++k) {
        bucket->Button_ajouter->click();
        bucket->Table_etapes->setItem(k, 0, new QTableWidgetItem(QString::number(5 * k)));
        bucket->Table_etapes->setItem(
            k, 1,
            new QTableWidgetItem(
                QString::number(4.3 + AddedConcentration(series, 5.0 * k) / 0.52, 'f', 2)
                    .replace('.', ',')));
    }
    bucket->Button_appliquer->click();
    EXPECT_EQ(state().salt.cf, 0.48);
    ASSERT_TRUE(state().salt.cf2);
    EXPECT_NEAR(*state().salt.cf2, 0.52, 0.0001);
    EXPECT_TRUE(cp1252::decode(ReadBytes(SaltSettingsFilePath())).contains(u8("cf_sonde2=0.52")));
    // The season's line holds both.
    const QStringList table = crlfLines(ReadBytes(folder + u8("jaugeages.csv")));
    ASSERT_EQ(table.size(), 2);
    EXPECT_TRUE(table[0].endsWith(u8(";mélange")));
    EXPECT_EQ(table[1].split(QLatin1Char(';'))[15],
              QString(q[1]).replace(QLatin1Char('.'), QLatin1Char(',')));
}

INSTANTIATE_TEST_SUITE_P(Mixing, TwoProbeE2E,
                         ::testing::Values(TwoProbeCase{1.0, true}, TwoProbeCase{0.85, false}),
                         [](const ::testing::TestParamInfo<TwoProbeCase>& info) {
                             return std::string(info.param.agree ? "Mixed" : "ShortOfSalt");
                         });

} // namespace

namespace {

// In a bucket with the meter connected: the bucket's own water read from the meter once
// steady, the additions typed, CF applied into the salt settings with its origin, the series
// filed in the working folder, and the origin on the next sheet.
TEST_F(SaltGaugingE2E, CalibrationInABucketWithTheMeterConnected) {
    enter(f2().Edit_masse_sel, "1000");
    f2().Button_etalonnage->click();
    auto* w = f2().findChild<CalibrationWindow*>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Label_resultat->text(), u8("seau (L) : à saisir"));
    EXPECT_FALSE(w->Button_appliquer->isEnabled());
    w->Edit_seau->setText(u8("10"));
    w->Edit_solution->setText(u8("20"));
    EXPECT_TRUE(w->Label_mesure->text().startsWith(u8("pas de mesure en cours : lancer")))
        << w->Label_mesure->text().toStdString();
    w->Button_mesure->click(); // nothing read yet: nothing taken
    EXPECT_EQ(w->Table_etapes->item(0, 1), nullptr);

    // The demo meter reads a flat 600 µS/cm before the salt: steady once ten readings are in.
    int passes = 0;
    QString seenBeforeSteady;
    platform.SetSleep([&](int ms) {
        if (ms != 10) return;
        now = now.addSecs(1);
        if (++passes == 5) seenBeforeSteady = w->Label_mesure->text();
        if (passes == 30)
            QMetaObject::invokeMethod(w->Button_mesure, "click", Qt::QueuedConnection);
        if (passes > 35) state().acquisition.StopRequested = true;
    });
    f1().Button_START->click();
    EXPECT_TRUE(seenBeforeSteady.contains(u8("mesure(s) sur les 10")))
        << seenBeforeSteady.toStdString();
    EXPECT_TRUE(w->Label_mesure->text().contains(u8("conductimètre : 600,00 µS/cm")))
        << w->Label_mesure->text().toStdString();
    EXPECT_TRUE(w->Label_mesure->text().endsWith(u8(": stable")));
    EXPECT_FALSE(w->ComboBox_sonde->isVisible()); // quantity 2 a temperature: one probe
    ASSERT_NE(w->Table_etapes->item(0, 1), nullptr);
    EXPECT_EQ(w->Table_etapes->item(0, 1)->text(), u8("600,00"));

    // Three additions typed, as read on the meter's screen (CF 0.48).
    const CalibrationSeries bucket{10, 20, {}};
    for (int k = 1; k <= 3; ++k) {
        w->Button_ajouter->click();
        const double ec = 600 + AddedConcentration(bucket, 5.0 * k) / 0.48;
        w->Table_etapes->setItem(k, 0, new QTableWidgetItem(QString::number(5 * k)));
        w->Table_etapes->setItem(
            k, 1, new QTableWidgetItem(QString::number(ec, 'f', 2).replace('.', ',')));
    }
    EXPECT_TRUE(w->Label_resultat->text().startsWith(u8("CF = 0,4800 mg/L par µS/cm ± ")))
        << w->Label_resultat->text().toStdString();
    EXPECT_EQ(w->Table_etapes->item(2, 2)->text(), u8("19,980")); // 10 mL of 20 g/L in 10.01 L
    EXPECT_TRUE(w->Button_appliquer->isEnabled());
    dialogs.messages.clear();
    w->Button_appliquer->click();

    EXPECT_EQ(state().salt.cf, 0.48);
    EXPECT_EQ(f2().Edit_cf->text(), u8("0,48"));
    // Its uncertainty with it, the fit's, not the 5 % in force before.
    const QString fitted = w->Label_resultat->text().section(u8("± "), 1).section(u8(" %"), 0, 0);
    ASSERT_TRUE(ParseSaltNumber(fitted)) << fitted.toStdString();
    EXPECT_DOUBLE_EQ(state().salt.cfUncertaintyPercent, *ParseSaltNumber(fitted));
    EXPECT_NE(state().salt.cfUncertaintyPercent, 5.0);
    EXPECT_EQ(f2().Edit_incertitude_cf->text(), SaltNumberText(state().salt.cfUncertaintyPercent));
    EXPECT_EQ(state().salt.cfOrigin, u8("étalonnage du 15.12.2026 (3 ajouts, r² 1,0000)"));
    EXPECT_EQ(f2().Label_aide_cf->text(), u8("CF : ") + state().salt.cfOrigin);
    // Named in the system's form of a folder.
    const QString file = AddTrailingBackslash(folder) + u8("2026-12-15_10h00_etalonnage.txt");
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].endsWith(u8("<") + file + u8(">")))
        << dialogs.messages[0].toStdString();
    const QStringList lines = crlfLines(ReadBytes(file));
    ASSERT_EQ(lines.size(), 4 + 4 + 3);
    EXPECT_EQ(lines[4], u8("0,00\t600,00\t0,000"));
    EXPECT_EQ(lines[8], u8("CF [mg/L par µS/cm]\t0,4800"));
    // Kept in the salt settings for the next start.
    EXPECT_TRUE(cp1252::decode(ReadBytes(SaltSettingsFilePath())).contains(u8("cf=0.48\r\n")));
    EXPECT_TRUE(cp1252::decode(ReadBytes(SaltSettingsFilePath()))
                    .contains(u8("cf_origine=étalonnage du 15.12.2026")));

    // A step typed wrong is named and nothing is applied.
    w->Table_etapes->setItem(2, 1, new QTableWidgetItem(u8("6l0")));
    EXPECT_EQ(w->Label_resultat->text(), u8("ajout 2 : conductivité « 6l0 » n'est pas un nombre"));
    EXPECT_FALSE(w->Button_appliquer->isEnabled());

    // A CF typed by hand over the calibrated one is no longer the calibration's.
    enter(f2().Edit_cf, "0,5");
    EXPECT_TRUE(state().salt.cfOrigin.isEmpty());
    EXPECT_FALSE(f2().Label_aide_cf->text().startsWith(u8("CF : ")));

    // A minute after the meter fell silent, and after the test stopped, its last readings are
    // no bucket reading.
    w->Button_ajouter->click();
    const int row = w->Table_etapes->rowCount() - 1;
    now = now.addSecs(60);
    w->Button_mesure->click();
    EXPECT_EQ(w->Table_etapes->item(row, 1), nullptr);
    EXPECT_TRUE(w->Label_mesure->text().startsWith(u8("conductimètre muet depuis ")))
        << w->Label_mesure->text().toStdString();
    session().StopRun();
    w->Button_mesure->click();
    EXPECT_EQ(w->Table_etapes->item(row, 1), nullptr);
    EXPECT_TRUE(w->Label_mesure->text().startsWith(u8("pas de mesure en cours")))
        << w->Label_mesure->text().toStdString();
}

// The table's rows are named as the fit's messages name them, a row can be taken out, and a
// CF far from table salt's is said.
TEST_F(SaltGaugingE2E, TheCalibrationTableSpeaksAsItsMessagesDo) {
    f2().Button_etalonnage->click();
    auto* w = f2().findChild<CalibrationWindow*>();
    ASSERT_NE(w, nullptr);
    w->Edit_seau->setText(u8("10"));
    w->Edit_solution->setText(u8("20"));
    const CalibrationSeries bucket{10, 20, {}};
    const auto fill = [&](double cf, std::vector<double> ml) {
        while (w->Table_etapes->rowCount() > 1) {
            w->Table_etapes->setCurrentCell(1, 0);
            w->Button_retirer->click();
        }
        w->Table_etapes->setItem(0, 1, new QTableWidgetItem(u8("600")));
        for (double v : ml) {
            w->Button_ajouter->click();
            const int row = w->Table_etapes->rowCount() - 1;
            EXPECT_EQ(w->focusWidget(), w->Table_etapes); // the volume is typed next
            EXPECT_EQ(w->Table_etapes->currentRow(), row);
            w->Table_etapes->setItem(row, 0, new QTableWidgetItem(QString::number(v)));
            const double ec = 600 + AddedConcentration(bucket, v) / cf;
            w->Table_etapes->setItem(row, 1, new QTableWidgetItem(QString::number(ec, 'f', 2)));
        }
    };
    const auto header = [&](int row) {
        const QTableWidgetItem* h = w->Table_etapes->verticalHeaderItem(row);
        return h ? h->text() : QString();
    };

    // A step whose volume does not grow: its row and the message say the same addition.
    fill(0.48, {5, 10, 8, 20});
    EXPECT_EQ(header(0), u8("seau"));
    EXPECT_EQ(header(3), u8("ajout 3"));
    EXPECT_TRUE(w->Label_resultat->text().startsWith(u8("ajout 3 : le volume cumulé")))
        << w->Label_resultat->text().toStdString();
    // Taken out, the others are renamed and fitted.
    w->Table_etapes->setCurrentCell(3, 0);
    w->Button_retirer->click();
    EXPECT_EQ(w->Table_etapes->rowCount(), 4);
    EXPECT_EQ(header(3), u8("ajout 3"));
    EXPECT_TRUE(w->Label_resultat->text().startsWith(u8("CF = 0,4800")))
        << w->Label_resultat->text().toStdString();
    EXPECT_TRUE(w->Label_hors->text().isEmpty()) << w->Label_hors->text().toStdString();

    // A CF in another unit's terms, or from a bucket volume typed wrong.
    fill(0.8, {5, 10, 15});
    EXPECT_TRUE(w->Label_resultat->text().startsWith(u8("CF = 0,8000")))
        << w->Label_resultat->text().toStdString();
    EXPECT_TRUE(w->Label_hors->text().startsWith(u8("CF inhabituel : d'ordinaire 0,45 à 0,55")))
        << w->Label_hors->text().toStdString();
}

// The gauging's record from its window: kept, offered again, at the head of the sheet.
TEST_F(SaltGaugingE2E, TheRecordWindowKeepsTheSiteAndItHeadsTheSheet) {
    enter(f2().Edit_masse_sel, "1000");
    f2().Button_fiche->click();
    auto* w = f2().findChild<GaugingRecordWindow*>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Edit_coef_temperature->text(), u8("2"));
    EXPECT_FALSE(w->CheckBox_brute->isChecked());
    w->Edit_station->setText(u8("  Val Roseg  "));
    w->Edit_operateur->setText(u8("H. M."));
    w->Edit_note->setText(u8("eau claire"));
    w->Edit_coef_temperature->setText(u8("2,x"));
    w->Button_appliquer->click();
    EXPECT_TRUE(w->Label_etat->text().startsWith(u8("coefficient « 2,x » illisible")))
        << w->Label_etat->text().toStdString();
    EXPECT_TRUE(state().salt.station.isEmpty()); // nothing applied
    w->Edit_coef_temperature->setText(u8("2,1"));
    w->Button_appliquer->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(state().salt.station, u8("Val Roseg"));
    EXPECT_EQ(state().salt.temperatureCoefficient, 2.1);
    EXPECT_TRUE(cp1252::decode(ReadBytes(SaltSettingsFilePath()))
                    .contains(u8("station=Val Roseg\r\noperateur=H. M.\r\nnote=eau claire\r\n")));

    // A test run and saved after the mark: the sheet is headed by the record.
    int passes = 0;
    platform.SetSleep([&](int ms) {
        if (ms != 10) return;
        now = now.addSecs(1);
        if (++passes == 120)
            QMetaObject::invokeMethod(f1().Button_go, "click", Qt::QueuedConnection);
        if (passes == 700)
            QMetaObject::invokeMethod(f1().Button_stop, "click", Qt::QueuedConnection);
        if (passes > 705) state().acquisition.StopRequested = true;
    });
    f1().Button_START->click();
    const SavedPair saved = savedPair(folder);
    ASSERT_FALSE(saved.sheet.isEmpty());
    const QStringList sheet = crlfLines(ReadBytes(folder + saved.sheet));
    EXPECT_EQ(sheet.mid(1, 3), (QStringList{u8("station\tVal Roseg"), u8("opérateur\tH. M."),
                                            u8("note\teau claire")}));
    EXPECT_TRUE(crlfLines(ReadBytes(folder + u8("jaugeages.csv")))
                    .value(1)
                    .contains(u8(";Val Roseg;H. M.;") + saved.measurement + u8(";")));

    // Offered again when the window is opened anew.
    state().salt.station = u8("autre");
    f2().Button_fiche->click();
    EXPECT_EQ(w->Edit_station->text(), u8("autre"));
}

} // namespace

namespace {

class BucketE2E : public SerialMeterE2E {};

// The meter in the bucket at wire speed: its own water read once steady; after an addition
// the conductivity climbs while the salt mixes, and "prendre la mesure" takes nothing until
// it has settled.
TEST_F(BucketE2E, AMeasurementIsTakenOnlyOnceTheReadingsHaveSettled) {
    f2().Edit_timeouts->setText(u8("100"));
    state().table.SetCell(4, 1, u8("9600"));
    f2().Button_etalonnage->click();
    auto* w = f2().findChild<CalibrationWindow*>();
    ASSERT_NE(w, nullptr);
    w->Edit_seau->setText(u8("10"));
    w->Edit_solution->setText(u8("20"));
    std::vector<double> ec;
    for (int i = 0; i < 15; ++i)
        ec.push_back(i % 2 ? 85.1 : 85.0); // the bucket's water
    for (int k = 1; k <= 20; ++k)
        ec.push_back(85 + 40 * (1 - std::exp(-k / 4.0))); // mixing
    for (int i = 0; i < 20; ++i)
        ec.push_back(i % 2 ? 125.1 : 125.0);
    std::vector<QByteArray> sent;
    for (std::size_t i = 0; i < ec.size(); ++i)
        sent.push_back(
            "Multi 3620 IDS; 22490970;;16.12.2026 " +
            QTime(9, 10, 10).addSecs(static_cast<int>(i)).toString(u8("HH:mm:ss")).toLatin1() +
            ";" + QByteArray::number(ec[i], 'f', 1) +
            ";\xB5S/cm;Cond;11.2;\xB0"
            "C;Temp;AR;+++;C = 0.466 1/cm   Tref25   nLF;TetraCon 925-P; 16210277;\r\n");
    const QDateTime start(QDate(2026, 12, 16), QTime(9, 0, 0));
    platform.SetClock([this, start] { return start.addSecs(state().store.SampleCount); });
    QString whileMixing, cellWhileMixing = u8("-");
    int step = 0; // what the operator has done
    onPass = [&] {
        const int n = state().store.SampleCount;
        if (step == 0 && n >= 14) {
            ++step;
            w->Button_mesure->click();
            w->Button_ajouter->click(); // the first addition: its row is the current one
            w->Table_etapes->setItem(1, 0, new QTableWidgetItem(u8("5")));
        }
        if (step == 1 && n >= 28) {
            ++step;
            w->Button_mesure->click();
            whileMixing = w->Label_mesure->text();
            cellWhileMixing =
                w->Table_etapes->item(1, 1) ? w->Table_etapes->item(1, 1)->text() : QString();
        }
        if (step == 2 && n >= 52) {
            ++step;
            w->Button_mesure->click();
        }
    };
    playPaced(sent, 9600, 20);
    f1().Button_START->click();

    ASSERT_EQ(step, 3) << state().store.SampleCount;
    ASSERT_NE(w->Table_etapes->item(0, 1), nullptr) << w->Label_mesure->text().toStdString();
    EXPECT_EQ(w->Table_etapes->item(0, 1)->text(), u8("85,05"));
    EXPECT_TRUE(whileMixing.endsWith(u8(": pas encore stable"))) << whileMixing.toStdString();
    EXPECT_TRUE(cellWhileMixing.isEmpty());
    ASSERT_NE(w->Table_etapes->item(1, 1), nullptr);
    EXPECT_EQ(w->Table_etapes->item(1, 1)->text(), u8("125,05"));
    // Two readings make no fit: the window says what it needs.
    EXPECT_TRUE(w->Label_resultat->text().contains(u8("il en faut au moins trois")))
        << w->Label_resultat->text().toStdString();
}

} // namespace
