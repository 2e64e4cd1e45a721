#include "ui/plot_view.h"

#include "ui/main_windows.h"
#include "graph/plot_drawing.h"
#include "graph/qimage_canvas.h"
#include "ui/form1.h"

namespace quovalis {

void RedrawPlot(MainWindows& windows) {
    Runtime& rt = windows.State();
    TForm1& f = windows.Form1();
    const PlotInputs in = PlotInputsOf(rt);
    {
        QImageCanvas canvas(f.ImageA->bitmap);
        quovalis::RedrawPlot(canvas, in, rt.plot.axis1, rt.plot.axis2);
    }
    f.ImageA->update();
}

} // namespace quovalis
