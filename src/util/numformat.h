#pragma once

#include "util/errors.h"

#include <QString>

// Every number the program shows or writes goes through here, with PcDecimalSign as the
// decimal sign.
namespace quovalis {

// A number format built from a user's text that is not a whole number of decimals.
class FormatError : public UserError {
  public:
    using UserError::UserError;
};

// "%<width>.<decimals>f": fixed notation, right-aligned in width.
QString FormatFixed(double value, int width, int decimals);
// The same with decimals taken from a user's text; anything but a plain whole number
// raises FormatError.
QString FormatFixed(double value, int width, const QString& decimals);
// "%<width>.<precision>g": the shortest of fixed and scientific with that many significant
// digits; the exponent is written "E-5", "E20".
QString FormatGeneral(double value, int precision, int width = 0);
// The general format with up to 15 significant digits (values shown in edit boxes).
QString FloatToStr(double value);
// "### ### ###": whole number, digits grouped by three with one space.
QString FormatGrouped(double value);

// Nearest integer, halves to even; defined for every input: NaN gives 0, values beyond the
// range give its ends.
long long RoundHalfEven(double value);
int RoundHalfEvenToInt(double value);

long double RoundToSignificant(int direction, int digits, long double value);
long double GraduationFromSpan(long double high, long double low);
QString DecimalsForPrefix(const QString& spec, const QString& key, const QString& defaultText);
bool IsNumberText(const QString& text);

} // namespace quovalis
