#include "decimal_sign.h"
#include "output/result_sheet.h"

#include <gtest/gtest.h>

using namespace quovalis;

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

TEST(ResultSheet, OneNameAndValuePerLineInTheFilesDecimalSign) {
    DecimalSignScope pc{QLatin1Char(',')};
    const DateTime day = ToDateTime(QDateTime(QDate(2026, 12, 15), QTime(0, 0)));
    PassageData d;
    d.start = day + 10 * 3600 * OneSecond;
    d.mark = day + (10 * 3600 + 120) * OneSecond;
    d.area = 30079.6;
    DischargeAnalysis a;
    a.baselineCount = 100;
    a.baselineMean = 600;
    a.baselineSd = 0.25;
    a.baselineSlope = -0.0001;
    a.hasPeak = true;
    a.peakHeight = 200.5;
    a.peakAfterMark = 140;
    a.peakWhen = d.mark + 140 * OneSecond;
    a.returnPercent = 97.25;
    a.areaMicro = 30079.6;
    a.area = 30079.6;
    a.q = 66.4903;
    a.qLow = 63.1;
    a.qHigh = 69.9;
    a.flags = {{FlagKind::Spikes, u8("pointes isolées : 1 (1re à 10:03:00)")}};
    const SaltSettings salt{1000.0, 0.5, 5};
    SheetInputs in{u8("WTW3430"), u8("µS/cm"), u8(" 1.02 "), d.mark + 600 * OneSecond,
                   FileDecimalSign::Point, false, {}};

    const QStringList expected{
        u8("appareil\tWTW3430"),
        u8("début\t15.12.2026 10:00:00"),
        u8("traçage\t15.12.2026 10:02:00"),
        u8("pic\t15.12.2026 10:04:20"),
        u8("fin\t15.12.2026 10:12:00"),
        u8("base moyenne [µS/cm]\t600.0000"),
        u8("base mesures\t100"),
        u8("base écart-type [µS/cm]\t0.2500"),
        u8("base dérive [µS/cm/h]\t-0.3600"),
        u8("hauteur du pic [µS/cm]\t200.5000"),
        u8("pic après traçage [s]\t140"),
        u8("aire [µS/cm.s]x1.02\t30079.600"),
        u8("aire convertie [µS/cm.s]x1.02\t30079.600"),
        u8("masse de sel [g]\t1000.000"),
        u8("CF [mg/L par µS/cm]\t0.5000"),
        u8("incertitude CF [%]\t5.0"),
        u8("Q [L/s]\t66.4903"),
        u8("Q min [L/s]\t63.1000"),
        u8("Q max [L/s]\t69.9000"),
        u8("retour à la base [%]\t97.3"),
        u8("alerte\tpointes isolées : 1 (1re à 10:03:00)"),
    };
    EXPECT_EQ(ResultSheetLines(d, a, salt, in), expected);

    // The comma of the file's choice, an open range, no flag, no discharge.
    in.sign = FileDecimalSign::Comma;
    a.flags.clear();
    a.qHigh = std::numeric_limits<double>::infinity();
    QStringList lines = ResultSheetLines(d, a, salt, in);
    EXPECT_EQ(lines[5], u8("base moyenne [µS/cm]\t600,0000"));
    EXPECT_EQ(lines[18], u8("Q max [L/s]\t---"));
    EXPECT_EQ(lines.last(), u8("alerte\taucune"));
    a.q.reset();
    a.qLow.reset();
    a.qHigh.reset();
    a.noDischarge = u8("aire nulle ou négative");
    lines = ResultSheetLines(d, a, salt, in);
    EXPECT_EQ(lines[16], u8("Q [L/s]\t--- (aire nulle ou négative)"));
    EXPECT_EQ(lines[17], u8("Q min [L/s]\t---"));
}

TEST(ResultSheet, NamedAfterTheMeasurementFile) {
    EXPECT_EQ(ResultSheetName(u8("/t/2026-12-15 10H05'09 demo 220_enreg_200µS.txt")),
              u8("/t/2026-12-15 10H05'09 demo 220_enreg_200µS_bilan.txt"));
    EXPECT_EQ(ResultSheetName(u8("/t/essai")), u8("/t/essai_bilan.txt"));
    EXPECT_EQ(ResultSheetName(u8("/t/AD422041.CSV")), u8("/t/AD422041_bilan.txt"));
}

} // namespace

namespace {

// Who gauged where heads the sheet, the CF's origin follows CF, and the temperature is said
// when quantity 2 gave one; none of it is there when not given.
TEST(ResultSheet, TheRecordsLinesStandWhereTheyBelong) {
    DecimalSignScope pc{QLatin1Char(',')};
    PassageData d;
    d.tracing = {CurvePoint{1, 620, 0}};
    DischargeAnalysis a;
    a.temperatureMean = 11.234;
    a.temperatureLow = 10.5;
    a.temperatureHigh = 12;
    a.compensated = true;
    SaltSettings salt{1000.0, 0.4987, 0.8};
    salt.station = u8("Val Roseg");
    salt.operatorName = u8("H. Muster");
    salt.note = u8("eau trouble");
    salt.cfOrigin = u8("étalonnage du 16.12.2026 (6 ajouts, r² 0.9998)");
    salt.rawConductivity = true;
    salt.temperatureCoefficient = 2;
    const SheetInputs in{u8("WTW3430"), u8("µS/cm"), u8("1"), 0, FileDecimalSign::Comma, false, {}};
    const QStringList lines = ResultSheetLines(d, a, salt, in);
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

    // Raw readings without a temperature to refer them with: said, not hidden.
    a.temperatureMean.reset();
    a.compensated = false;
    EXPECT_TRUE(ResultSheetLines(d, a, salt, in)
                    .contains(u8("conductivité ramenée à 25 °C\tnon : mesures brutes sans "
                                 "température en grandeur 2")));
    // None of it given: none of it written.
    const QStringList plain = ResultSheetLines(d, a, SaltSettings{1000.0, 0.5, 5}, in);
    for (const QString& line : plain)
        for (const char* name : {"station", "opérateur", "note", "origine de CF", "température",
                                 "conductivité ramenée"})
            EXPECT_FALSE(line.startsWith(u8(name))) << line.toStdString();
}

} // namespace
