#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quovalis {

// File names as the file system holds them. On Linux a name is bytes, often not UTF-8 (a
// Windows-1252 "µ" copied from a field laptop's key): each byte of an invalid sequence is kept
// as one of the 128 code points U+DC80..U+DCFF, so that the name opens the same file again.
QString NameFromBytes(const QByteArray& bytes);
QByteArray BytesOfName(const QString& name);
// For messages and derived names: the kept bytes read as Windows-1252.
QString ShownName(const QString& name);
bool IsFolder(const QString& path);
// The regular files of a folder (links followed), by name as the file system spells them.
QStringList RegularFilesIn(const QString& folder);

} // namespace quovalis
