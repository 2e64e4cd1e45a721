#include "decimal_sign.h"
#include "gauging/texts.h"
#include "output/result_sheet.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quovalis;

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// A gauging as the pipeline leaves it, its numbers set by hand: what the sheet must say of it.
GaugingResult judged() {
    GaugingResult g;
    const DateTime day = ToDateTime(QDateTime(QDate(2026, 12, 15), QTime(0, 0)));
    for (int s = 0; s <= 720; s += 60)
        g.series.Append(s, 600, NoValue, day + (10 * 3600 + s) * OneSecond);
    g.series.temperature.clear();
    g.series.prefix = u8("µ");
    g.series.unit = u8("S/cm");
    g.start = day + 10 * 3600 * OneSecond;
    g.markWhen = day + (10 * 3600 + 120) * OneSecond;
    g.selection.baselineFirst = 0;
    g.selection.mark = 2;
    LevelBefore& b = g.background.before;
    b.first = 0;
    b.last = 2;
    b.mean = 600;
    b.value = 600.1;
    b.sd = 0.25;
    b.noise = 0.25;
    b.trend.slope = -0.0001;
    g.background.end = {12, EndBy::Settled, LevelAfter{10, 12, 602.5, 600 + 10 * 60, 0.1}};
    g.background.sloped = true;
    g.peak.index = 4;
    g.peak.height = 200.5;
    g.peak.returnPercent = 97.25;
    g.area = {30079.6, 30500.25, 30079.6, 600, {0, 0}};
    g.discharge.areaMicro = 30079.6;
    g.discharge.q = 66.4903;
    g.discharge.low = 63.1;
    g.discharge.high = 69.9;
    g.discharge.budget = {0.05, 0.01, 0.007, 0.002, 0.0001, 0.003};
    g.flags = {{FlagCode::Spikes, 0, 1, u8("10:03:00")}};
    g.salt = SaltSettings{1000.0, 0.5, 5};
    g.areaFactor = 1.02;
    g.toMicro = 1;
    return g;
}

TEST(ResultSheet, OneNameAndValuePerLineInTheFilesDecimalSign) {
    DecimalSignScope pc{QLatin1Char(',')};
    GaugingResult g = judged();
    SheetInputs in{u8("WTW3430"), u8(" 1.02 "), FileDecimalSign::Point, false};

    const QStringList expected{
        u8("appareil\tWTW3430"),
        u8("début\t15.12.2026 10:00:00"),
        u8("traçage\t15.12.2026 10:02:00"),
        u8("pic\t15.12.2026 10:04:00"),
        u8("fin\t15.12.2026 10:12:00"),
        u8("base moyenne [µS/cm]\t600.0000"),
        u8("base mesures\t3"),
        u8("base écart-type [µS/cm]\t0.2500"),
        u8("base dérive [µS/cm/h]\t-0.3600"),
        u8("base avant [µS/cm]\t600.1000"),
        u8("base avant de\t15.12.2026 10:00:00 - 15.12.2026 10:02:00"),
        u8("base après [µS/cm]\t602.5000"),
        u8("base après de\t15.12.2026 10:10:00 - 15.12.2026 10:12:00"),
        u8("fond sous la vague\tdroite de la base avant à la base après"),
        u8("hauteur du pic [µS/cm]\t200.5000"),
        u8("hauteur du pic [fois le bruit du fond]\t802.0"),
        u8("pic après traçage [s]\t120"),
        u8("aire [µS/cm.s]x1.02\t30079.600"),
        u8("aire sur la base plate [µS/cm.s]x1.02\t30500.250"),
        u8("aire sur la droite [µS/cm.s]x1.02\t30079.600"),
        u8("aire convertie [µS/cm.s]x1.02\t30079.600"),
        u8("facteur d'aire dans Q\t1.02 (des paramètres ; CF seul devrait étalonner)"),
        u8("masse de sel [g]\t1000.000"),
        u8("incertitude masse [%]\t1.0"),
        u8("CF [mg/L par µS/cm]\t0.5000"),
        u8("incertitude CF [%]\t5.0"),
        u8("Q [L/s]\t66.4903"),
        u8("Q min [L/s]\t63.1000"),
        u8("Q max [L/s]\t69.9000"),
        u8("incertitude Q [%]\t5.16"),
        u8("incertitude du choix du fond [%]\t0.70"),
        u8("incertitude du bruit du fond [%]\t0.20"),
        u8("incertitude de la résolution [%]\t0.01"),
        u8("incertitude du pas de temps [%]\t0.30"),
        u8("retour à la base [%]\t97.3"),
        u8("alerte\tpointes isolées : 1 (1re à 10:03:00)"),
    };
    EXPECT_EQ(ResultSheetLines(g, in), expected);

    // The comma of the file's choice, an open range, no flag, no discharge.
    in.sign = FileDecimalSign::Comma;
    g.flags.clear();
    g.discharge.high = std::numeric_limits<double>::infinity();
    QStringList lines = ResultSheetLines(g, in);
    EXPECT_EQ(lines[5], u8("base moyenne [µS/cm]\t600,0000"));
    EXPECT_EQ(lines[28], u8("Q max [L/s]\t---"));
    EXPECT_EQ(lines.last(), u8("alerte\taucune"));
    g.discharge.q.reset();
    g.discharge.low.reset();
    g.discharge.high.reset();
    g.discharge.why = NoDischarge::NotPositive;
    lines = ResultSheetLines(g, in);
    EXPECT_EQ(lines[26], u8("Q [L/s]\t--- (aire nulle ou négative)"));
    EXPECT_EQ(lines[27], u8("Q min [L/s]\t---"));
    EXPECT_EQ(lines[29], u8("incertitude Q [%]\t---"));

    // A flat background without a level after: said, and no sloped area.
    g.background.sloped = false;
    g.background.end = {12, EndBy::ProbeOut, std::nullopt};
    lines = ResultSheetLines(g, in);
    EXPECT_EQ(lines[11], u8("base après [µS/cm]\t---"));
    EXPECT_EQ(lines[13], u8("fond sous la vague\tplat, à la base avant"));
    EXPECT_EQ(lines[19], u8("aire sur la droite [µS/cm.s]x1.02\t---"));

    // Times from the start of a recording without a clock.
    g.series.clock = ClockKind::Elapsed;
    lines = ResultSheetLines(g, in);
    EXPECT_EQ(lines[1], u8("début\t00:00:00"));
    EXPECT_EQ(lines[2], u8("traçage\t00:02:00"));
    EXPECT_EQ(lines[4], u8("fin\t00:12:00"));
}

