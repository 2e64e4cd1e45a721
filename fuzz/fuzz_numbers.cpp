// Number and field helpers on arbitrary texts: only documented errors may come out. File
// names and texts from elsewhere: any bytes come back from a name, any text decodes.
#include "util/cp1252.h"
#include "util/file_names.h"
#include "util/numformat.h"
#include "util/numparse.h"
#include "util/textfields.h"

#include <cstdint>
#include <cstdlib>

using namespace quovalis;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (BytesOfName(NameFromBytes(bytes)) != bytes) std::abort();
    if (ShownName(NameFromBytes(bytes)).size() > bytes.size()) std::abort();
    cp1252::decodeText(bytes);
    const QString text = cp1252::decode(bytes);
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
