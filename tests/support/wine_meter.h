#pragma once

// The Windows side of tests/windows/pty_meter: what the meter is to send, handed over as a
// file in the folder both programs see ($QUOVALIS_WINE_METER, a Windows path).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <chrono>
#include <thread>
#include <vector>

namespace wine_meter {

inline QString Folder() {
    return qEnvironmentVariable("QUOVALIS_WINE_METER");
}

// The texts, sent delayMs from now, each at `baud` (0: at once), pauseMs apart.
inline bool Play(const std::vector<QByteArray>& texts, int baud, int pauseMs, int delayMs) {
    const QDir dir(Folder());
    QFile::remove(dir.filePath(QStringLiteral("done")));
    QByteArray go = QByteArray::number(baud) + ' ' + QByteArray::number(pauseMs) + ' ' +
                    QByteArray::number(delayMs) + '\n';
    for (const QByteArray& t : texts)
        go += QByteArray::number(t.size()) + '\n' + t;
    QFile f(dir.filePath(QStringLiteral("go.tmp")));
    if (!f.open(QIODevice::WriteOnly) || f.write(go) != go.size()) return false;
    f.close();
    // Whole or not at all: the helper never reads a request half written.
    return QFile::rename(f.fileName(), dir.filePath(QStringLiteral("go")));
}

// Waits until the helper has sent everything; false after timeoutMs.
inline bool WaitDone(int timeoutMs) {
    const QString done = QDir(Folder()).filePath(QStringLiteral("done"));
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!QFile::exists(done)) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace wine_meter
