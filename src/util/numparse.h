#pragma once

#include <QChar>
#include <QString>

#include "util/errors.h"

#include <optional>
#include <string>

namespace quovalis {

// Decimal sign of the computer, read once at start-up from the numeric locale.
QChar PcDecimalSign();
void SetPcDecimalSign(QChar sign);
// Reads the sign from the system's numeric locale (LC_NUMERIC, then LC_ALL, LANG).
QChar SystemDecimalSign();

// A text that looked like a number (ends in a digit) but is not one.
class NumberConversionError : public UserError {
  public:
    using UserError::UserError;
};

QString CleanNumberText(const QString& text);
double TextToReal(const QString& text);
int TextToInteger(const QString& text);
// The character to insert for a typed key, or nothing when the key is swallowed.
std::optional<QChar> FilterNumberKey(QChar typed);
QString CleanTypedNumber(const QString& text);

// Reads a number in C syntax whatever the process locale says (Qt sets it from the
// environment, and a French locale would stop strtold at the ".").
long double ParseCNumber(const std::string& text, bool* ok = nullptr);

// A plain decimal number with either decimal sign and an optional exponent ("0,5", "34.3E+3");
// nothing for anything else (thousands separators, hexadecimal, "inf", text around it).
std::optional<double> ParseDecimal(const QString& text);

// Strict reading of an integer in the usual program syntax (optional spaces and sign, decimal
// digits, or hexadecimal after "$", "x" or "0x"); nothing on failure.
std::optional<int> StrictInteger(const QString& text);
// The same, decimal digits only: "$1F" and "0x1F" are not numbers here.
std::optional<int> StrictDecimalInteger(const QString& text);

} // namespace quovalis
