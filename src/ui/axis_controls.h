#pragma once

#include <QStringList>

class QLineEdit;

namespace quovalis {

class MainWindows;

// Enter in (or leaving) one of the six axis boxes: the cleaned number goes into the axis,
// into the active instrument's cell, and the graph is redrawn.
void ApplyAxisEdit(MainWindows& windows, QLineEdit* box);
// The 21 proposed values around v, largest first.
QStringList ProposeAxisValues(double graduation, double value);
// Double click on a max or min box: shows the proposal list next to it, or hides it.
void AxisBoxDoubleClick(MainWindows& windows, QLineEdit* box);
// Double click on a proposal: it goes into the box the list serves.
void ListBox1DblClick(MainWindows& windows);

} // namespace quovalis
