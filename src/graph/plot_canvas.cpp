#include "graph/plot_canvas.h"

namespace quovalis {

void DrawLabel(PlotCanvas& canvas, int x, int y, const QString& text, Colour colour, char horizontal,
               char vertical) {
    const TextExtent e = canvas.Measure(text);
    const int left = horizontal == 'g' ? x - e.width : horizontal == 'c' ? x - e.width / 2 : x;
    const int top = vertical == 'h' ? y - e.height : vertical == 'L' ? y - e.ascent : y;
    canvas.Text(left, top, text, colour);
}

} // namespace quovalis
