#pragma once

#include "graph/plot_canvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPen>

#include <vector>

namespace quovalis {

// The plot surface over a QImage; antialiasing stays off so that pixels land where the
// geometry puts them. A redraw makes thousands of calls, so straight lines become filled
// rectangles, dots are drawn once and stamped, and the pen is set only when it changes; the
// pixels are those of the plain QPainter calls.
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
    // Later calls change only the pixels inside [left, right) x [top, bottom).
    void SetClip(int left, int top, int right, int bottom);

  private:
    // A drawn dot as runs of solid pixels, relative to its box.
    struct Run {
        int dy, x0, x1; // x1 excluded
        QRgb colour;
    };
    struct Dot {
        int width, height;
        Colour outline, fill;
        QImage image;
        std::vector<Run> runs;
    };
    void usePen(Colour colour, int width);
    const Dot& dot(int width, int height, Colour outline, Colour fill);
    void stamp(const Dot& d, int left, int top);

    QImage& image_;
    QPainter painter_;
    QFontMetrics metrics_;
    QPen pen_;
    Colour penColour_ = 0;
    int penWidth_ = -1;
    std::vector<Dot> dots_;
    QRect clip_; // the whole image when none was set
    // Rows written directly when the format keeps a pixel as one opaque 32-bit word.
    uchar* bits_ = nullptr;
};

} // namespace quovalis
