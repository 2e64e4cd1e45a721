#pragma once

#include "graph/plot_drawing.h"

#include <QImage>
#include <QRegion>

#include <unordered_map>

#include <vector>

namespace quovalis {

// One drawing call of a redraw, written down.
struct PlotItem {
    enum class Kind : unsigned char { Fill, Line, Ellipse, Text };
    Kind kind = Kind::Fill;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0; // a rectangle's corners, a line's ends, a text's place
    Colour colour = 0;
    Colour fill = 0;
    int width = 0; // a line's pen, a text's advance
    QString text;
    bool operator==(const PlotItem&) const = default;
};

// A redraw as parts (each quantity's axes, readings, marks), in drawing order.
using PlotParts = std::vector<std::vector<PlotItem>>;

// Columns [left, right) of the image that a redraw's item may touch.
struct Columns {
    int left = 0;
    int right = 0;
};
Columns ColumnsOf(const PlotItem& item);
// Whether a clip through the item might change its pixels; such items are redrawn whole.
bool Uncuttable(const PlotItem& item);

// The columns whose pixels differ between two redraws of the same image, merged and widened
// until no uncuttable item of `now` crosses their edges; clamped to [0, width).
std::vector<Columns> ChangedColumns(const PlotParts& before, const PlotParts& now, int width);

// Draws the graph as RedrawPlot does, but after the first time only the columns where the
// redraw differs from the last one: the image keeps what is the same. The pixels are those of a
// whole redraw. Drawn whole again when the image was changed by anyone else, or resized.
class IncrementalPlot {
  public:
    // What was drawn again, in image pixels.
    QRegion Draw(QImage& image, const PlotInputs& in, AxisRange& axis1, AxisRange& axis2);
    void Invalidate() { drawn_ = false; }

  private:
    PlotParts last_;
    PlotParts next_;
    std::unordered_map<QString, TextExtent> extents_;
    std::vector<Columns> spans_; // of each item of the last drawing, in order
    qint64 imageKey_ = 0;
    bool drawn_ = false;
};

} // namespace quovalis
