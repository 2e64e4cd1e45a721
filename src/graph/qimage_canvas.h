#pragma once

#include "graph/plot_canvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace quovalis {

// The plot surface over a QImage; antialiasing stays off so that pixels land where the
// geometry puts them.
class QImageCanvas : public PlotCanvas {
  public:
    explicit QImageCanvas(QImage& image);

    int Width() const override { return image_.width(); }
    int Height() const override { return image_.height(); }
    void FillRect(int left, int top, int right, int bottom, Colour colour) override;
    void Line(int x1, int y1, int x2, int y2, Colour colour, int penWidth) override;
    void Ellipse(int left, int top, int right, int bottom, Colour outline, Colour fill) override;
    TextExtent Measure(const QString& text) const override;
    void Text(int x, int y, const QString& text, Colour colour) override;

  private:
    QImage& image_;
    QPainter painter_;
    QFontMetrics metrics_;
};

} // namespace quovalis
