/*
 * Writes doubles as text in fixed, general and grouped notation, rounds numbers, and examines
 * number texts. Formatting works on decimal digits: toDecimal splits a value into digits and
 * exponent, roundDigits shortens them, and fixedText or FormatGeneral lays them out. PcDecimalSign
 * is asked at each call, so a changed sign shows in the next text. RoundToSignificant also goes
 * through decimal text, but reads it back with ParseCNumber and so does not depend on that sign.
 */
#include "util/numformat.h"

#include "util/numparse.h"
#include "util/textfields.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace quovalis {
namespace {

// value = (negative ? -1 : 1) * 0.d1 d2 d3 ... * 10^exponent; digits never start with 0
// unless the value is zero (then digits is empty).
struct Decimal {
    // Taken from the sign bit, so it is true for -0.0 too; both layouts drop the minus when digits
    // is empty.
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// The 17 significant digits that identify a double; further rounding is done on these
// decimal digits, halves away from zero, as a user reading the printed value expects.
Decimal toDecimal(double value) {
    Decimal d;
    d.negative = std::signbit(value);
    if (value == 0.0) return d;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.16e", std::fabs(value));
    const std::string s(buf);
    const auto e = s.find('e');
    // 1250 prints as "1.2500000000000000e+03" and ends as digits "125" with exponent 4, that is
    // 0.125 * 10^4. Index 1 is skipped without a look, so a comma put there by the C locale does
    // no harm.
    d.digits = s.substr(0, 1) + s.substr(2, e - 2);
    // One more than printf's exponent, because printf puts one digit before the decimal sign and
    // Decimal puts none.
    d.exponent = std::atoi(s.c_str() + e + 1) + 1;
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// Keeps `keep` digits (may be <= 0), rounding halves away from zero.
void roundDigits(Decimal& d, int keep) {
    if (keep >= static_cast<int>(d.digits.size())) return;
    // The value is below half a unit of the last place: 0.004 at one decimal has exponent -2, so
    // keep is -1 and the result is zero.
    if (keep < 0) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    // keep may be 0 here: 0.75 without decimals has digits "75" and exponent 0, the 7 rounds up,
    // and the carry below makes it "1" with exponent 1.
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            // Each kept digit was a 9, or none was kept. 99.5 without decimals goes from "995"
            // with exponent 2 to "100" with exponent 3, which is 100 once the zeros are dropped.
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) d.exponent = 0;
}

QString padLeft(const QString& s, int width) {
    // A text already wider than width is returned whole, not cut.
    return s.size() >= width ? s : QString(width - s.size(), QLatin1Char(' ')) + s;
}

QString fixedText(double value, int decimals) {
    Decimal d = toDecimal(value);
    // exponent counts the digits before the decimal sign, so the sum is the number of digits to
    // keep. 1.125 at 2 decimals has digits "1125" and exponent 1: three are kept, the 5 rounds up,
    // and the text is 1.13.
    roundDigits(d, d.exponent + decimals);
    const QChar sign = PcDecimalSign();
    QString intPart;
    QString fracPart;
    const int n = static_cast<int>(d.digits.size());
    for (int i = 0; i < d.exponent; ++i) intPart += QLatin1Char(i < n ? d.digits[i] : '0');
    if (intPart.isEmpty()) intPart = QStringLiteral("0");
    for (int i = 0; i < decimals; ++i) {
        // Positions outside digits are written as zeros: 0.0625 has digits "625" and exponent -1,
        // so pos starts at -1 and gives the 0 before the 6.
        const int pos = d.exponent + i;
        fracPart += QLatin1Char(pos >= 0 && pos < n ? d.digits[pos] : '0');
    }
    // A negative value rounded to nothing loses its minus: -0.004 at 2 decimals reads as 0.00.
    QString out = (d.negative && !d.digits.empty() ? QStringLiteral("-") : QString()) + intPart;
    if (decimals > 0) out += sign + fracPart;
    return out;
}

bool plainWholeNumber(const QString& text) {
    // Two digits at most keep the count within 0 to 99, so the later toInt cannot fail or ask for
    // a huge text.
    if (text.isEmpty() || text.size() > 2) return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

QString upperAscii(const QString& text) {
    QString s = text;
    for (QChar& c : s)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
    return s;
}

// The exponent letter must be a capital E, which IsNumberText ensures by raising the case first.
// "5." and ".5" pass; "." and "1E" do not.
bool strictDotNumber(const QString& t) {
    qsizetype i = 0;
    const qsizetype n = t.size();
    const auto digit = [&](qsizetype k) { return t[k] >= QLatin1Char('0') && t[k] <= QLatin1Char('9'); };
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) ++i;
    int digits = 0;
    bool point = false;
    for (; i < n; ++i) {
        if (digit(i)) ++digits;
        else if (t[i] == QLatin1Char('.') && !point) point = true;
        else break;
    }
    if (digits == 0) return false;
    if (i < n && t[i] == QLatin1Char('E')) {
        ++i;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) ++i;
        int e = 0;
        for (; i < n && digit(i); ++i) ++e;
        if (e == 0) return false;
    }
    return i == n;
}

} // namespace

