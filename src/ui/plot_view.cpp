#include "ui/plot_view.h"

#include "app/program.h"
#include "graph/plot_drawing.h"
#include "graph/qimage_canvas.h"
#include "ui/form1.h"

namespace quovalis {

void RedrawPlot(Program& program) {
    Runtime& rt = program.rt;
    TForm1& f = program.Form1();
    PlotInputs in;
    in.store = &rt.store;
    in.baseline = rt.tracer.Baseline;
    in.showQuantity2 = rt.options.showQuantity2;
    in.integralBars = rt.options.integralBars;
    in.background = program.rt.options.plotBackground;
    in.style1 = rt.plot.style1;
    in.style2 = rt.plot.style2;
    in.interval1 = rt.table.ActiveFieldInteger(rt.settings.ActiveRow, QStringLiteral("intervalle"), 1);
    if (in.showQuantity2)
        in.interval2 = rt.table.ActiveFieldInteger(rt.settings.ActiveRow, QStringLiteral("intervalle"), 2);
    {
        QImageCanvas canvas(f.ImageA->bitmap);
        quovalis::RedrawPlot(canvas, in, rt.plot.axis1, rt.plot.axis2);
    }
    f.ImageA->update();
}

} // namespace quovalis
