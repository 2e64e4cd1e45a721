#pragma once

#include "config/plot_types.h"

#include <QString>

namespace quovalis {

enum class AxisField { Max1, Min1, Graduation1, Max2, Min2, Graduation2 };
enum class ExtremeLabel { Max1, Min1, Max2, Min2 };

// Where the widened limits and the extremes are shown.
class AxisDisplay {
  public:
    virtual ~AxisDisplay() = default;
    virtual void ShowAxisValue(AxisField field, const QString& text) = 0;
    virtual void ShowExtreme(ExtremeLabel label, const QString& text) = 0;
};

// From start, adds step until the limit reaches target; a step that is not positive would
// never get there, so the start is kept.
double StepUpTo(double start, double step, double target);
double StepDownTo(double start, double step, double target);

// Widens the axes to the new reading (never narrows them) and follows the extremes.
void AxisAutoRange(double q1, double q2, AxisRange& axis1, AxisRange& axis2, ReadExtremes& extremes,
                   AxisDisplay& display);

} // namespace quovalis
