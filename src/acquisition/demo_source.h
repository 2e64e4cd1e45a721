#pragma once

#include "acquisition/acquisition_state.h"

#include <QString>

namespace quovalis {

// Conductivity of demo reading n after the tracing mark (600 before it).
double DemoValue(int n, bool tracingMarked);

// The printout text of a demo reading whose value is already formatted.
QString DemoPrintout(const QString& formattedValue);

// Next demo printout: counts the reading, follows the tracer curve and formats the value
// with the decimals given for the initial prefix. Raises FormatError for a decimals entry
// that is not a whole number. Does not wait: the loop paces demo readings.
QString MakeDemoLine(AcquisitionState& state, int tracingStartIndex, const QString& decimalsSpec,
                     const QString& initialPrefix);

} // namespace quovalis
