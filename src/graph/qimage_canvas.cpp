#include "graph/qimage_canvas.h"

#include <QColor>

#include <algorithm>
#include <cstdlib>

namespace quovalis {
namespace {

QColor qcolour(Colour c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

// Beyond this QPainter's own clipping of far-off lines is left to decide what shows.
constexpr int kNearLimit = 1 << 15;

bool near(int v) { return std::abs(v) < kNearLimit; }

} // namespace

QImageCanvas::QImageCanvas(QImage& image) : image_(image), painter_(&image), metrics_(painter_.font()) {
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, false);
    pen_.setCapStyle(Qt::FlatCap);
}

void QImageCanvas::FillRect(int left, int top, int right, int bottom, Colour colour) {
    if (right <= left || bottom <= top) return;
    painter_.fillRect(QRect(left, top, right - left, bottom - top), qcolour(colour));
}

void QImageCanvas::usePen(Colour colour, int width) {
    if (colour == penColour_ && width == penWidth_) return;
    penColour_ = colour;
    penWidth_ = width;
    pen_.setColor(qcolour(colour));
    pen_.setWidth(width);
    painter_.setPen(pen_);
}

void QImageCanvas::Line(int x1, int y1, int x2, int y2, Colour colour, int penWidth) {
    // A single point is QPainter's own case (a one-pixel pen marks it, a wider one does not).
    const bool straight = (x1 == x2) != (y1 == y2);
    if (straight && penWidth >= 1 && near(x1) && near(y1) && near(x2) && near(y2)) {
        // A flat-capped straight line covers its length without the far end, and its width
        // with the extra pixel of an even width before the centre.
        const int w = penWidth;
        if (x1 == x2) {
            FillRect(x1 - w / 2, std::min(y1, y2), x1 - w / 2 + w, std::max(y1, y2), colour);
        } else {
            FillRect(std::min(x1, x2), y1 - w / 2, std::max(x1, x2), y1 - w / 2 + w, colour);
        }
        return;
    }
    usePen(colour, penWidth);
    painter_.drawLine(x1, y1, x2, y2);
}

// Room on every side of a stamped dot for the outline pen reaching past its box.
constexpr int kDotMargin = 2;

const QImage& QImageCanvas::dot(int width, int height, Colour outline, Colour fill) {
    for (const Dot& d : dots_)
        if (d.width == width && d.height == height && d.outline == outline && d.fill == fill) return d.image;
    QImage image(width + 2 * kDotMargin, height + 2 * kDotMargin, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(qcolour(outline), 1));
        p.setBrush(qcolour(fill));
        p.drawEllipse(QRect(kDotMargin, kDotMargin, width - 1, height - 1));
    }
    dots_.push_back({width, height, outline, fill, std::move(image)});
    return dots_.back().image;
}

void QImageCanvas::Ellipse(int left, int top, int right, int bottom, Colour outline, Colour fill) {
    const int width = right - left;
    const int height = bottom - top;
    if (width >= 1 && height >= 1 && width <= 64 && height <= 64 && near(left) && near(top)) {
        // A dot is drawn with solid pixels only, so stamping a drawn one puts down the same.
        painter_.drawImage(left - kDotMargin, top - kDotMargin, dot(width, height, outline, fill));
        return;
    }
    usePen(outline, 1);
    painter_.setBrush(qcolour(fill));
    // The box excludes its right and bottom edges, as the outline pen covers one more pixel.
    painter_.drawEllipse(QRect(left, top, width - 1, height - 1).normalized());
    painter_.setBrush(Qt::NoBrush);
}

TextExtent QImageCanvas::Measure(const QString& text) const {
    return {metrics_.horizontalAdvance(text), metrics_.height(), metrics_.ascent()};
}

void QImageCanvas::Text(int x, int y, const QString& text, Colour colour) {
    // Text has its own pen; the next line sets its own again.
    penWidth_ = -1;
    painter_.setPen(qcolour(colour));
    painter_.drawText(x, y + metrics_.ascent(), text);
}

} // namespace quovalis
