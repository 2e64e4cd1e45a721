#pragma once

#include "util/colour.h"

#include <QString>

namespace quovalis {

struct TextExtent {
    int width = 0;
    int height = 0;
    int ascent = 0;
};

// What the plot needs of a drawing surface. Rectangles exclude their right and bottom edges.
class PlotCanvas {
  public:
    virtual ~PlotCanvas() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void FillRect(int left, int top, int right, int bottom, Colour colour) = 0;
    virtual void Line(int x1, int y1, int x2, int y2, Colour colour, int penWidth) = 0;
    virtual void Ellipse(int left, int top, int right, int bottom, Colour outline, Colour fill) = 0;
    virtual TextExtent Measure(const QString& text) const = 0;
    // Text whose box has its top-left corner at (x, y), on a transparent background.
    virtual void Text(int x, int y, const QString& text, Colour colour) = 0;
    // The calls that follow make a new part of the drawing (axes, readings, marks): a canvas
    // that compares drawings compares them part by part.
    virtual void BeginPart() {}
};

// Text placed against (x, y): horizontally 'g' ends at x, 'c' is centred, anything else
// starts at x; vertically 'h' has its bottom at y, 'L' its baseline, anything else its top.
void DrawLabel(PlotCanvas& canvas, int x, int y, const QString& text, Colour colour, char horizontal,
               char vertical);

} // namespace quovalis
