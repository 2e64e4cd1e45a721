/*
 * Reads numbers out of texts and keystrokes, and holds the decimal sign in use. TextToReal and
 * TextToInteger first clean the text with CleanNumberText, give zero when the remainder does not
 * end in a digit, and throw when it does but cannot be read. ParseDecimal, StrictInteger and
 * StrictDecimalInteger drop nothing but outer blanks and return no value on failure. The sign is a
 * plain global without a lock, so it has to be set before other threads use these functions.
 */
#include "util/numparse.h"

#include <QRegularExpression>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

#ifdef _WIN32
#include <charconv>
#include <cctype>
#include <windows.h>
#else
#include <langinfo.h>
#include <locale.h>
#endif

namespace quovalis {
namespace {

// A comma until SetPcDecimalSign is called.
QChar g_decimalSign = QLatin1Char(',');

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Gives the digit for the character an AZERTY top-row key types without Shift. The 6 key types
// "-", which is left alone because it is needed as the minus sign.
QChar azertyDigit(QChar c) {
    switch (c.unicode()) {
    case u'&': return QLatin1Char('1');
    case u'\u00E9': return QLatin1Char('2');
    case u'"': return QLatin1Char('3');
    case u'\'': return QLatin1Char('4');
    case u'(': return QLatin1Char('5');
    case u'\u00E8': return QLatin1Char('7');
    case u'_': return QLatin1Char('8');
    case u'\u00E7': return QLatin1Char('9');
    case u'\u00E0': return QLatin1Char('0');
    default: return c;
    }
}

// Replaces the decimal signs by PcDecimalSign, nothing more.
QString unifyDecimalSigns(const QString& text) {
    QString t = text;
    const QChar sign = PcDecimalSign();
    for (QChar& c : t)
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) c = sign;
    return t;
}

// Strict syntax check; returns the text in C syntax ("." as decimal sign) or nothing.
std::optional<std::string> strictReal(const QString& c, QChar sign) {
    std::string out;
    qsizetype i = 0;
    const qsizetype n = c.size();
    if (i < n && (c[i] == QLatin1Char('+') || c[i] == QLatin1Char('-'))) out += char(c[i++].unicode());
    int mantissaDigits = 0;
    bool seenSign = false;
    for (; i < n; ++i) {
        if (isDigit(c[i])) {
            out += char(c[i].unicode());
            ++mantissaDigits;
        } else if (c[i] == sign && !seenSign) {
            out += '.';
            seenSign = true;
        } else {
            break;
        }
    }
    // A sign or decimal sign without a digit is no number, even if an exponent follows.
    if (mantissaDigits == 0) return std::nullopt;
    if (i < n && c[i] == QLatin1Char('E')) {
        out += 'E';
        ++i;
        if (i < n && (c[i] == QLatin1Char('+') || c[i] == QLatin1Char('-'))) out += char(c[i++].unicode());
        int expDigits = 0;
        for (; i < n && isDigit(c[i]); ++i, ++expDigits) out += char(c[i].unicode());
        if (expDigits == 0) return std::nullopt;
    }
    // Refuses what the loops stopped at, such as the second decimal sign of "1,2,3" or the inner
    // minus of "1-2".
    if (i != n) return std::nullopt;
    return out;
}

#ifndef _WIN32
locale_t cLocale() {
    // Made on the first call and kept for the life of the process, so callers must not free it.
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}
#endif

bool endsInDigit(const QString& c) { return !c.isEmpty() && isDigit(c.back()); }

} // namespace

