#include "ui/plot_view.h"

#include "graph/incremental_plot.h"
#include "graph/plot_inputs.h"
#include "ui/form1.h"
#include "ui/main_windows.h"

namespace quovalis {

void RedrawPlot(MainWindows& windows) {
    const Runtime& rt = windows.State();
    TForm1& f = windows.Form1();
    const PlotInputs in = PlotInputsOf(rt, windows.Session().Live());
    // The drawing gives an axis without a graduation its own: the run keeps it.
    PlotSettings plot = rt.plot;
    // Only the columns that changed are drawn and shown again.
    f.ImageA->update(f.ImageA->plot.Draw(f.ImageA->bitmap, in, plot.axis1, plot.axis2));
    windows.Session().SetPlotSettings(plot);
}

} // namespace quovalis
