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
    // A second probe's own CF (two probes of one slug); none: probe 1's serves.
    std::optional<double> cf2{};
    std::optional<double> cf2UncertaintyPercent{};
    QString cf2Origin{};

    bool Active() const { return massGrams.has_value(); }
    // What probe 2's discharge is computed with.
    SaltSettings ForProbe2() const {
        SaltSettings s = *this;
        if (cf2) {
            s.cf = *cf2;
            s.cfOrigin = cf2Origin;
        }
        if (cf2UncertaintyPercent) s.cfUncertaintyPercent = *cf2UncertaintyPercent;
        return s;
    }
    bool operator==(const SaltSettings&) const = default;
};

} // namespace quovalis