long double ParseCNumber(const std::string& text, bool* ok) {
#ifdef _WIN32
    // No strtold_l in the Windows runtime: from_chars reads the C format whatever the locale.
    // What strtold takes and it does not (leading blanks, a '+') is passed over first, and an
    // underflow is a zero as strtold gives it.
    const char* b = text.c_str();
    const char* e = b + text.size();
    while (b != e && std::isspace(static_cast<unsigned char>(*b))) ++b;
    bool negative = false;
    // from_chars accepts a "-" but no "+", so the sign is taken off here and put back on return.
    if (b != e && (*b == '+' || *b == '-')) {
        negative = *b == '-';
        ++b;
    }
    long double v = 0;
    const auto r = std::from_chars(b, e, v);
    bool good = r.ptr == e && b != e && (r.ec == std::errc() || r.ec == std::errc::result_out_of_range);
    if (r.ec == std::errc::result_out_of_range) {
        const std::string_view t(b, static_cast<std::size_t>(e - b));
        const std::size_t exp = t.find_first_of("eE");
        // from_chars reports overflow and underflow with the same code, so the exponent's sign
        // decides: "1e-9999" is a good zero, "1e9999" gives HUGE_VALL and is not good.
        const bool tiny = exp != std::string_view::npos && exp + 1 < t.size() && t[exp + 1] == '-';
        v = tiny ? 0.0L : HUGE_VALL;
        good = good && tiny;
    }
    // One sign was already removed, and from_chars would accept a second "-"; this test refuses
    // "--5".
    if (ok) *ok = good && (b == text.c_str() + text.size() || (*b != '+' && *b != '-'));
    return negative ? -v : v;
#else
    // strtold_l sets errno on a range error but does not clear it on success, so an old value
    // would be mistaken for a new one.
    errno = 0;
    char* end = nullptr;
    const long double v = strtold_l(text.c_str(), &end, cLocale());
    // Requires that something was read and that nothing follows it. A range error is forgiven only
    // when the result is zero, which is an underflow.
    if (ok) *ok = end && *end == '\0' && end != text.c_str() && !(errno == ERANGE && v != 0.0L);
    return v;
#endif
}

std::optional<double> ParseDecimal(const QString& text) {
    // Needs a digit on at least one side of the decimal sign: "5," and ",5" match, "," does not.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)([eE][+-]?\\d{1,3})?$"));
    const QString t = text.trimmed();
    if (!number.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    // The pattern lets "1e999" through, but no finite double holds it.
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

QChar PcDecimalSign() { return g_decimalSign; }
void SetPcDecimalSign(QChar sign) { g_decimalSign = sign; }

QChar SystemDecimalSign() {
#ifdef _WIN32
    // The user's regional setting, as the control panel shows it.
    wchar_t sign[8] = {};
    // The returned count includes the closing null, so more than 1 means that there is at least
    // one character.
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, sign, 8) > 1) return QChar(static_cast<char16_t>(sign[0]));
    return QLatin1Char('.');
#else
    // The empty name loads the locale set in the environment into a separate object; the locale of
    // the process is left unchanged.
    locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr)) return QLatin1Char('.');
    const char* point = nl_langinfo_l(RADIXCHAR, loc);
    QChar sign = QLatin1Char('.');
    // Copied before freelocale, because the text belongs to loc.
    if (point && *point) sign = QString::fromUtf8(point).at(0);
    freelocale(loc);
    return sign;
#endif
}

// Drops what cannot be part of a number and turns both decimal signs into the one in use: with a
// comma, "1 234.5 mm" gives "1234,5".
QString CleanNumberText(const QString& text) {
    const QString unified = unifyDecimalSigns(text);
    const QChar sign = PcDecimalSign();
    QString out;
    out.reserve(unified.size());
    for (QChar c : unified)
        if (isDigit(c) || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('E') ||
            c == sign)
            out.append(c);
    return out;
}

double TextToReal(const QString& text) {
    const QString c = CleanNumberText(text);
    // A text without a number, such as an empty one or a lone "-", counts as zero and does not
    // throw.
    if (!endsInDigit(c)) return 0.0;
    const auto strict = strictReal(c, PcDecimalSign());
    const auto fail = [&] {
        return NumberConversionError(
            QStringLiteral("'%1' n'est pas une valeur en virgule flottante correcte").arg(c));
    };
    if (!strict) throw fail();
    bool ok = false;
    const long double v = ParseCNumber(*strict, &ok);
    // Beyond the range of a 64-bit real is no reading any instrument sends.
    if (!ok || !std::isfinite(static_cast<double>(v))) throw fail();
    return static_cast<double>(v);
}

