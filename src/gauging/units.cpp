#include "gauging/units.h"

namespace quovalis {

std::optional<double> ToMicroSiemensPerCm(const QString& prefix, const QString& unit) {
    const QString p = prefix.trimmed();
    double scale = 0;
    if (p.isEmpty())
        scale = 1e6;
    else if (p == QStringLiteral("\u00B5") || p == QStringLiteral("\u03BC") ||
             p == QStringLiteral("u"))
        scale = 1;
    else if (p == QStringLiteral("m"))
        scale = 1e3;
    else if (p == QStringLiteral("k"))
        scale = 1e9;
    else if (p == QStringLiteral("n"))
        scale = 1e-3;
    else
        return std::nullopt;
    const QString u = unit.trimmed();
    if (u.compare(QStringLiteral("S/cm"), Qt::CaseInsensitive) == 0) return scale;
    if (u.compare(QStringLiteral("S/m"), Qt::CaseInsensitive) == 0) return scale / 100;
    return std::nullopt;
}

std::optional<double> UnitToMicroSiemensPerCm(const QString& unit) {
    const QString u = unit.trimmed();
    if (const auto whole = ToMicroSiemensPerCm(QString(), u)) return whole;
    if (u.size() < 2) return std::nullopt;
    return ToMicroSiemensPerCm(u.left(1), u.mid(1));
}

bool IsTemperatureUnit(const QString& unit) {
    const QString u = unit.trimmed();
    return u == QStringLiteral("\u00B0C") ||
           u.compare(QStringLiteral("C"), Qt::CaseInsensitive) == 0 ||
           u.compare(QStringLiteral("degC"), Qt::CaseInsensitive) == 0;
}

} // namespace quovalis
