#include "ui/plot_view.h"

#include "graph/incremental_plot.h"
#include "ui/form1.h"
#include "ui/main_windows.h"

namespace quovalis {

void RedrawPlot(MainWindows& windows) {
    Runtime& rt = windows.State();
    TForm1& f = windows.Form1();
    const PlotInputs in = PlotInputsOf(rt, windows.Session().Live());
    // Only the columns that changed are drawn and shown again.
    f.ImageA->update(f.ImageA->plot.Draw(f.ImageA->bitmap, in, rt.plot.axis1, rt.plot.axis2));
}

} // namespace quovalis
