#pragma once

// The salt gauging's inputs, in a small file of their own beside the parameter file:
// "masse_g=", "cf=", "incertitude_cf_pct=" lines, Windows-1252, CR LF, point as decimal sign.
#include "gauging/salt_settings.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quovalis {

// A number as typed, with either decimal sign; nothing when it is not a plain number.
std::optional<double> ParseSaltNumber(const QString& text);
// The text an edit box shows for a value (the computer's decimal sign).
QString SaltNumberText(double value);

struct SaltSettingsRead {
    SaltSettings settings;
    QStringList problems; // one per damaged line: that value keeps its default
};

// A missing file gives the defaults without a problem.
SaltSettingsRead ReadSaltSettings(const QString& path);
// Atomic; raises FileError naming the file and the reason.
void WriteSaltSettings(const QString& path, const SaltSettings& settings);
// The values a file holds before any is entered: nothing is written for them.
bool IsDefault(const SaltSettings& settings);

} // namespace quovalis