TEST(ResultSheet, NamedAfterTheMeasurementFile) {
    EXPECT_EQ(ResultSheetName(u8("/t/2026-12-15 10H05'09 demo 220_enreg_200µS.txt")),
              u8("/t/2026-12-15 10H05'09 demo 220_enreg_200µS_bilan.txt"));
    EXPECT_EQ(ResultSheetName(u8("/t/essai")), u8("/t/essai_bilan.txt"));
    EXPECT_EQ(ResultSheetName(u8("/t/AD422041.CSV")), u8("/t/AD422041_bilan.txt"));
}

// Who gauged where heads the sheet, the CF's origin follows CF, and the temperature is said
// when quantity 2 gave one; none of it is there when not given.
TEST(ResultSheet, TheRecordsLinesStandWhereTheyBelong) {
    DecimalSignScope pc{QLatin1Char(',')};
    GaugingResult g = judged();
    g.temperature = TemperatureFacts{11.234, 10.5, 12};
    g.compensated = true;
    SaltSettings& salt = g.salt;
    salt = SaltSettings{1000.0, 0.4987, 0.8};
    salt.station = u8("Val Roseg");
    salt.operatorName = u8("H. Muster");
    salt.note = u8("eau trouble");
    salt.cfOrigin = u8("étalonnage du 16.12.2026 (6 ajouts, r² 0.9998)");
    salt.rawConductivity = true;
    salt.temperatureCoefficient = 2;
    const SheetInputs in{u8("WTW3430"), u8("1"), FileDecimalSign::Comma, false};
    QStringList lines = ResultSheetLines(g, in);
    EXPECT_EQ(lines.mid(0, 4), (QStringList{u8("appareil\tWTW3430"), u8("station\tVal Roseg"),
                                            u8("opérateur\tH. Muster"), u8("note\teau trouble")}));
    const auto after = [&](const char* name) {
        const int i = static_cast<int>(lines.indexOf(u8(name)));
        return i >= 0 && i + 1 < lines.size() ? lines[i + 1] : QString();
    };
    EXPECT_EQ(after("incertitude CF [%]\t0,8"),
              u8("origine de CF\tétalonnage du 16.12.2026 (6 ajouts, r² 0.9998)"));
    EXPECT_EQ(after("origine de CF\tétalonnage du 16.12.2026 (6 ajouts, r² 0.9998)"),
              u8("température moyenne [°C]\t11,23"));
    EXPECT_EQ(after("température moyenne [°C]\t11,23"), u8("température min [°C]\t10,50"));
    EXPECT_EQ(after("température max [°C]\t12,00"),
              u8("conductivité ramenée à 25 °C\toui, 2,00 %/°C (mesures brutes)"));
    // Readings without a temperature are left out of the referral: said.
    g.withoutTemperature = 3;
    lines = ResultSheetLines(g, in);
    EXPECT_TRUE(lines.contains(
        u8("conductivité ramenée à 25 °C\toui, 2,00 %/°C (mesures brutes), 3 mesures "
           "sans température écartées")));

    // Raw readings without a temperature to refer them with: said, not hidden.
    g.temperature.reset();
    g.compensated = false;
    EXPECT_TRUE(ResultSheetLines(g, in).contains(
        u8("conductivité ramenée à 25 °C\tnon : mesures brutes sans "
           "température en grandeur 2")));
    // None of it given: none of it written.
    g.salt = SaltSettings{1000.0, 0.5, 5};
    const QStringList plain = ResultSheetLines(g, in);
    for (const QString& line : plain)
        for (const char* name : {"station", "opérateur", "note", "origine de CF", "température",
                                 "conductivité ramenée"})
            EXPECT_FALSE(line.startsWith(u8(name))) << line.toStdString();
}

} // namespace
