// Pixel checks of the graph on a real QImage.
#include "graph/plot_drawing.h"
#include "graph/qimage_canvas.h"
#include "recording_canvas.h"

#include <QImage>

#include <cmath>

#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace quovalis;

namespace {

constexpr Colour kWhite = Rgb(255, 255, 255);
constexpr Colour kCurve = Rgb(0, 100, 255);

Colour at(const QImage& img, int x, int y) {
    const QRgb p = img.pixel(x, y);
    return Rgb(qRed(p), qGreen(p), qBlue(p));
}

class PlotPixels : public ::testing::Test {
  protected:
    PlotPixels() : image(1708, 428, QImage::Format_RGB32) { image.fill(Qt::black); }

    void fill(int n, const std::function<double(int)>& value1, int tracingStart = NoTracingMark) {
        store.SampleCount = n;
        store.TracingStartIndex = tracingStart;
        for (int i = 1; i <= n; ++i) {
            store.Record(i).Value1 = value1(i);
            store.Record(i).Value2 = 20;
        }
        in.store = &store;
        in.style1 = {kCurve, 3};
        in.style2 = {Rgb(200, 0, 88), 3};
        in.background = kWhite;
    }
    void draw() {
        QImageCanvas canvas(image);
        RedrawPlot(canvas, in, axis1, axis2);
    }
    int countColour(Colour c, int top, int bottom) const {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.width(); ++x) count += at(image, x, y) == c;
        return count;
    }

    QImage image;
    SampleStore store;
    PlotInputs in;
    AxisRange axis1{1000, 400, 200};
    AxisRange axis2{30, 10, 5};
};

TEST_F(PlotPixels, ValuesAndIndicesLandOnTheirPixels) {
    fill(10, [](int i) { return i == 1 ? 400 : 1000; }, 0);
    in.integralBars = false;
    draw();
    EXPECT_EQ(at(image, 180, 398), kCurve); // index 1, value 400
    EXPECT_EQ(at(image, XOfIndex(2, 0, 10, 1708), 30), kCurve);
    EXPECT_EQ(at(image, 5, 5), kWhite);
}

TEST_F(PlotPixels, DensityCheckClearsTheWholeImage) {
    fill(10, [](int) { return 500; });
    axis1 = {1000, 0, 10};
    draw();
    EXPECT_EQ(countColour(kWhite, 0, 428), 1708 * 428);
    axis1 = {1000, 0, 20};
    draw();
    EXPECT_GT(countColour(GridColour, 0, 428), 1000);
    EXPECT_GT(countColour(ComplementColour(kCurve), 0, 428), 0);
}

TEST_F(PlotPixels, OnlyOddIndicesAreDrawnPastHalfTheWidth) {
    store.SampleCount = 1280;
    store.TracingStartIndex = NoTracingMark;
    for (int i = 1; i <= 1280; ++i) store.Record(i).Value1 = i % 2 == 0 ? 900 : 500;
    in.store = &store;
    in.style1 = {kCurve, 1};
    RecordingCanvas rec(1708, 428);
    RedrawPlot(rec, in, axis1, axis2);
    const auto dots = rec.of('E');
    ASSERT_EQ(dots.size(), 640u);
    for (std::size_t k = 0; k < dots.size(); ++k) {
        const int i = static_cast<int>(2 * k + 1);
        EXPECT_EQ(dots[k].a + 1, XOfIndex(i, 0, 1280, 1708)) << i;
        // Each drawn index carries the larger of its own value and its predecessor's.
        EXPECT_EQ(dots[k].b + 1, YOfValue(i == 1 ? 500 : 900, 1000, 400, 0, 428)) << i;
    }
}

