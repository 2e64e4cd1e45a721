// The canvas takes short cuts (filled rectangles for straight lines, pre-drawn dots); they must
// leave exactly the pixels QPainter leaves, edges and clipping included.
#include "graph/qimage_canvas.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace quovalis;

namespace {

constexpr int kW = 64;
constexpr int kH = 48;

QColor qcolour(Colour c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

// A background that shows over-drawing and missed pixels alike.
QImage patterned(QImage::Format format) {
    QImage image(kW, kH, format);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            image.setPixel(x, y, qRgb((x * 37) & 255, (y * 53) & 255, ((x + y) * 11) & 255));
    return image;
}

// What the plain QPainter calls draw, as the canvas did before its short cuts.
void referenceLine(QImage& image, int x1, int y1, int x2, int y2, Colour colour, int width) {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(qcolour(colour));
    pen.setWidth(width);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(x1, y1, x2, y2);
}

void referenceEllipse(QImage& image, int left, int top, int right, int bottom, Colour outline,
                      Colour fill) {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(qcolour(outline), 1));
    p.setBrush(qcolour(fill));
    p.drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1).normalized());
}

struct Differences {
    int count = 0;
    QPoint first;
};

Differences compare(const QImage& a, const QImage& b) {
    Differences d;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && d.count++ == 0) d.first = QPoint(x, y);
    return d;
}

struct LineCase {
    int x1, y1, x2, y2, width;
};

// clang-format off
const LineCase kLines[] = {
    // Vertical bars of every kind of width, both directions, clipped at every edge.
    {30, 5, 30, 12, 1}, {30, 20, 30, 12, 1}, {30, 5, 30, 12, 2}, {30, 20, 30, 12, 3}, {30, 5, 30, 40, 4},
    {30, 40, 30, 5, 7}, {30, 5, 30, 12, 10}, {30, 20, 30, 12, 11}, {30, 5, 30, 12, 200}, {0, 5, 0, 30, 3},
    {63, 5, 63, 30, 3}, {1, -20, 1, 70, 5}, {62, 47, 62, 10, 6}, {30, 12, 30, 12, 3}, {30, 12, 30, 12, 1},
    {-1, 5, -1, 30, 3}, {64, 5, 64, 30, 3}, {-5, 5, -5, 30, 4}, {30, -30, 30, -5, 3}, {30, 60, 30, 50, 3},
    {30, -900, 30, 900, 3},
    // Horizontal grid lines and others.
    {3, 10, 60, 10, 1}, {60, 10, 3, 10, 1}, {3, 0, 60, 0, 1}, {3, 47, 60, 47, 1}, {-10, 20, 80, 20, 1},
    {3, 10, 60, 10, 4}, {60, 11, 3, 11, 5}, {3, -1, 60, -1, 1}, {3, 48, 60, 48, 1}, {3, 10, 3, 10, 1},
    // Slanted joins between dots.
    {3, 10, 60, 30, 1}, {60, 30, 3, 10, 1}, {10, 40, 12, 2, 1}, {0, 0, 63, 47, 1}, {-5, 3, 70, 44, 1},
    {20, 20, 22, 21, 1},
};
// clang-format on

TEST(QImageCanvas, LinesLeaveThePixelsQPainterLeaves) {
    for (const QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        for (const LineCase& c : kLines) {
            SCOPED_TRACE(testing::Message()
                         << "line (" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2
                         << ") width " << c.width << " format " << format);
            QImage expected = patterned(format);
            referenceLine(expected, c.x1, c.y1, c.x2, c.y2, Rgb(10, 200, 30), c.width);
            QImage drawn = patterned(format);
            {
                QImageCanvas canvas(drawn);
                canvas.Line(c.x1, c.y1, c.x2, c.y2, Rgb(10, 200, 30), c.width);
            }
            const Differences d = compare(expected, drawn);
            EXPECT_EQ(d.count, 0) << "first at " << d.first.x() << "," << d.first.y();
        }
    }
}

