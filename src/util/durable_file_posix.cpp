/*
 * Implements the durable file on a POSIX descriptor, with -1 meaning closed. Create must succeed
 * before Write, which returns only after the data is synchronised or an error has occurred.
 */
#include "util/durable_file.h"

#include "util/system_error.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quovalis {

std::optional<QString> DurableFile::Create(const QString& path) {
    Close();
    const QByteArray name = QFile::encodeName(path);
    // Never through a link nor into a FIFO (whose open would wait for a reader for ever).
    int fd;
    do
        fd = ::open(name.constData(),
                    O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                    0600);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return SystemErrorText(static_cast<unsigned long>(errno));
    struct stat st {};
    // A FIFO that already has a reader opens without error, so the type is checked too, on the
    // descriptor itself rather than on the path.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return SystemErrorText(EINVAL);
    }
    fd_ = fd;
    return std::nullopt;
}

std::optional<QString> DurableFile::Write(const QByteArray& bytes) {
    if (fd_ < 0) return SystemErrorText(EBADF);
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, at, static_cast<size_t>(left));
        // A write may be interrupted or take only part of the bytes, so the loop goes on from
        // where it stopped.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return SystemErrorText(static_cast<unsigned long>(n < 0 ? errno : EIO));
        at += n;
        left -= n;
    }
    while (::fdatasync(fd_) != 0)
        if (errno != EINTR) return SystemErrorText(static_cast<unsigned long>(errno));
    return std::nullopt;
}

// Resetting the descriptor makes a repeated Close harmless, as when Create or the destructor calls
// it again.
void DurableFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool DurableFile::IsOpen() const {
    return fd_ >= 0;
}

} // namespace quovalis
