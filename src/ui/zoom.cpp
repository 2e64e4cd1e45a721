/*
 * Sets the limits of axis 1 from the highest and lowest values read, changing the margin at each
 * call. With extremes 20 and 10, state 1 gives 21 and 9, state 2 gives 20 and 10, and state 0
 * gives 70 and -40, before rounding.
 */
#include "ui/zoom.h"

#include "ui/main_windows.h"
#include "ui/axis_controls.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "util/numformat.h"

#include <cmath>

namespace quovalis {

void ZoomStep(MainWindows& windows) {
    TForm1& f1 = windows.Form1();
    // The state advances even when there are no extremes to show yet.
    f1.ZoomState = (f1.ZoomState + 1) % 3;
    // Only once a reading has shown its extremes.
    if (!windows.State().shownHighest1 || !windows.State().shownLowest1) return;
    const double H = windows.State().extremes.highest1;
    const double L = windows.State().extremes.lowest1;
    const double span = std::fabs(H - L);
    double max = H, min = L;
    if (f1.ZoomState == 0) {
        max = H + 5 * span;
        min = L - 5 * span;
    } else if (f1.ZoomState == 1) {
        max = H + span / 10;
        min = L - span / 10;
    }
    max = static_cast<double>(RoundToSignificant(1, 2, max));
    min = static_cast<double>(RoundToSignificant(0, 2, min));
    const QString d = DecimalsForPrefix(windows.State().options.decimalsText, windows.State().processing.InitialPrefix,
                                        QStringLiteral("0"));
    f1.Edit_max_y1->setText(FormatFixed(max, 8, d));
    f1.Edit_min_y1->setText(FormatFixed(min, 8, d));
    // Both edits are filled before either is applied, so the first call already finds the new
    // minimum in its box.
    ApplyAxisEdit(windows, f1.Edit_max_y1);
    ApplyAxisEdit(windows, f1.Edit_min_y1);
}

} // namespace quovalis
