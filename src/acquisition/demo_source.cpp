/*
 * Simulates a meter's printouts: a flat baseline, then a tracer peak once tracing is marked.
 * MakeDemoLine advances the shared counter, gets the value for it, formats it and sets it into a
 * fixed printout text.
 */
#include "acquisition/demo_source.h"

#include "util/numformat.h"

#include <cmath>

namespace quovalis {

double DemoValue(int n, bool tracingMarked) {
    if (!tracingMarked) return 600.0;
    // The peak is 800 at n = 140. The spread grows with n, so the fall is slower than the rise:
    // about 751 at n = 100 but 769 at n = 180.
    const long double x = (static_cast<long double>(n) - 140.0L) / 4.0L;
    const long double spread = (0.05L * n + 1.0L) * 60.0L;
    return static_cast<double>(600.0L + 200.0L * std::exp(-(x * x) / spread));
}

QString DemoPrintout(const QString& formattedValue) {
    return QStringLiteral("26.09.2009 04:19:39| Multi 3430| No.s\u00E9r.  14451527| | | TetraCon 925| "
                          "No.s\u00E9r.  14440518| Cond ") +
           formattedValue +
           QStringLiteral(" \u00B5S/cm 22.9 \u00B0C| C = 0.475 1/cm, Tref25, nLF| | "
                          "_____________________________|");
}

QString MakeDemoLine(AcquisitionState& state, int tracingStartIndex, const QString& decimalsSpec,
                     const QString& initialPrefix) {
    // Counted before use, so a fresh state starts at n = 1.
    const int n = ++state.DemoCounter;
    const double v = DemoValue(n, tracingStartIndex != NoTracingMark);
    const QString decimals = DecimalsForPrefix(decimalsSpec, initialPrefix, QStringLiteral("0"));
    return DemoPrintout(FormatFixed(v, 8, decimals));
}

} // namespace quovalis