QString FormatFixed(double value, int width, int decimals) {
    if (!std::isfinite(value)) return padLeft(std::isnan(value) ? QStringLiteral("NAN")
                                                : value > 0 ? QStringLiteral("INF")
                                                            : QStringLiteral("-INF"),
                                              width);
    return padLeft(fixedText(value, decimals), width);
}

QString FormatFixed(double value, int width, const QString& decimals) {
    if (!plainWholeNumber(decimals))
        throw FormatError(QStringLiteral("Format '%") + QString::number(width) + QLatin1Char('.') + decimals +
                          QStringLiteral("f' incorrect ou incompatible avec l'argument"));
    return FormatFixed(value, width, decimals.toInt());
}

QString FormatGeneral(double value, int precision, int width) {
    if (!std::isfinite(value)) return FormatFixed(value, width, 0);
    if (precision < 1) precision = 1;
    if (precision > 15) precision = 15;
    Decimal d = toDecimal(value);
    // Rounding comes before the choice of notation because it can raise the exponent: 9999.6 at
    // precision 4 becomes "1" with exponent 5 and is written "1E4".
    roundDigits(d, precision);
    if (d.digits.empty()) return padLeft(QStringLiteral("0"), width);
    const QChar sign = PcDecimalSign();
    QString out = d.negative ? QStringLiteral("-") : QString();
    const int n = static_cast<int>(d.digits.size());
    // exponent is one above the scientific one: 0.0001 has -3 and stays in fixed notation, 0.00001
    // has -4 and becomes "1E-5".
    if (d.exponent > precision || d.exponent < -3) {
        out += QLatin1Char(d.digits[0]);
        if (n > 1) out += sign + QString::fromLatin1(d.digits.substr(1));
        out += QStringLiteral("E") + QString::number(d.exponent - 1);
    } else if (d.exponent <= 0) {
        out += QStringLiteral("0") + sign + QString(-d.exponent, QLatin1Char('0')) +
               QString::fromLatin1(d.digits);
    } else {
        for (int i = 0; i < d.exponent; ++i) out += QLatin1Char(i < n ? d.digits[i] : '0');
        if (n > d.exponent) out += sign + QString::fromLatin1(d.digits.substr(d.exponent));
    }
    return padLeft(out, width);
}

QString FloatToStr(double value) { return FormatGeneral(value, 15); }

QString FormatGrouped(double value) {
    const QString plain = fixedText(value, 0);
    const bool negative = plain.startsWith(QLatin1Char('-'));
    // The minus is set aside so that it does not count as a digit; otherwise -123456 would come
    // out as "- 123 456".
    const QString digits = negative ? plain.mid(1) : plain;
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A space goes in where the number of digits still to come is a multiple of three: 1234567
        // gives "1 234 567".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += QLatin1Char(' ');
        out += digits[i];
    }
    return negative ? QStringLiteral("-") + out : out;
}

