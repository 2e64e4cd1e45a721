#include "graph/qimage_canvas.h"

#include <QColor>

#include <algorithm>
#include <cstdlib>

namespace quovalis {
namespace {

QColor qcolour(Colour c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

// Beyond this QPainter's own clipping of far-off lines is left to decide what shows.
constexpr int kNearLimit = 1 << 15;

bool near(int v) {
    return std::abs(v) < kNearLimit;
}

} // namespace

QImageCanvas::QImageCanvas(QImage& image)
    : image_(image), painter_(&image), metrics_(painter_.font()) {
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, false);
    pen_.setCapStyle(Qt::FlatCap);
    // The painter has made the image its own; the raster engine writes at once, so direct
    // writes and painted ones land in order.
    const auto format = image_.format();
    if (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
        format == QImage::Format_ARGB32_Premultiplied)
        bits_ = image_.bits();
    clip_ = image_.rect();
}

void QImageCanvas::SetClip(int left, int top, int right, int bottom) {
    clip_ = QRect(left, top, right - left, bottom - top) & image_.rect();
    painter_.setClipRect(clip_);
}

void QImageCanvas::FillRect(int left, int top, int right, int bottom, Colour colour) {
    if (right <= left || bottom <= top) return;
    if (!bits_) {
        painter_.fillRect(QRect(left, top, right - left, bottom - top), qcolour(colour));
        return;
    }
    // Written in place: the painter hands large fills to other threads, which costs more than
    // the fill itself for the narrow columns of a reading.
    const QRect r = QRect(left, top, right - left, bottom - top) & clip_;
    const QRgb c = qcolour(colour).rgba();
    const qsizetype stride = image_.bytesPerLine();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(bits_ + y * stride);
        std::fill(row + r.left(), row + r.right() + 1, c);
    }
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

const QImageCanvas::Dot& QImageCanvas::dot(int width, int height, Colour outline, Colour fill) {
    for (const Dot& d : dots_)
        if (d.width == width && d.height == height && d.outline == outline && d.fill == fill)
            return d;
    QImage image(width + 2 * kDotMargin, height + 2 * kDotMargin,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(qcolour(outline), 1));
        p.setBrush(qcolour(fill));
        p.drawEllipse(QRect(kDotMargin, kDotMargin, width - 1, height - 1));
    }
    std::vector<Run> runs;
    bool solid = true;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width();) {
            const QRgb c = row[x];
            if (qAlpha(c) == 0) {
                ++x;
                continue;
            }
            solid = solid && qAlpha(c) == 255;
            int end = x + 1;
            while (end < image.width() && row[end] == c)
                ++end;
            runs.push_back({y - kDotMargin, x - kDotMargin, end - kDotMargin, c});
            x = end;
        }
    }
    // Only solid pixels can be copied as they are; anything else is blended by the painter.
    if (!solid) runs.clear();
    dots_.push_back({width, height, outline, fill, std::move(image), std::move(runs)});
    return dots_.back();
}

void QImageCanvas::stamp(const Dot& d, int left, int top) {
    if (!bits_ || d.runs.empty()) {
        painter_.drawImage(left - kDotMargin, top - kDotMargin, d.image);
        return;
    }
    const qsizetype stride = image_.bytesPerLine();
    for (const Run& r : d.runs) {
        const int y = top + r.dy;
        if (y < clip_.top() || y > clip_.bottom()) continue;
        const int x0 = std::max(left + r.x0, clip_.left());
        const int x1 = std::min(left + r.x1, clip_.right() + 1);
        auto* row = reinterpret_cast<QRgb*>(bits_ + y * stride);
        for (int x = x0; x < x1; ++x)
            row[x] = r.colour;
    }
}

void QImageCanvas::Ellipse(int left, int top, int right, int bottom, Colour outline, Colour fill) {
    const int width = right - left;
    const int height = bottom - top;
    if (width >= 1 && height >= 1 && width <= 64 && height <= 64 && near(left) && near(top)) {
        // A dot is drawn with solid pixels only, so stamping a drawn one puts down the same.
        stamp(dot(width, height, outline, fill), left, top);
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
