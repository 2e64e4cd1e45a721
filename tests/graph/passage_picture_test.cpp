#include "decimal_sign.h"
#include "gauging/texts.h"
#include "graph/passage_picture.h"
#include "graph/plot_geometry.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cmath>

using namespace quovalis;

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// 60 readings of baseline at 100, a slug of 200 over 300 s, back at 100 and flat after.
Series slug() {
    Series s;
    const DateTime day = ToDateTime(QDateTime(QDate(2026, 7, 14), QTime(10, 0)));
    for (int t = 0; t < 600; ++t)
        s.Append(t, t < 60 ? 100 : 100 + 200 * std::exp(-std::pow((t - 180) / 40.0, 2)), NoValue,
                 day + t * OneSecond);
    s.temperature.clear();
    s.prefix = u8("µ");
    s.unit = u8("S/cm");
    return s;
}

GaugingResult judged(const Series& s, const SaltSettings& salt) {
    const Recording r(s, salt);
    return r.Judge(r.Select({}, 59), 1.0); // the file's own mark
}

QRgb rgb(Colour c) {
    return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
}

// Two probes: each probe's own picture, one above the other, and the verdict written below.
TEST(PassagePicture, TwoProbesEachTheirPictureAndTheVerdictBelow) {
    const SaltSettings salt{1000.0, 0.5, 5};
    Series weaker = slug();
    for (double& v : weaker.value)
        v = 100 + 0.8 * (v - 100);
    const GaugingResult one = judged(slug(), salt), two = judged(weaker, salt);
    const QStringList title1{u8("sonde 1"), DischargeLine(one)},
        title2{u8("sonde 2"), DischargeLine(two)};
    const QImage both = TwoProbePicture(one, title1, two, title2, u8("mélange incomplet ?"));
    ASSERT_EQ(both.size(), QSize(PictureWidth, 2 * PictureHeight + VerdictBandHeight));
    EXPECT_EQ(both.copy(0, 0, PictureWidth, PictureHeight), PassagePicture(one, title1));
    EXPECT_EQ(both.copy(0, PictureHeight, PictureWidth, PictureHeight),
              PassagePicture(two, title2));
    EXPECT_NE(PassagePicture(one, title1), PassagePicture(two, title2));
    const QImage band = both.copy(0, 2 * PictureHeight, PictureWidth, VerdictBandHeight);
    int written = 0;
    for (int y = 0; y < band.height(); ++y)
        for (int x = 0; x < band.width(); ++x)
            written += band.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(written, 50);
}

// The title's numbers (Q, its range, the area factor, the mass, CF) share the window's decimal
// sign, whichever it is.
TEST(PassagePicture, TheTitleHasOneDecimalSign) {
    for (const QChar sign : {QLatin1Char(','), QLatin1Char('.')}) {
        SCOPED_TRACE(sign.toLatin1());
        DecimalSignScope scope{sign};
        SaltSettings salt{1234.5, 0.48, 5};
        const Recording r(slug(), salt);
        const GaugingResult g = r.Judge(r.Select({}, 59), 1.02);
        ASSERT_TRUE(g.discharge.q);
        const QString line = PictureTitle(g, u8("WTW"))[1];
        for (const QString& part :
             {u8("aire x1") + sign + u8("02"), u8("M = 1234") + sign + u8("5 g"),
              u8("CF = 0") + sign + u8("48")})
            EXPECT_TRUE(line.contains(part)) << part.toStdString() << " in " << line.toStdString();
        auto numbers = QRegularExpression(u8("\\d([.,])\\d")).globalMatch(line);
        while (numbers.hasNext())
            EXPECT_EQ(numbers.next().captured(1), QString(sign)) << line.toStdString();
    }
}

TEST(PassagePicture, TheMarksStandWhereThePassageIs) {
    SaltSettings salt{1000.0, 0.5, 5};
    salt.station = u8("Val Roseg");
    const GaugingResult g = judged(slug(), salt);
    ASSERT_TRUE(g.discharge.q);
    ASSERT_EQ(g.background.end.by, EndBy::Returned); // back at the baseline before the last reading
    const QStringList title = PictureTitle(g, u8("WTW"));
    EXPECT_TRUE(title[0].startsWith(u8("Val Roseg  –  14.07.2026 10:00")))
        << title[0].toStdString();
    EXPECT_TRUE(title[1].startsWith(DischargeLine(g)));
    const QImage image = PassagePicture(g, title);
    ASSERT_EQ(image.size(), QSize(PictureWidth, PictureHeight));

    const PictureFrame f =
        PictureFrameOf(g, image.width(), image.height(), static_cast<int>(title.size()));
    // The frame holds the baseline's readings and a while past the end: the first baseline
    // reading at its left, the peak near the top.
    const auto [first, last] = PictureReadings(g);
    EXPECT_EQ(first, 0);
    EXPECT_GT(last, g.End());
    EXPECT_EQ(f.X(0), f.left);
    EXPECT_EQ(f.X(last), f.right - 1);
    EXPECT_LT(f.Y(300), f.top + 0.06 * (f.bottom - f.top));
    const int xMark = f.X(59), xEnd = f.X(g.End());
    ASSERT_LT(xMark + 20, xEnd);
    ASSERT_LT(xEnd + 20, f.X(last)); // the readings after the end are drawn past it
    const int yBase = f.Y(100), yMid = (f.top + yBase) / 2;
    EXPECT_EQ(image.pixel(xMark, yMid), rgb(PictureMarkColour));
    EXPECT_EQ(image.pixel(xEnd, yMid), rgb(PictureEndColour));
    EXPECT_EQ(image.pixel((xMark + f.X(0)) / 2, yBase), rgb(PictureBaselineColour));
    // The peak's dot, and the area shaded under it down to the baseline, not below nor after.
    EXPECT_EQ(image.pixel(f.X(180), f.Y(300)), rgb(PeakMarkColour));
    EXPECT_EQ(image.pixel(f.X(180), (f.Y(300) + yBase) / 2), rgb(PictureAreaColour));
    EXPECT_EQ(image.pixel(f.X(180), yBase + 10), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel((xEnd + f.X(last)) / 2, yBase - 3), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel((xMark + f.X(0)) / 2, yBase - 3),
              qRgb(255, 255, 255)); // nothing before the mark
    // The title is written in the band above the frame.
    int dark = 0;
    for (int y = 0; y < f.top - 12; ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 200);
}

// Raw readings in cold water are drawn as they were referred to 25 °C: the picture shows
// the curve Q was computed from.
TEST(PassagePicture, ReadingsReferredTo25DegreesAreTheOnesDrawn) {
    Series raw = slug();
    for (double& v : raw.value)
        v *= 0.7;
    raw.temperature.assign(raw.value.size(), 10);
    SaltSettings salt{1000.0, 0.5, 5};
    salt.rawConductivity = true;
    salt.temperatureCoefficient = 2;
    const GaugingResult g = judged(raw, salt);
    EXPECT_NEAR(g.background.before.value, 100, 1e-9);
    EXPECT_NEAR(g.series.value[180], 300, 1e-9);
    salt.rawConductivity = false;
    EXPECT_NEAR(judged(raw, salt).background.before.value, 70, 1e-9);
}

} // namespace
