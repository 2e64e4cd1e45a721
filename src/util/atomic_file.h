#pragma once

#include <QByteArray>
#include <QString>

namespace quovalis {

// Any bytes, whole or not at all; raises FileError naming the file and the system's reason.
void WriteFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace quovalis
