#include "gauging/two_probes.h"

#include <algorithm>
#include <cmath>

namespace quovalis {

ProbeAgreement CompareProbes(const GaugingResult& one, const GaugingResult& two) {
    ProbeAgreement a;
    const Discharge& d1 = one.discharge;
    const Discharge& d2 = two.discharge;
    if (!d1.q || !d2.q) return a;
    const double mean = (*d1.q + *d2.q) / 2;
    if (!(mean > 0)) return a;
    a.mean = mean;
    a.differencePercent = (*d1.q - *d2.q) / mean * 100;
    const auto own = [](const Discharge& d) {
        return d.budget.Area() * d.budget.Area() + d.budget.cf * d.budget.cf;
    };
    a.allowedPercent = 2 * std::sqrt(own(d1) + own(d2)) * 100;
    a.agree = std::fabs(a.differencePercent) <= a.allowedPercent;
    return a;
}

double SharedClockSeconds(const Series& s, int i) {
    if (s.clock == ClockKind::Elapsed) return s.t[static_cast<std::size_t>(i)];
    return s.when[static_cast<std::size_t>(i)] * 86400.0;
}

std::optional<int> PairedSlug(const Recording& one, const GaugingResult& s, const Recording& two) {
    const Series& a = one.Readings();
    const Series& b = two.Readings();
    if ((a.clock == ClockKind::Elapsed) != (b.clock == ClockKind::Elapsed)) return std::nullopt;
    if (s.Mark() < 0 || s.Mark() >= a.Size()) return std::nullopt;
    const int end = std::clamp(s.End(), s.Mark(), a.Size() - 1);
    const double mark = SharedClockSeconds(a, s.Mark());
    const double room = std::max(SharedClockSeconds(a, end) - mark, 0.0);
    std::optional<int> best;
    double nearest = 0;
    const auto& slugs = two.Slugs();
    for (std::size_t k = 0; k < slugs.size(); ++k) {
        const double gap = std::fabs(SharedClockSeconds(b, slugs[k].mark) - mark);
        if (gap <= room && (!best || gap < nearest)) {
            best = static_cast<int>(k) + 1;
            nearest = gap;
        }
    }
    return best;
}

} // namespace quovalis
