/*
 * Sums each reading's excess over the background from just after the mark through the end,
 * gathering in the same pass the alternative areas that the uncertainty is later drawn from.
 */
#include "gauging/area.h"

namespace quovalis {

Area Integrate(const Series& s, int mark, int end, const Background& b, double factor) {
    Area a;
    long double used = 0, flat = 0, sloped = 0, halves[2] = {0, 0};
    for (int i = mark + 1; i <= end; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const double step = s.t[k] - s.t[k - 1];
        AddToArea(used, s.value[k], b.At(s.t[k]), step, factor);
        AddToArea(flat, s.value[k], b.before.value, step, factor);
        AddToArea(sloped, s.value[k], b.SlopedAt(s.t[k]), step, factor);
        const int parity = (i - mark - 1) % 2;
        // The first reading has none two back within the passage, so its own step is doubled.
        const double twoSteps = i - 2 >= mark ? s.t[k] - s.t[k - 2] : 2 * step;
        AddToArea(halves[parity], s.value[k], b.At(s.t[k]), twoSteps, factor);
        a.seconds += step;
    }
    a.value = static_cast<double>(used);
    a.flat = static_cast<double>(flat);
    a.sloped = static_cast<double>(sloped);
    a.halves[0] = static_cast<double>(halves[0]);
    a.halves[1] = static_cast<double>(halves[1]);
    const int count = end - mark;
    // Ten readings spanning 3 s outrun the clock, since 10 > 2 × (3 + 1); spanning 4 s they do
    // not.
    a.clockOutrun = s.clockMayLag && count >= 3 &&
                    count > 2 * (s.t[static_cast<std::size_t>(end)] -
                                 s.t[static_cast<std::size_t>(mark + 1)] + 1);
    return a;
}

} // namespace quovalis
