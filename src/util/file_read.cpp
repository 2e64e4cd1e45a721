/*
 * Reads a whole regular file into memory under a size bound and reports failure in the result. On
 * Unix the order is open, fstat, size check, read: the checks are made on the descriptor, so they
 * concern the very file that is then read, even if the path is changed meanwhile. Elsewhere
 * QFileInfo checks the path before QFile opens it. Callers must test error rather than bytes,
 * since an empty file is a success with no bytes.
 */
#include "util/file_read.h"

#include "util/file_names.h"
#include "util/system_error.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quovalis {
namespace {

QString tooBig(qint64 size, qint64 maxBytes) {
    return QStringLiteral("fichier trop gros (%1 octets, au plus %2)").arg(size).arg(maxBytes);
}

const QString kNotRegular = QStringLiteral("ce n'est pas un fichier ordinaire");

} // namespace

bool PathTaken(const QString& path) {
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one, hence the second question.
    return info.exists() || info.isSymLink();
}

#ifdef Q_OS_UNIX
FileBytes ReadRegularFile(const QString& path, qint64 maxBytes) {
    FileBytes r;
    const QByteArray name = BytesOfName(path);
    int fd;
    // An open interrupted by a signal is not a failure and is tried again.
    do
        // Non-blocking, so that opening a FIFO returns at once and is refused below.
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        r.missing = errno == ENOENT;
        r.error = SystemErrorText(static_cast<unsigned long>(errno));
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        r.error = kNotRegular;
        return r;
    }
    if (st.st_size > maxBytes) {
        ::close(fd);
        r.error = tooBig(st.st_size, maxBytes);
        return r;
    }
    // Comes after the size check, so that maxBytes also bounds the memory taken.
    r.bytes.resize(static_cast<qsizetype>(st.st_size));
    qsizetype got = 0;
    // read may return fewer bytes than asked, so got advances until the size seen by fstat is
    // reached or the file ends.
    while (got < r.bytes.size()) {
        const ssize_t n =
            ::read(fd, r.bytes.data() + got, static_cast<size_t>(r.bytes.size() - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // errno is turned into text before close, which may change it. The part already read
            // is then dropped.
            r.error = SystemErrorText(static_cast<unsigned long>(errno));
            ::close(fd);
            r.bytes.clear();
            return r;
        }
        if (n == 0) break; // shortened while read
        got += n;
    }
    r.bytes.truncate(got);
    // Grown while read: what was there at the open is what is read, and no more than the bound.
    ::close(fd);
    return r;
}
#else
FileBytes ReadRegularFile(const QString& path, qint64 maxBytes) {
    FileBytes r;
    const QFileInfo info(path);
    if (!info.exists()) {
        r.missing = true;
        r.error = QStringLiteral("fichier introuvable");
        return r;
    }
    if (!info.isFile()) {
        r.error = kNotRegular;
        return r;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        r.error = file.errorString();
        return r;
    }
    if (file.size() > maxBytes) {
        r.error = tooBig(file.size(), maxBytes);
        return r;
    }
    // Passing maxBytes keeps the bound even if the file has grown since the size test.
    r.bytes = file.read(maxBytes);
    // An empty result does not tell a failed read from an empty file, so the error state is asked
    // for.
    if (file.error() != QFileDevice::NoError) {
        r.error = file.errorString();
        r.bytes.clear();
    }
    return r;
}
#endif

} // namespace quovalis