TEST_F(PlotPixels, EachDrawnDotCarriesTheHighestReadingSinceTheDotBefore) {
    // Spikes, negative readings and a NaN anywhere in the groups a dot stands for.
    for (const int n : {1300, 5003, SampleLimit}) {
        SCOPED_TRACE(n);
        store.SampleCount = n;
        store.TracingStartIndex = NoTracingMark;
        for (int i = 1; i <= n; ++i) {
            const int k = (i * 7919) % 1000;
            store.Record(i).Value1 = k < 5 ? 990 - k : k == 500 ? std::nan("") : 400 + (k % 300) - 150;
        }
        in.store = &store;
        in.style1 = {kCurve, 1};
        RecordingCanvas rec(1708, 428);
        RedrawPlot(rec, in, axis1, axis2);
        const auto dots = rec.of('E');
        const int e = DecimationStep(1708, n, 0, n);
        ASSERT_EQ(static_cast<int>(dots.size()), (n - 1) / e + 1);
        int from = 0;
        for (std::size_t k = 0; k < dots.size(); ++k) {
            const int i = 1 + static_cast<int>(k) * e;
            double peak = 0;
            for (int j = from; j <= i; ++j) peak = std::max(peak, std::isnan(store.Record(j).Value1) ? 0.0 : store.Record(j).Value1);
            from = i + 1;
            ASSERT_EQ(dots[k].b + 1, YOfValue(peak, 1000, 400, 0, 428)) << "dot " << k << " at " << i;
        }
    }
}

TEST_F(PlotPixels, IntegralBarWidths) {
    for (const auto& [n, width] : {std::pair{100, 20}, std::pair{10, 186}, std::pair{5, 200}}) {
        fill(n, [](int) { return 800; }, 0);
        in.baseline = 400;
        axis1 = {1000, 400, 200};
        image.fill(Qt::black);
        draw();
        const int x = XOfIndex(1, 0, n, 1708);
        const int row = YOfValue(600, 1000, 400, 0, 428);
        int left = x;
        while (left > 0 && at(image, left - 1, row) == BarColour) --left;
        EXPECT_NEAR(x - left, width / 2, 1) << n;
        EXPECT_EQ(at(image, x, row), BarColour) << n;
    }
}

TEST_F(PlotPixels, BaselineDotsOfBlackOrWhiteCurvesAreGrey) {
    for (Colour curve : {Rgb(0, 0, 0), Rgb(255, 255, 255)}) {
        fill(10, [](int) { return 700; });
        in.style1 = {curve, 3};
        draw();
        // Just below the joining line, which keeps the curve colour.
        EXPECT_EQ(at(image, 180, YOfValue(700, 1000, 400, 0, 428) + 1), Rgb(128, 128, 128));
        EXPECT_EQ(at(image, 180, YOfValue(700, 1000, 400, 0, 428)), curve);
    }
}

TEST_F(PlotPixels, NegativeReadingIsDrawnAtZero) {
    fill(10, [](int) { return -5; }, 0);
    in.integralBars = false;
    axis1 = {100, -100, 50};
    draw();
    EXPECT_EQ(at(image, 180, YOfValue(0, 100, -100, 0, 428)), kCurve);
    EXPECT_NE(at(image, 180, YOfValue(-5, 100, -100, 0, 428) + 4), kCurve);
}

