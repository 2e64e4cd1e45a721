// Number and field helpers on arbitrary texts: only documented errors may come out.
#include "util/cp1252.h"
#include "util/numformat.h"
#include "util/numparse.h"
#include "util/textfields.h"

#include <cstdint>

using namespace quovalis;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = cp1252::decode(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    SetPcDecimalSign(size % 2 ? QLatin1Char(',') : QLatin1Char('.'));
    try {
        TextToReal(text);
    } catch (const NumberConversionError&) {
    }
    try {
        TextToInteger(text);
    } catch (const NumberConversionError&) {
    }
    for (int n = 0; n < 4; ++n) {
        ExtractField(text, n, QLatin1Char(';'));
        ExtractFieldW(text, n, QStringLiteral(" "));
        ExtractIntField(text, n, QLatin1Char(','), 0);
    }
    CleanTypedNumber(text);
    IsNumberText(text);
    QString w = text;
    CleanNumberTextW(w);
    const QString decimals = DecimalsForPrefix(text, QStringLiteral("F"), QStringLiteral("4"));
    try {
        FormatFixed(12.5, 8, decimals);
    } catch (const FormatError&) {
    }
    return 0;
}
