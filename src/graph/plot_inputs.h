#pragma once

#include "graph/plot_drawing.h"
#include "processing/runtime.h"

namespace quovalis {

// What the graph is drawn from: the store, the baseline, the styles and the options; the live
// passage's peak from its judgement.
PlotInputs PlotInputsOf(const Runtime& rt, const LiveGauging* live);

} // namespace quovalis
