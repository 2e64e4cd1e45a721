#include "graph/qimage_canvas.h"

#include <QColor>

namespace quovalis {
namespace {

QColor qcolour(Colour c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

} // namespace

QImageCanvas::QImageCanvas(QImage& image) : image_(image), painter_(&image), metrics_(painter_.font()) {
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, false);
}

void QImageCanvas::FillRect(int left, int top, int right, int bottom, Colour colour) {
    if (right <= left || bottom <= top) return;
    painter_.fillRect(QRect(left, top, right - left, bottom - top), qcolour(colour));
}

void QImageCanvas::Line(int x1, int y1, int x2, int y2, Colour colour, int penWidth) {
    QPen pen(qcolour(colour));
    pen.setWidth(penWidth);
    pen.setCapStyle(Qt::FlatCap);
    painter_.setPen(pen);
    painter_.drawLine(x1, y1, x2, y2);
}

void QImageCanvas::Ellipse(int left, int top, int right, int bottom, Colour outline, Colour fill) {
    painter_.setPen(QPen(qcolour(outline), 1));
    painter_.setBrush(qcolour(fill));
    // The box excludes its right and bottom edges, as the outline pen covers one more pixel.
    painter_.drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1).normalized());
    painter_.setBrush(Qt::NoBrush);
}

TextExtent QImageCanvas::Measure(const QString& text) const {
    return {metrics_.horizontalAdvance(text), metrics_.height(), metrics_.ascent()};
}

void QImageCanvas::Text(int x, int y, const QString& text, Colour colour) {
    painter_.setPen(qcolour(colour));
    painter_.drawText(x, y + metrics_.ascent(), text);
}

} // namespace quovalis
