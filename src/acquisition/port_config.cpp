/*
 * Turns a port's configuration text into line settings, and a COM number into the name of a system
 * device. The two functions do not depend on each other, and both end in a default rather than an
 * error when nothing matches.
 */
#include "acquisition/port_config.h"

#include "config/config_paths.h"
#include "util/file_read.h"
#include "util/textfields.h"

#include <QFile>
#include <QFileInfo>

namespace quovalis {

PortSettings ParsePortConfig(const QString& config) {
    QString s = config;
    // With spaces turned into "=", "COM7: bauds=9600 parity=N data=8 stop=1" has 9600 as field 3,
    // N as 5, 8 as 7 and 1 as 9. Values are found by position, the key names are not checked, so
    // the order must stay.
    ReplaceChar(QLatin1Char(' '), QLatin1Char('='), s);
    const QString baud = ExtractField(s, 3, QLatin1Char('='));
    const QString parity = ExtractField(s, 5, QLatin1Char('='));
    const QString data = ExtractField(s, 7, QLatin1Char('='));
    const QString stop = ExtractField(s, 9, QLatin1Char('='));

    PortSettings p;
    // A speed missing from the table leaves the default index.
    for (std::size_t i = 0; i < BaudTable.size(); ++i)
        if (baud == QString::number(BaudTable[i])) p.baudIndex = static_cast<int>(i);
    if (data == QStringLiteral("5") || data == QStringLiteral("6") || data == QStringLiteral("7") ||
        data == QStringLiteral("8"))
        p.dataBits = data.toInt();
    if (stop == QStringLiteral("1.5")) p.stopBits = StopBits::OneAndHalf;
    else if (stop == QStringLiteral("2")) p.stopBits = StopBits::Two;
    // Letters are case-sensitive; N and anything unlisted keep no parity.
    if (parity == QStringLiteral("O")) p.parity = Parity::Odd;
    else if (parity == QStringLiteral("E")) p.parity = Parity::Even;
    else if (parity == QStringLiteral("M")) p.parity = Parity::Mark;
    else if (parity == QStringLiteral("S")) p.parity = Parity::Space;
    return p;
}

QString DeviceForPort(int n) {
    const QString fromEnv = qEnvironmentVariable(qPrintable(QStringLiteral("QUOVALIS_COM%1").arg(n)));
    if (!fromEnv.isEmpty()) return fromEnv;

    // A few lines: a FIFO or a device in its place is passed over rather than waited on.
    const FileBytes ports = ReadRegularFile(ConfigFolder() + QStringLiteral("/Quovalis.ports"), 64 * 1024);
    if (!ports.error) {
        const QString key = QStringLiteral("COM%1").arg(n);
        for (const QByteArray& raw : ports.bytes.split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            // Spaces and case do not matter in the key: "com7 = /dev/ttyUSB3" serves COM7. A line
            // starting with "=" has no key and is passed over.
            if (eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
                const QString device = line.mid(eq + 1).trimmed();
                // The first line naming a device wins; an entry left empty lets the search go on.
                if (!device.isEmpty()) return device;
            }
        }
    }
#ifdef Q_OS_WIN
    // The device namespace names every port, COM10 and beyond included.
    return QStringLiteral("\\\\.\\COM") + QString::number(n);
#else
    // COM numbers start at 1 and these devices at 0, so COM1 tries ttyUSB0, then ttyACM0.
    for (const char* family : {"/dev/ttyUSB", "/dev/ttyACM"}) {
        const QString candidate = QString::fromLatin1(family) + QString::number(n - 1);
        if (QFileInfo::exists(candidate)) return candidate;
    }
    // Returned without checking that it exists, so the caller gets a name in every case.
    return QStringLiteral("/dev/ttyS") + QString::number(n - 1);
#endif
}

} // namespace quovalis
