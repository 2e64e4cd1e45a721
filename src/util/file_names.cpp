/*
 * Converts file names between raw bytes and QString without loss, and looks into folders through
 * those exact bytes. NameFromBytes decodes valid UTF-8 and adds 0xDC00 to each byte that is not
 * part of it; BytesOfName undoes both steps. On Unix, IsFolder and RegularFilesIn hand the
 * restored bytes to the system calls, so a name that is not UTF-8 still reaches its file.
 * ShownName gives up that round trip in exchange for a readable text.
 */
#include "util/file_names.h"

#include "util/cp1252.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace quovalis {
namespace {

constexpr char16_t kEscape = 0xDC00;

// A kept byte is a lone low surrogate: the second half of a pair is a character's.
bool escaped(const QString& name, qsizetype i) {
    const char16_t c = name[i].unicode();
    return c >= kEscape + 0x80 && c <= kEscape + 0xFF && (i == 0 || !name[i - 1].isHighSurrogate());
}

// Length of the valid UTF-8 sequence at p, or 0.
int sequenceAt(const QByteArray& b, qsizetype p) {
    // char may be signed; the shifts and masks below need values from 0 to 255.
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(b[i]); };
    const unsigned char c = byte(p);
    // The lead byte alone gives the length: 0xC3 >> 5 is 6, so two bytes. A stray 0xB5 fits no
    // pattern and gives 0.
    int n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || p + n > b.size()) return 0;
    for (int k = 1; k < n; ++k)
        if ((byte(p + k) & 0xC0) != 0x80) return 0;
    // Overlong forms, surrogates and code points past U+10FFFF are no valid UTF-8 either: they
    // do not come back from a round trip.
    const QByteArray seq = b.mid(p, n);
    return QString::fromUtf8(seq).toUtf8() == seq ? n : 0;
}

} // namespace

QString NameFromBytes(const QByteArray& bytes) {
    QString name;
    for (qsizetype p = 0; p < bytes.size();) {
        const int n = sequenceAt(bytes, p);
        if (n == 0) {
            // 0xB5 becomes U+DCB5. Only this one byte is passed over, since the next one may start
            // a valid character.
            name += QChar(static_cast<char16_t>(kEscape + static_cast<unsigned char>(bytes[p])));
            ++p;
        } else {
            name += QString::fromUtf8(bytes.constData() + p, n);
            p += n;
        }
    }
    return name;
}

QByteArray BytesOfName(const QString& name) {
    QByteArray bytes;
    qsizetype from = 0;
    // Runs one step past the end, so that the last stretch of ordinary text is written by the same
    // code as a stretch before a kept byte.
    for (qsizetype i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !escaped(name, i)) continue;
        bytes += name.mid(from, i - from).toUtf8();
        if (i < name.size()) bytes += static_cast<char>(name[i].unicode() - kEscape);
        from = i + 1;
    }
    return bytes;
}

QString ShownName(const QString& name) {
    QString shown = name;
    for (qsizetype i = 0; i < name.size(); ++i)
        if (escaped(name, i))
            shown[i] = cp1252::toChar(static_cast<unsigned char>(name[i].unicode() - kEscape));
    return shown;
}

bool IsFolder(const QString& path) {
#ifdef Q_OS_UNIX
    struct stat st {};
    return ::stat(BytesOfName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
#else
    return QFileInfo(path).isDir();
#endif
}

QStringList RegularFilesIn(const QString& folder) {
    QStringList names;
#ifdef Q_OS_UNIX
    const QByteArray base = BytesOfName(folder) + '/';
    DIR* d = ::opendir(base.constData());
    // A folder that cannot be opened gives the same empty list as one without files.
    if (!d) return names;
    while (const dirent* e = ::readdir(d)) {
        struct stat st {};
        // "." and ".." are folders and drop out here; a dangling link does too, because stat fails
        // on it.
        if (::stat((base + e->d_name).constData(), &st) == 0 && S_ISREG(st.st_mode))
            names << NameFromBytes(QByteArray(e->d_name));
    }
    ::closedir(d);
#else
    names = QDir(folder).entryList(QDir::Files);
#endif
    // readdir promises no order, so the list is sorted to be repeatable.
    names.sort();
    return names;
}

} // namespace quovalis
