#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quovalis {

// A whole file read at once, or why not. Only a regular file is read (links followed): a FIFO
// would block the open itself and a device never ends, so both are refused before any read,
// as is a file beyond maxBytes.
struct FileBytes {
    QByteArray bytes;
    std::optional<QString> error; // the reason, in French, without the file's name
    bool missing = false;         // nothing at that path (a dangling link included)
};
FileBytes ReadRegularFile(const QString& path, qint64 maxBytes);

// Anything at the path, a link that leads nowhere included.
bool PathTaken(const QString& path);

} // namespace quovalis
