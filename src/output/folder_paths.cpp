/*
 * Normalises folder paths, lists the places where volumes are mounted, and compares files by
 * identity. FolderWithSeparator() does the text work for both path styles, so either can be asked
 * for on either platform; AddTrailingBackslash() picks the native one. DriveList() supplies the
 * list that DriveOf() searches.
 */
#include "output/folder_paths.h"

#include "util/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace quovalis {

PathStyle NativePathStyle() {
#ifdef _WIN32
    return PathStyle::Windows;
#else
    return PathStyle::Posix;
#endif
}

QString FolderWithSeparator(const QString& folder, PathStyle style) {
    // An empty text stays empty: a separator added to it would name the root.
    if (folder.isEmpty()) return folder;
    if (style == PathStyle::Posix)
        return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    QString f = folder;
    f.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // "C:/data//" has become "C:\data\\" here; both closing separators go, then one is put back.
    while (f.endsWith(QLatin1Char('\\')))
        f.chop(1);
    return f + QLatin1Char('\\');
}

QString AddTrailingBackslash(const QString& folder) {
    return FolderWithSeparator(folder, NativePathStyle());
}

QString SpecialFolderPath(SpecialFolder which) {
    return CurrentPlatform().UserFolder(which == SpecialFolder::Desktop);
}

QStringList DriveList() {
    QStringList drives{QStringLiteral("/")};
    const auto addChildren = [&](const QString& parent, int depth) {
        QStringList level{parent};
        for (int d = 0; d < depth; ++d) {
            QStringList next;
            for (const QString& dir : level)
                for (const QString& name : QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                    next << dir + QLatin1Char('/') + name;
            level = next;
        }
        drives << level;
    };
    addChildren(QStringLiteral("/media"), 2);     // /media/<user>/<volume>, or /media/<volume>
    addChildren(QStringLiteral("/run/media"), 2); // /run/media/<user>/<volume>
    addChildren(QStringLiteral("/mnt"), 1);
    drives.removeDuplicates();
    return drives;
}

// The longest matching entry wins, so a volume is preferred to a folder above it. The "/" after
// the entry keeps "/mnt/ab" from being placed on "/mnt/a"; without a match the root is returned.
QString DriveOf(const QString& folder, const QStringList& drives) {
    QString best = QStringLiteral("/");
    for (const QString& d : drives)
        if (d != QStringLiteral("/") && (folder == d || folder.startsWith(d + QLatin1Char('/'))) && d.size() > best.size())
            best = d;
    return best;
}

bool SameFile(const QString& a, const QString& b) {
#ifdef Q_OS_WIN
    const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
    // Two paths that do not exist both give an empty canonical path, which must not count as
    // equal.
    return !ca.isEmpty() && ca.compare(cb, Qt::CaseInsensitive) == 0;
#else
    struct stat sa {};
    struct stat sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
#endif
}

} // namespace quovalis
