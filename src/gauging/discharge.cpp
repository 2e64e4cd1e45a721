/*
 * Turns an area and the salt's settings into a discharge with its bounds. Divide rejects unusable
 * input first, leaving the reason in `why`, and fills the budget only once the area is known to be
 * positive. The bounds then combine the budget's area part, skewed by the division, with the
 * salt's own parts.
 */
#include "gauging/discharge.h"

#include <cmath>
#include <limits>

namespace quovalis {

double UncertaintyBudget::Area() const {
    return std::sqrt(choice * choice + noise * noise + resolution * resolution + step * step);
}

double UncertaintyBudget::Total() const {
    const double a = Area();
    return std::sqrt(a * a + cf * cf + mass * mass);
}

Discharge Divide(const Area& area, const Background& b, double noise, double resolution,
                 std::optional<double> toMicro, const SaltSettings& salt, double factor) {
    Discharge d;
    if (!toMicro) {
        d.why = NoDischarge::NotConductivity;
        return d;
    }
    // Set before the mass is checked, so the area is there even when no discharge can be given.
    d.areaMicro = area.value * *toMicro;
    // Written as a negated comparison so that NaN is refused too.
    if (!salt.massGrams || !(*salt.massGrams > 0)) {
        d.why = NoDischarge::NoMass;
        return d;
    }
    if (!(salt.cf > 0)) {
        d.why = NoDischarge::CfNotPositive;
        return d;
    }
    if (!std::isfinite(d.areaMicro)) {
        d.why = NoDischarge::NotFinite;
        return d;
    }
    if (!(d.areaMicro > 0)) {
        d.why = NoDischarge::NotPositive;
        return d;
    }
    if (b.end.by == EndBy::Unbounded) {
        d.why = NoDischarge::Unbounded;
        return d;
    }
    UncertaintyBudget& u = d.budget;
    const double a = std::fabs(area.value);
    // The area already contains the factor; noise and resolution do not, so they are scaled here
    // before being divided by it.
    const double f = std::fabs(factor);
    u.cf = std::fabs(salt.cfUncertaintyPercent) / 100;
    u.mass = std::fabs(salt.massUncertaintyPercent) / 100;
    if (b.sloped) u.choice = std::fabs(area.flat - area.sloped) / 2 / a;
    u.noise = noise * area.seconds * f / a;
    u.resolution = resolution / std::sqrt(12.0) * area.seconds * f / a;
    u.step = std::fabs(area.halves[0] - area.halves[1]) / 2 / a;

    const double mg = *salt.massGrams * 1000;
    // 1000 g with CF 0.5 and an area of 2000 gives 1000000 / (0.5 × 2000) = 1000 L/s.
    const double q = mg / (salt.cf * d.areaMicro);
    const double ua = u.Area();
    const double others = u.cf * u.cf + u.mass * u.mass;
    // A larger area gives a smaller discharge: the area's part is not symmetric in Q.
    const double below = 1 - 1 / (1 + ua);
    d.q = q;
    d.low = std::max(0.0, q * (1 - std::sqrt(below * below + others)));
    if (ua < 1) {
        const double above = 1 / (1 - ua) - 1;
        d.high = q * (1 + std::sqrt(above * above + others));
    } else {
        d.high = std::numeric_limits<double>::infinity();
    }
    if (area.clockOutrun) { // the budget stays: it is the curve's, whatever its clock
        d.q.reset();
        d.low.reset();
        d.high.reset();
        d.why = NoDischarge::FastDemo;
    }
    return d;
}

} // namespace quovalis
