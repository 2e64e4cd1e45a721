#include "util/atomic_file.h"

#include "util/errors.h"

#include <QSaveFile>

namespace quovalis {

void WriteFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    QString reason;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) reason = file.errorString();
    // Unbuffered, so that a short write (a full disk) is seen here: through the buffer Qt
    // would commit the truncated file as a success. The temporary file is then dropped.
    else if (file.write(bytes) != bytes.size()) reason = QStringLiteral("disque plein ou \u00E9criture refus\u00E9e");
    else if (!file.commit()) reason = file.errorString();
    if (!reason.isEmpty()) throw FileError(QStringLiteral("Impossible d'\u00E9crire <") + path + QStringLiteral("> : ") + reason);
}

} // namespace quovalis
