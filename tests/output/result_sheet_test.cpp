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
