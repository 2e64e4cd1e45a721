// The graph drawn column by column where it changed, against a whole redraw, pixel for pixel,
// after every reading.
#include "graph/incremental_plot.h"
#include "graph/qimage_canvas.h"
#include "qt_printers.h"

#include <QImage>

#include <cmath>

#include <gtest/gtest.h>

using namespace quovalis;

namespace {

// A salt slug over a steady baseline, with a little noise so that every reading differs.
double slug(int i) {
    const double t = (i % 900) / 60.0;
    return 480 + 400 * t * std::exp(1 - t) + 3 * std::sin(i * 1.7);
}

class IncrementalPlotTest : public ::testing::Test {
  protected:
    IncrementalPlotTest() : image(1708, 430, QImage::Format_RGB32) {
        image.fill(Qt::black);
        in.store = &store;
        in.showQuantity2 = true;
        in.style1 = {Rgb(0, 100, 255), 3};
        in.style2 = {Rgb(200, 0, 88), 2};
        in.background = Rgb(255, 255, 255);
        in.interval1 = in.interval2 = 1;
        in.baseline = 480;
    }
    // A reading as the processing stores it: past the limit the last one is replaced.
    void add(int i) {
        const int n = std::min(store.SampleCount + 1, SampleLimit);
        store.SampleCount = n;
        store.Record(n).Value1 = slug(i);
        store.Record(n).Value2 = 12 + (i % 50) / 10.0;
    }
    // Draws incrementally, then compares with a whole redraw on a fresh image; the share of
    // the image drawn again.
    double drawAndCompare(int reading) {
        AxisRange wholeAxis1 = axis1, wholeAxis2 = axis2;
        const QRegion changed = plot.Draw(image, in, axis1, axis2);
        QImage whole(image.size(), QImage::Format_RGB32);
        whole.fill(Qt::black);
        {
            QImageCanvas canvas(whole);
            RedrawPlot(canvas, in, wholeAxis1, wholeAxis2);
        }
        EXPECT_EQ(image, whole) << "reading " << reading << ", " << store.SampleCount << " stored";
        double area = 0;
        for (const QRect& r : changed)
            area += static_cast<double>(r.width()) * r.height();
        return area / (image.width() * image.height());
    }

    QImage image;
    SampleStore store;
    PlotInputs in;
    AxisRange axis1{1000, 400, 100};
    AxisRange axis2{20, 10, 2};
    IncrementalPlot plot;
};

TEST_F(IncrementalPlotTest, FromTheFirstReadingsAcrossAMarkAndAxisChanges) {
    for (int i = 1; i <= 400 && !HasFailure(); ++i) {
        add(i);
        if (i == 60) store.TracingStartIndex = 60;
        if (i == 70) in.passageMark = 70;
        if (i >= 70) in.peakIndex = 70 + (i - 70) / 3;
        if (i == 150) axis1.max = 1200;         // the auto-range widening
        if (i == 250) axis2 = {25, 5, 0};       // a graduation of 0 is chosen by the drawing
        if (i == 300) in.showQuantity2 = false; // the display mode
        if (i == 350) in.integralBars = false;
        drawAndCompare(i);
    }
}

TEST_F(IncrementalPlotTest, AFullHistoryAndPastTheStoreLimitDrawsLittle) {
    store.SampleCount = SampleLimit - 200;
    for (int i = 1; i <= store.SampleCount; ++i) {
        store.Record(i).Value1 = slug(i);
        store.Record(i).Value2 = 12;
    }
    store.TracingStartIndex = 1000;
    in.passageMark = 1000;
    in.peakIndex = 1300;
    EXPECT_EQ(drawAndCompare(0), 1.0); // the first draw is whole
    double drawn = 0;
    int count = 0;
    for (int i = 1; i <= 400 && !HasFailure(); ++i) {
        add(SampleLimit - 200 + i);
        if (i == 100) axis1.min = 300; // an axis moved: whole again
        const double share = drawAndCompare(i);
        if (i != 100) {
            drawn += share;
            ++count;
        }
    }
    // A reading moves some dots by a pixel and adds one now and then: a small part of the image.
    EXPECT_LT(drawn / count, 0.25);
}

TEST_F(IncrementalPlotTest, AnImageTouchedOrResizedElsewhereIsDrawnWhole) {
    for (int i = 1; i <= 20000; ++i)
        add(i);
    drawAndCompare(0);
    add(20001);
    EXPECT_LT(drawAndCompare(1), 0.5);
    image.fill(Qt::black); // a new test clears the graph
    add(20002);
    EXPECT_EQ(drawAndCompare(2), 1.0);
    image = QImage(1366, 300, QImage::Format_RGB32); // the window resized
    image.fill(Qt::white);
    add(20003);
    EXPECT_EQ(drawAndCompare(3), 1.0);
    add(20004);
    EXPECT_LT(drawAndCompare(4), 0.5);
}

TEST(ChangedColumns, WidenedToHoldWholeTextsAndSlantedLines) {
    const PlotItem text{PlotItem::Kind::Text, 100, 10, 100, 10, 0, 0, 40, QStringLiteral("00:10")};
    const PlotItem slant{PlotItem::Kind::Line, 150, 10, 170, 40, 0, 0, 2, {}};
    const PlotItem dot{PlotItem::Kind::Ellipse, 120, 5, 126, 11, 0, 0, 0, {}};
    PlotItem moved = dot;
    moved.x1 += 1;
    moved.x2 += 1;
    const std::vector<Columns> cs =
        ChangedColumns({{text, slant, dot}}, {{text, slant, moved}}, 1000);
    ASSERT_EQ(cs.size(), 1u);
    // The dot's columns reach the text, which is taken whole; the slanted line is not reached.
    EXPECT_EQ(cs[0].left, 100 - 4);
    EXPECT_EQ(cs[0].right, 140 + 4);
    // A thin slanted line is cut like a straight one; a wide one is taken whole.
    PlotItem thin = slant;
    const PlotItem& thick = slant;
    thin.width = 1;
    PlotItem movedRight = dot;
    movedRight.x1 = 160;
    movedRight.x2 = 166;
    const std::vector<Columns> cut = ChangedColumns({{thin, dot}}, {{thin, movedRight}}, 1000);
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[1].left, 160 - 2);
    EXPECT_EQ(cut[1].right, 166 + 2);
    const std::vector<Columns> whole = ChangedColumns({{thick, dot}}, {{thick, movedRight}}, 1000);
    ASSERT_EQ(whole.size(), 2u);
    EXPECT_EQ(whole[1].left, 150 - 2);
    EXPECT_EQ(whole[1].right, 170 + 2 + 1);
    // Nothing changed: nothing to draw; clamped to the image.
    EXPECT_TRUE(ChangedColumns({{text, slant}}, {{text, slant}}, 1000).empty());
    const PlotItem wide{PlotItem::Kind::Fill, -50, 0, 5000, 10, 1, 0, 0, {}};
    const std::vector<Columns> all = ChangedColumns({{}}, {{wide}}, 1000);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].left, 0);
    EXPECT_EQ(all[0].right, 1000);
}

} // namespace
