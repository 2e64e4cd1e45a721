#include "config/salt_settings_file.h"
#include "decimal_sign.h"
#include "util/cp1252.h"
#include "util/errors.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quovalis;

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

class SaltFile : public ::testing::Test {
  protected:
    void write(const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Quovalis.sel"));
};

TEST_F(SaltFile, RoundTripInItsOwnFormat) {
    const SaltSettings s{1234.5, 0.48, 3.5};
    WriteSaltSettings(path, s);
    {
        // Closed before the file is replaced: Windows replaces no file held open.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("masse_g=1234.5\r\ncf=0.48\r\nincertitude_cf_pct=3.5\r\n"));
    }
    const SaltSettingsRead r = ReadSaltSettings(path);
    EXPECT_EQ(r.settings, s);
    EXPECT_TRUE(r.problems.isEmpty());

    WriteSaltSettings(path, SaltSettings{});
    EXPECT_FALSE(ReadSaltSettings(path).settings.Active()); // "masse_g=" : no mass
    EXPECT_TRUE(ReadSaltSettings(path).problems.isEmpty());
}

TEST_F(SaltFile, MissingFileGivesTheDefaultsQuietly) {
    const SaltSettingsRead r = ReadSaltSettings(path);
    EXPECT_EQ(r.settings, SaltSettings{});
    EXPECT_TRUE(r.problems.isEmpty());
    EXPECT_TRUE(IsDefault(r.settings));
}

TEST_F(SaltFile, DamagedFilesAreNamedLineByLineAndOnlyTheDamagedValuesFallBack) {
    struct Case {
        QByteArray bytes;
        SaltSettings expected;
        QStringList problems;
    };
    const SaltSettings d;
    const std::vector<Case> cases{
        {"masse_g=2000\r\ncf=abc\r\nincertitude_cf_pct=4\r\n",
         {2000.0, d.cf, 4},
         {u8("ligne 2 <cf=abc> : CF illisible ou pas positif")}},
        {"masse_g=-5\r\ncf=0,52\r\n",
         {std::nullopt, 0.52, d.cfUncertaintyPercent},
         {u8("ligne 1 <masse_g=-5> : masse illisible ou pas positive")}},
        {"masse_g=1e999\r\n", d, {u8("ligne 1 <masse_g=1e999> : masse illisible ou pas positive")}},
        {"incertitude_cf_pct=150\r\nmasse=3\r\n",
         d,
         {u8("ligne 1 <incertitude_cf_pct=150> : incertitude illisible ou hors de 0 à 100"),
          u8("ligne 2 <masse=3> : nom inconnu")}},
        {QByteArray("\x89PNG\r\n\x1a\n\0\0", 10),
         d,
         {u8("ligne 1 <\u2030PNG> : pas de signe ="), u8("ligne 2 <?> : pas de signe ="),
          u8("ligne 3 <?"
             "?> : pas de signe =")}},
        {"", d, {u8("aucune valeur")}},
        {"masse_g=nan\r\ncf=inf\r\n",
         d,
         {u8("ligne 1 <masse_g=nan> : masse illisible ou pas positive"),
          u8("ligne 2 <cf=inf> : CF illisible ou pas positif")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        write(c.bytes);
        const SaltSettingsRead r = ReadSaltSettings(path);
        EXPECT_EQ(r.settings, c.expected);
        EXPECT_EQ(r.problems, c.problems);
    }
}

TEST(SaltNumbers, EitherDecimalSignAndNothingElse) {
    DecimalSignScope sign{QLatin1Char(',')};
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    for (const Case& c :
         {Case{"1000", 1000}, Case{" 0,5 ", 0.5}, Case{"0.47", 0.47}, Case{",5", 0.5},
          Case{"2e3", 2000}, Case{"-1", -1}, Case{"", std::nullopt}, Case{"1,000.5", std::nullopt},
          Case{"0x10", std::nullopt}, Case{"12 g", std::nullopt}, Case{"inf", std::nullopt}}) {
        EXPECT_EQ(ParseSaltNumber(u8(c.text)), c.value) << c.text;
    }
    EXPECT_EQ(SaltNumberText(0.5), u8("0,5"));
    EXPECT_EQ(SaltNumberText(1500), u8("1500"));
}

TEST_F(SaltFile, AFolderThatCannotBeWrittenRaisesWithTheName) {
    const QString inMissing = dir.filePath(QStringLiteral("absent/Quovalis.sel"));
    try {
        WriteSaltSettings(inMissing, SaltSettings{});
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_TRUE(e.message().contains(inMissing)) << e.message().toStdString();
    }
}

} // namespace

namespace {

// The gauging's record and the temperature settings are written only once given, so that a
// file of the three values stays as it was; given, they come back as they went.
TEST_F(SaltFile, TheRecordAndTheTemperatureSettingsRoundTrip) {
    SaltSettings s{1500.0, 0.4987, 0.83};
    s.cfOrigin = u8("étalonnage du 16.12.2026 (6 ajouts, r² 0.9998)");
    s.rawConductivity = true;
    s.temperatureCoefficient = 2.1;
    s.station = u8("Val Roseg; pont");
    s.operatorName = u8("Hélène");
    s.note = u8("eau trouble\r\naprès l'orage");
    WriteSaltSettings(path, s);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(
        cp1252::decode(f.readAll()),
        u8("masse_g=1500\r\ncf=0.4987\r\nincertitude_cf_pct=0.83\r\n"
           "cf_origine=étalonnage du 16.12.2026 (6 ajouts, r² 0.9998)\r\nconductivite_brute=1\r\n"
           "coef_temperature_pct=2.1\r\nstation=Val Roseg; pont\r\noperateur=Hélène\r\n"
           "note=eau trouble  après l'orage\r\n"));
    const SaltSettingsRead r = ReadSaltSettings(path);
    EXPECT_TRUE(r.problems.isEmpty()) << r.problems.join('\n').toStdString();
    s.note = u8("eau trouble  après l'orage"); // one line in the file
    EXPECT_EQ(r.settings, s);

    write("cf=0.5\r\nconductivite_brute=oui\r\ncoef_temperature_pct=25\r\n");
    const SaltSettingsRead bad = ReadSaltSettings(path);
    ASSERT_EQ(bad.problems.size(), 2);
    EXPECT_TRUE(bad.problems[0].endsWith(u8("0 ou 1 attendu")));
    EXPECT_TRUE(bad.problems[1].contains(u8("coefficient")));
    EXPECT_FALSE(bad.settings.rawConductivity);
    EXPECT_EQ(bad.settings.temperatureCoefficient, 2);
}

// Probe 2's own CF: written only when set (a file of one probe stays as it was), read back,
// and what probe 2's discharge is computed with; a damaged value falls back to probe 1's.
TEST_F(SaltFile, ProbeTwosCfRoundTrips) {
    SaltSettings s{1500.0, 0.4987, 0.83};
    s.cf2 = 0.5364;
    s.cf2UncertaintyPercent = 0.58;
    s.cf2Origin = u8("étalonnage du 17.12.2026 (7 ajouts, r² 0.9998)");
    WriteSaltSettings(path, s);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(cp1252::decode(f.readAll()),
                  u8("masse_g=1500\r\ncf=0.4987\r\nincertitude_cf_pct=0.83\r\ncf_sonde2=0.5364\r\n"
                     "incertitude_cf_sonde2_pct=0.58\r\n"
                     "cf_sonde2_origine=étalonnage du 17.12.2026 (7 ajouts, r² 0.9998)\r\n"));
    }
    const SaltSettingsRead r = ReadSaltSettings(path);
    EXPECT_TRUE(r.problems.isEmpty()) << r.problems.join('\n').toStdString();
    EXPECT_EQ(r.settings, s);
    const SaltSettings two = r.settings.ForProbe2();
    EXPECT_EQ(two.cf, 0.5364);
    EXPECT_EQ(two.cfUncertaintyPercent, 0.58);
    EXPECT_EQ(two.cfOrigin, s.cf2Origin);
    EXPECT_EQ(*two.massGrams, 1500);
    EXPECT_EQ(SaltSettings{}.ForProbe2(), SaltSettings{});

    write("masse_g=1500\r\ncf=0.48\r\ncf_sonde2=-1\r\nincertitude_cf_sonde2_pct=101\r\n");
    const SaltSettingsRead bad = ReadSaltSettings(path);
    ASSERT_EQ(bad.problems.size(), 2);
    EXPECT_TRUE(bad.problems[0].endsWith(u8("CF de la sonde 2 illisible ou pas positif")));
    EXPECT_FALSE(bad.settings.cf2);
    EXPECT_FALSE(bad.settings.cf2UncertaintyPercent);
    EXPECT_EQ(bad.settings.ForProbe2().cf, 0.48);
}

} // namespace