// A second probe in quantity 2: its own baseline and peak marked in the lower half, from the
// same mark; without it, the lower half as before.
TEST_F(PlotPixels, ASecondProbesPassageInTheLowerHalf) {
    const auto curve = [](int i) {
        return i <= 50 ? 500 : 500 + 400 * std::exp(-(i - 120) * (i - 120) / 400.0);
    };
    fill(200, curve, 50);
    for (int i = 1; i <= 200; ++i)
        store.Record(i).Value2 = 20 + 0.02 * (curve(i > 15 ? i - 15 : 1) - 500); // later, lower
    in.integralBars = false;
    in.showQuantity2 = true;
    in.baseline = 500;
    in.passageMark = 50;
    in.peakIndex = 120;
    axis2.max = 30;
    axis2.min = 10;
    draw();
    const QImage one = image.copy();
    in.passage2 = PlotInputs::SecondPassage{20, 135};
    draw();
    const PlotBand lower = PlotArea(PlotLayout::LowerHalf, image.width(), image.height());
    const int xPeak = XOfIndex(135, 0, 200, image.width());
    const int yPeak = YOfValue(28, axis2.max, axis2.min, lower.y0, lower.h);
    EXPECT_EQ(at(image, xPeak, yPeak - 3 - 10), PeakMarkColour);
    EXPECT_NE(at(one, xPeak, yPeak - 3 - 10), PeakMarkColour);
    const int yLevel = YOfValue(20, axis2.max, axis2.min, lower.y0, lower.h);
    const int xMid = XOfIndex(128, 0, 200, image.width()); // the curve is high there
    EXPECT_NE(image.pixel(xMid, yLevel), one.pixel(xMid, yLevel));
    // The upper half is quantity 1's, the same either way.
    const PlotBand upper = PlotArea(PlotLayout::UpperHalf, image.width(), image.height());
    for (int y = 0; y < upper.y0 + upper.h; ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixel(x, y), one.pixel(x, y)) << x << "," << y;
}

TEST_F(PlotPixels, QuantityTwoGetsNoBars) {
    fill(10, [](int) { return 800; }, 0);
    in.showQuantity2 = true;
    in.baseline = 400;
    draw();
    EXPECT_GT(countColour(BarColour, 0, 214), 0);
    EXPECT_EQ(countColour(BarColour, 214, 428), 0);
    EXPECT_GT(countColour(Rgb(200, 0, 88), 214, 428), 0);
}

// Salt gauging: the baseline from the mark on and the peak's mark; nothing of them without.
TEST_F(PlotPixels, PassageBaselineFromTheMarkAndThePeakMarked) {
    fill(
        200,
        [](int i) { return i <= 50 ? 500 : 500 + 400 * std::exp(-(i - 120) * (i - 120) / 400.0); },
        50);
    in.integralBars = false;
    in.baseline = 500;
    draw();
    const QImage without = image.copy();
    in.passageMark = 50;
    in.peakIndex = 120;
    draw();

    const PlotBand band = PlotArea(PlotLayout::Full, image.width(), image.height());
    const int y = YOfValue(500, axis1.max, axis1.min, band.y0, band.h);
    const Colour line = ComplementColour(kCurve);
    // Along the baseline's row between the curve's dots: the line, and only from the mark.
    const int xMark = XOfIndex(50, 0, 200, image.width());
    const int xLast = XOfIndex(200, 0, 200, image.width());
    const int xMid = XOfIndex(105, 0, 200, image.width()); // the curve is high there
    EXPECT_EQ(at(image, xMid, y), line);
    EXPECT_NE(at(without, xMid, y), line);
    EXPECT_EQ(at(image, xLast - 1, y), line);
    for (int x = 0; x < xMark - 4; ++x)
        ASSERT_EQ(image.pixel(x, y), without.pixel(x, y)) << x;
    // A red stem above the peak, clear of its dot.
    const int xPeak = XOfIndex(120, 0, 200, image.width());
    const int yPeak = YOfValue(900, axis1.max, axis1.min, band.y0, band.h);
    EXPECT_EQ(at(image, xPeak, yPeak - 3 - 10), PeakMarkColour);
    EXPECT_EQ(at(image, xPeak - 5, yPeak - 3 - 18), PeakMarkColour);
    EXPECT_NE(at(without, xPeak, yPeak - 3 - 10), PeakMarkColour);
    // Elsewhere the two images are the same.
    int differing = 0;
    for (int yy = 0; yy < image.height(); ++yy)
        for (int x = 0; x < image.width(); ++x)
            differing += image.pixel(x, yy) != without.pixel(x, yy);
    EXPECT_GT(differing, 0);
    EXPECT_LT(differing, (xLast - xMark) * 2 + 100);
}

} // namespace
