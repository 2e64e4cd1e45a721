#include "graph/passage_picture.h"
#include "graph/plot_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quovalis;

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// 60 readings of baseline at 100, a slug of 200 over 300 s, back at 100 and flat after.
PassageData slug() {
    PassageData d;
    const DateTime day = ToDateTime(QDateTime(QDate(2026, 7, 14), QTime(10, 0)));
    for (int s = 0; s < 60; ++s)
        d.baseline.push_back({double(s), 100, day + s * OneSecond});
    for (int s = 60; s < 600; ++s) {
        const double v = 100 + 200 * std::exp(-std::pow((s - 180) / 40.0, 2));
        d.tracing.push_back({double(s), v, day + s * OneSecond});
        d.area += v - 100; // one second a step
    }
    d.baselineMean = 100;
    d.tracedSeconds = 540;
    d.mark = day + 59 * OneSecond;
    return d;
}

QRgb rgb(Colour c) {
    return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
}

TEST(PassagePicture, TheMarksStandWhereThePassageIs) {
    const PassageData d = slug();
    SaltSettings salt{1000.0, 0.5, 5};
    salt.station = u8("Val Roseg");
    const DischargeAnalysis a = AnalysePassage(d, salt, 1.0);
    ASSERT_TRUE(a.q);
    ASSERT_GT(a.passageEnd, 0); // back at the baseline before the last reading
    const QStringList title = PictureTitle(d, a, salt, u8("WTW"), u8("µS/cm"), false);
    EXPECT_TRUE(title[0].startsWith(u8("Val Roseg  –  14.07.2026 10:00")))
        << title[0].toStdString();
    EXPECT_TRUE(title[1].startsWith(DischargeLine(a)));
    const QImage image = PassagePicture(d, a, salt, title, u8("µS/cm"));
    ASSERT_EQ(image.size(), QSize(PictureWidth, PictureHeight));

    const PictureFrame f =
        PictureFrameOf(d, image.width(), image.height(), static_cast<int>(title.size()));
    // The frame holds every reading: the first baseline reading at its left, the peak near the top.
    EXPECT_EQ(f.X(0), f.left);
    EXPECT_EQ(f.X(599), f.right - 1);
    EXPECT_LT(f.Y(300), f.top + 0.06 * (f.bottom - f.top));
    const int xMark = f.X(59), xEnd = f.X(d.tracing[PictureEndIndex(d, a)].seconds);
    ASSERT_LT(xMark + 20, xEnd);
    ASSERT_LT(xEnd + 20, f.X(599)); // the readings after the end are drawn past it
    const int yBase = f.Y(100), yMid = (f.top + yBase) / 2;
    EXPECT_EQ(image.pixel(xMark, yMid), rgb(PictureMarkColour));
    EXPECT_EQ(image.pixel(xEnd, yMid), rgb(PictureEndColour));
    EXPECT_EQ(image.pixel((xMark + f.X(0)) / 2, yBase), rgb(PictureBaselineColour));
    // The peak's dot, and the area shaded under it down to the baseline, not below nor after.
    EXPECT_EQ(image.pixel(f.X(180), f.Y(300)), rgb(PeakMarkColour));
    EXPECT_EQ(image.pixel(f.X(180), (f.Y(300) + yBase) / 2), rgb(PictureAreaColour));
    EXPECT_EQ(image.pixel(f.X(180), yBase + 10), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel((xEnd + f.X(599)) / 2, yBase - 3), qRgb(255, 255, 255));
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
    PassageData d = slug();
    for (auto* points : {&d.baseline, &d.tracing})
        for (CurvePoint& p : *points) {
            p.temperature = 10;
            p.value *= 0.7;
        }
    d.baselineMean = 70;
    SaltSettings salt{1000.0, 0.5, 5};
    salt.rawConductivity = true;
    const PassageData drawn = PictureReadings(d, salt);
    EXPECT_NEAR(drawn.baselineMean, 100, 1e-9);
    EXPECT_NEAR(drawn.tracing[120].value, d.tracing[120].value / 0.7, 1e-9);
    salt.rawConductivity = false;
    EXPECT_EQ(PictureReadings(d, salt).baselineMean, 70);
}

} // namespace
