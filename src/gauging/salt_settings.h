#pragma once

// What a salt gauging is computed with, besides the readings.
#include <QString>

#include <optional>

namespace quovalis {

struct SaltSettings {
    std::optional<double> massGrams; // none: no discharge anywhere
    double cf = 0.5;                 // mg/L per µS/cm
    double cfUncertaintyPercent = 5;
    double massUncertaintyPercent = 1; // the salt weighed in the field, its moisture
    QString cfOrigin{};                // how CF was got ("étalonnage du ..."); empty: typed
    // The meter's conductivity as it reads it, not referred to 25 °C: the analysis refers each
    // reading to 25 °C with the temperature of quantity 2 (linear, this many % per °C).
    bool rawConductivity = false;
    double temperatureCoefficient = 2;
    // Who gauged where: they head the sheet and the season's table.
    QString station{};
    QString operatorName{};
    QString note{};

    bool Active() const { return massGrams.has_value(); }
    bool operator==(const SaltSettings&) const = default;
};

} // namespace quovalis
