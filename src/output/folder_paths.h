#pragma once

#include <QString>
#include <QStringList>

namespace quovalis {

// The folder text with its closing "/" (nothing added to an empty text).
// A folder as the program writes and shows it: on Windows with "\" and one "\" at its end,
// as the operators type it (a "/" from a dialog, or a separator doubled, is mended); elsewhere
// with one "/" at its end.
enum class PathStyle { Posix, Windows };
PathStyle NativePathStyle();
QString FolderWithSeparator(const QString& folder, PathStyle style);
QString AddTrailingBackslash(const QString& folder);

enum class SpecialFolder { Desktop, Documents };
// The user's desktop or documents folder; the home folder when it does not exist.
QString SpecialFolderPath(SpecialFolder which);

// What the drive box offers: the root and the mounted volumes a field laptop meets.
QStringList DriveList();
// The volume of the drive list that holds a folder.
QString DriveOf(const QString& folder, const QStringList& drives);

// Whether two paths name one file, whatever links or spellings lead to it (device and inode
// once links are followed). A path that names nothing yet is no file.
bool SameFile(const QString& a, const QString& b);

} // namespace quovalis
