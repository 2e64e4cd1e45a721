#include "acquisition/ports.h"

#include "util/cp1252.h"
#include "util/numparse.h"

#include <QElapsedTimer>

namespace quovalis {

int PortNumberOf(const QString& config) {
    const qsizetype colon = config.indexOf(QLatin1Char(':'));
    const QString digits = colon < 0 ? config.mid(3) : colon <= 3 ? QString() : config.mid(3, colon - 3);
    // Strict: the whole text must be an integer, as "COM" + number is.
    const auto n = StrictInteger(digits);
    if (!n) throw NumberConversionError(QStringLiteral("'%1' n'est pas une valeur enti\u00E8re correcte").arg(digits));
    return *n;
}

// Until a serial layer exists for this system, every open checks its text and fails.
bool LinePort::Open(const QString& config) {
    PortNumberOf(config);
    return false;
}

bool CharPort::Open(const QString& config) {
    PortNumberOf(config);
    return false;
}

QByteArray LinePort::ReadLine() {
    QByteArray line;
    // A line with no end in sight still ends after a while; its rest is the next line.
    QElapsedTimer span;
    span.start();
    while (span.elapsed() < MaxLineSpanMs) {
        const int b = ReadByte();
        if (b == -1 || b == 13) break;
        line.append(static_cast<char>(b));
    }
    return line;
}

Burst ReadBurst(CharPort& port) {
    QByteArray bytes = port.ReadBurstBytes();
    bytes.replace('\0', QByteArray()); // a zero byte adds nothing
    Burst b;
    b.count = static_cast<int>(bytes.size());
    if (b.count >= 3) b.text = cp1252::decode(bytes.left(b.count - 2));
    return b;
}

} // namespace quovalis