TEST(QImageCanvas, DotsLeaveThePixelsQPainterLeavesAtEveryPlace) {
    // Dots of the thicknesses a curve can have, whole and cut by every edge.
    const Colour outline = Rgb(0, 100, 255);
    const Colour fill = Rgb(255, 155, 0);
    for (int r = 0; r <= 6; ++r) {
        for (const QPoint centre :
             {QPoint(30, 20), QPoint(0, 0), QPoint(63, 47), QPoint(1, 46), QPoint(62, 1),
              QPoint(-r, 20), QPoint(64 + r, 20), QPoint(30, -r - 1), QPoint(31, 48 + r)}) {
            SCOPED_TRACE(testing::Message()
                         << "radius " << r << " at " << centre.x() << "," << centre.y());
            const int x = centre.x();
            const int y = centre.y();
            for (const QImage::Format format :
                 {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied,
                  QImage::Format_RGB888}) {
                QImage expected = patterned(format);
                referenceEllipse(expected, x - r, y - r, x + r, y + r, outline, fill);
                QImage drawn = patterned(format);
                {
                    QImageCanvas canvas(drawn);
                    canvas.Ellipse(x - r, y - r, x + r, y + r, outline, fill);
                }
                const Differences d = compare(expected, drawn);
                EXPECT_EQ(d.count, 0)
                    << "format " << format << " first at " << d.first.x() << "," << d.first.y();
            }
        }
    }
}

TEST(QImageCanvas, ACopyTakenBeforeTheRedrawKeepsItsPixels) {
    // Dots are written into the image's rows directly: they must go where the painter goes.
    QImage drawn = patterned(QImage::Format_RGB32);
    const QImage before = drawn;
    {
        QImageCanvas canvas(drawn);
        canvas.Ellipse(20, 20, 26, 26, Rgb(1, 2, 3), Rgb(1, 2, 3));
        canvas.Line(40, 5, 40, 30, Rgb(1, 2, 3), 3);
    }
    EXPECT_EQ(compare(before, patterned(QImage::Format_RGB32)).count, 0);
    EXPECT_EQ(drawn.pixel(23, 23), qRgb(1, 2, 3));
    EXPECT_EQ(drawn.pixel(40, 10), qRgb(1, 2, 3));
}

TEST(QImageCanvas, AMixedSceneInOrderMatchesQPainterCallForCall) {
    // Colours and widths change from call to call, as a curve with bars draws them: the canvas
    // must not keep a pen or a dot of the wrong colour.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(-8, 72);
    std::uniform_int_distribution<int> pick(0, 3);
    const Colour colours[] = {Rgb(0, 100, 255), Rgb(255, 155, 0), Rgb(192, 192, 192),
                              Rgb(200, 0, 88)};
    QImage expected = patterned(QImage::Format_RGB32);
    QImage drawn = patterned(QImage::Format_RGB32);
    auto canvas = std::make_unique<QImageCanvas>(drawn);
    for (int k = 0; k < 400; ++k) {
        const int x = coordinate(random);
        const int y = coordinate(random);
        const Colour c = colours[pick(random)];
        switch (pick(random)) {
        case 0: {
            const int r = pick(random) + 1;
            referenceEllipse(expected, x - r, y - r, x + r, y + r, c, c);
            canvas->Ellipse(x - r, y - r, x + r, y + r, c, c);
            break;
        }
        case 1: {
            const int y2 = coordinate(random);
            const int width = pick(random) + 3;
            referenceLine(expected, x, y, x, y2, c, width);
            canvas->Line(x, y, x, y2, c, width);
            break;
        }
        default: {
            const int x2 = coordinate(random);
            const int y2 = coordinate(random);
            referenceLine(expected, x, y, x2, y2, c, 1);
            canvas->Line(x, y, x2, y2, c, 1);
            break;
        }
        }
    }
    canvas->FillRect(0, 0, 0, 0, colours[0]); // an empty fill changes nothing
    canvas.reset();
    const Differences d = compare(expected, drawn);
    EXPECT_EQ(d.count, 0) << "first at " << d.first.x() << "," << d.first.y();
}

} // namespace