int TextToInteger(const QString& text) {
    const QString c = CleanNumberText(text);
    if (!endsInDigit(c)) return 0;
    const auto fail = [&] {
        return NumberConversionError(QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(c));
    };
    qsizetype i = 0;
    bool negative = false;
    if (c[0] == QLatin1Char('+') || c[0] == QLatin1Char('-')) {
        negative = c[0] == QLatin1Char('-');
        i = 1;
    }
    if (i >= c.size()) throw fail();
    long long value = 0;
    for (; i < c.size(); ++i) {
        // A decimal sign or an E survives the cleaning and is refused here: "12,5" throws and is
        // not rounded.
        if (!isDigit(c[i])) throw fail();
        value = value * 10 + (c[i].unicode() - u'0');
        // Tested at each digit so that value cannot overflow however long the text is. 2147483648
        // itself gets through because it is valid after a minus; the range test below refuses it
        // without one.
        if (value > 2147483648LL) throw fail();
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) throw fail();
    return static_cast<int>(value);
}

// Returns the mapped character, not the typed one, so "&" inserts "1". Codes 8 and 9 are backspace
// and tab, which must keep working in an edit box.
std::optional<QChar> FilterNumberKey(QChar typed) {
    const QChar c = azertyDigit(typed);
    if (c.unicode() == 8 || c.unicode() == 9 || c == QLatin1Char(',') || c == QLatin1Char('-') ||
        c == QLatin1Char('.') || isDigit(c))
        return c;
    return std::nullopt;
}

QString CleanTypedNumber(const QString& text) {
    QString kept;
    for (QChar ch : text) {
        // Mapped before the filter, which would otherwise drop the characters that stand for
        // digits: "&é,(" becomes "12,5" when the sign is a comma.
        const QChar c = azertyDigit(ch);
        if (isDigit(c) || c == QLatin1Char('+') || c == QLatin1Char(',') || c == QLatin1Char('-') ||
            c == QLatin1Char('.') || c == QLatin1Char('E'))
            kept.append(c);
    }
    return CleanNumberText(kept);
}

std::optional<int> StrictDecimalInteger(const QString& text) {
    // With these characters refused at the outset, StrictInteger can only take its decimal path.
    for (const QChar c : text)
        if (c == QLatin1Char('$') || c == QLatin1Char('x') || c == QLatin1Char('X')) return std::nullopt;
    return StrictInteger(text);
}

std::optional<int> StrictInteger(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == QLatin1Char(' ')) ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == QLatin1Char('0') &&
               (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    } else if (i < n && (text[i] == QLatin1Char('x') || text[i] == QLatin1Char('X'))) {
        base = 16;
        ++i;
    }
    // A sign or a hexadecimal prefix with nothing after it is no number.
    if (i >= n) return std::nullopt;
    long long value = 0;
    for (; i < n; ++i) {
        const char16_t u = text[i].unicode();
        int d = -1;
        if (u >= u'0' && u <= u'9') d = u - u'0';
        else if (base == 16 && u >= u'a' && u <= u'f') d = u - u'a' + 10;
        else if (base == 16 && u >= u'A' && u <= u'F') d = u - u'A' + 10;
        if (d < 0) return std::nullopt;
        value = value * base + d;
        // Tested at each digit, so the next multiplication stays far inside long long. The bound
        // is that of 32 bits, for the hexadecimal case; decimal texts meet the narrower int range
        // below.
        if (value > 0xFFFFFFFFLL) return std::nullopt;
    }
    if (base == 16) {
        // Hexadecimal texts spell the 32-bit pattern, as "$FFFFFFFF" is -1.
        const auto bits = static_cast<unsigned int>(value);
        // The subtraction is unsigned and wraps without overflow: "-$1" gives 0xFFFFFFFF, which is
        // -1.
        return static_cast<int>(negative ? 0u - bits : bits);
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace quovalis
