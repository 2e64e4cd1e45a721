#pragma once

#include <QString>

#include <optional>

namespace quovalis {

// Factor from the test's unit (prefix and unit of quantity 1) to µS/cm; nothing when the unit
// is not a conductivity.
std::optional<double> ToMicroSiemensPerCm(const QString& prefix, const QString& unit);

// The same for a unit written whole ("µS/cm", "mS/cm", "S/m"), as quantity 2's is.
std::optional<double> UnitToMicroSiemensPerCm(const QString& unit);

// "°C" (or "C", "degC"): quantity 2 is the water's temperature.
bool IsTemperatureUnit(const QString& unit);

} // namespace quovalis