long long RoundHalfEven(double value) {
    // A cast of a double outside the range of long long is undefined: NaN gives 0 and values
    // beyond the range give its ends.
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (std::isnan(value)) return 0;
    const double r = std::nearbyint(value); // default rounding mode: halves to even
    // The largest long long has no exact double, so the test is against 2^63 itself, with >=.
    if (r >= limit) return std::numeric_limits<long long>::max();
    if (r <= -limit) return std::numeric_limits<long long>::min();
    return static_cast<long long>(r);
}

int RoundHalfEvenToInt(double value) {
    // Clamped while still a long long; narrowing first would lose the high bits.
    return static_cast<int>(std::clamp<long long>(RoundHalfEven(value), std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

// direction 1 rounds toward plus infinity and any other value toward minus infinity. 1234 to 2
// digits has head "12" and a non-zero rest: direction 1 gives "13e2", or 1300, and the other gives
// 1200.
long double RoundToSignificant(int direction, int digits, long double value) {
    if (value == 0.0L || !std::isfinite(value)) return value;
    if (digits < 1) digits = 1;
    // Worked on the decimal digits of the 15-digit scientific text, so that a value that
    // already has `digits` significant digits is left as it is (1300 stays 1300).
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14Le", fabsl(value));
    const std::string s(buf);
    const auto e = s.find('e');
    const std::string mant = s.substr(0, 1) + s.substr(2, e - 2);
    const int exp10 = std::atoi(s.c_str() + e + 1);
    // The text holds 15 digits, so asking for 15 or more returns the value untouched.
    if (digits >= static_cast<int>(mant.size())) return value;
    const std::string head = mant.substr(0, digits);
    const bool rest = mant.find_first_not_of('0', digits) != std::string::npos;
    long long k = std::atoll(head.c_str());
    const bool negative = value < 0;
    // Going up means a larger magnitude for a positive value but a smaller one for a negative:
    // -1234 with direction 1 gives -1200.
    const bool awayFromZero = (direction == 1) != negative;
    if (rest && awayFromZero) ++k;
    std::string text = negative ? "-" : "";
    // k may have gained a digit, as when 99 becomes 100; the exponent is that of k's last digit,
    // so the value stays right.
    text.append(std::to_string(k)).append("e").append(std::to_string(exp10 - digits + 1));
    return ParseCNumber(text);
}

// A tenth of the span, rounded up to one significant digit: 0 to 37 gives 3.7, then 4. Equal
// bounds give 1, so the result is never zero and can be used as a step.
long double GraduationFromSpan(long double high, long double low) {
    const long double c = (high - low) / 10.0L;
    long double g = RoundToSignificant(1, 1, c);
    if (g == 0.0L) g = c;
    if (g == 0.0L) g = 1.0L;
    return g;
}

QString DecimalsForPrefix(const QString& spec, const QString& key, const QString& defaultText) {
    QString s = upperAscii(spec);
    s.replace(QLatin1Char('='), QLatin1Char(';'));
    const QString k = upperAscii(key);
    const qsizetype p = k.isEmpty() ? 0 : s.indexOf(k) + 1;
    // The field number is worked out from the character position alone, which fits one-character
    // keys and values. "A=1;B=2" becomes "A;1;B;2"; B is at index 4, so p is 5 and the field is 4.
    // A key that is empty or not found gives field 1.
    const int field = static_cast<int>((p + 1) / 2 + 1);
    QString t = ExtractField(s, field, QLatin1Char(';'));
    CleanNumberTextW(t);
    return t.isEmpty() ? defaultText : t;
}

bool IsNumberText(const QString& text) {
    QString t = TrimBoth(upperAscii(text));
    // One leading "<" is allowed, so "<0,5" counts as a number; "<" alone does not.
    if (t.startsWith(QLatin1Char('<'))) t.remove(0, 1);
    if (t.isEmpty()) return false;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return strictDotNumber(t);
}

} // namespace quovalis
