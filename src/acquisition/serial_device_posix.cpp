/*
 * Drives a tty through termios. Open takes and locks the descriptor, Configure then writes the
 * line settings and the gathering pause, and ReadByte polls against a deadline, taking a chunk
 * that later calls serve byte by byte. Open and configuration failures go to fault_, while a read
 * failure waits in pendingReadFault_ until TakeReadFault collects it. A failed read leaves the
 * descriptor open: closing it is the caller's part.
 */
#include "acquisition/serial_device.h"

#include "util/timing.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace quovalis {
namespace {

void sleepUntil(long long deadline) {
    // A signal can end nanosleep early, so the time left is worked out afresh on each pass; 1500
    // ms left becomes 1 s and 500000000 ns.
    for (long long left = deadline - MonotonicMs(); left > 0; left = deadline - MonotonicMs()) {
        timespec ts{static_cast<time_t>(left / 1000), static_cast<long>(left % 1000) * 1000000L};
        nanosleep(&ts, nullptr);
    }
}

speed_t standardSpeed(int baud) {
    switch (baud) {
    case 110: return B110;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    // B0 stands for "no constant for this rate" and sends Configure to SetCustomBaud.
    default: return B0;
    }
}

int baudOfSpeed(speed_t s) {
    for (int baud : BaudTable)
        if (standardSpeed(baud) == s && s != B0) return baud;
    return -1;
}

// The small edits that make up the device's configuration.
void makeRaw(termios& t) {
    // Bytes must arrive unaltered: with these flags on, a carriage return could be translated or
    // dropped, and bytes 17 and 19 taken as flow control.
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    // In canonical mode the driver would hold bytes back until a line end.
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // CLOCAL ignores the carrier line, which many cables leave unwired; CREAD enables the
    // receiver.
    t.c_cflag |= CLOCAL | CREAD;
    // Without HUPCL, closing the port does not drop the modem lines.
    t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS | HUPCL);
    // With both at zero a read never waits; the waiting is done by poll in ReadByte.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
}

void setDataBits(termios& t, int bits) {
    // CSIZE is a field of several bits, so the old size must go before the new one is merged in.
    // Sizes other than 5, 6 and 7 become 8.
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE);
    t.c_cflag |= bits == 5 ? CS5 : bits == 6 ? CS6 : bits == 7 ? CS7 : CS8;
}

void setParity(termios& t, Parity p) {
    // The flags come from the device's present state, so an earlier parity must be cleared first.
    // With CMSPAR, PARODD selects mark and its absence space.
    t.c_cflag &= ~static_cast<tcflag_t>(PARENB | PARODD | CMSPAR);
    t.c_iflag &= ~static_cast<tcflag_t>(INPCK);
    switch (p) {
    case Parity::None: break;
    case Parity::Odd: t.c_cflag |= PARENB | PARODD; break;
    case Parity::Even: t.c_cflag |= PARENB; break;
    case Parity::Mark: t.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case Parity::Space: t.c_cflag |= PARENB | CMSPAR; break;
    }
}

void setStopBits(termios& t, StopBits s) {
    // POSIX knows no 1.5 stop bits: two is the nearest a receiver still reads.
    if (s == StopBits::One) t.c_cflag &= ~static_cast<tcflag_t>(CSTOPB);
    else t.c_cflag |= CSTOPB;
}

} // namespace

SerialFault FaultFromErrno(const char* operation, int error) {
    QString what;
    switch (error) {
    case ENOENT: what = QStringLiteral("port absent"); break;
    case EBUSY:
    // EBUSY comes from opening a tty held with TIOCEXCL, EWOULDBLOCK from a lock already taken.
    case EWOULDBLOCK: what = QStringLiteral("port d\u00E9j\u00E0 utilis\u00E9 par un autre programme"); break;
    case EACCES:
    case EPERM: what = QStringLiteral("acc\u00E8s refus\u00E9 (l'utilisateur est-il dans le groupe dialout ?)"); break;
    case EIO:
    case ENXIO:
    case ENODEV: what = QStringLiteral("liaison perdue (c\u00E2ble ou adaptateur d\u00E9branch\u00E9 ?)"); break;
    default: what = QString::fromLocal8Bit(std::strerror(error)); break;
    }
    return {error, QString::fromLatin1(operation) + QStringLiteral(" : ") + what};
}

SerialDevice::~SerialDevice() { Close(); }

bool SerialDevice::IsOpen() const { return fd_ >= 0; }

void SerialDevice::SetQueues(int) {}

bool SerialDevice::Open(const QString& path) {
    Close();
    forgetFaults(path);
    int fd;
    do {
        // O_NONBLOCK keeps the open from waiting for a carrier, O_NOCTTY keeps the tty from
        // becoming the controlling terminal, and O_CLOEXEC keeps it out of executed programs.
        fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        fault_ = FaultFromErrno("ouverture", errno);
        return false;
    }
    if (!isatty(fd)) {
        fault_ = FaultFromErrno("ouverture", ENOTTY);
        ::close(fd);
        return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Read errno before close, which may overwrite it.
        fault_ = FaultFromErrno("ouverture", errno);
        ::close(fd);
        return false;
    }
    ioctl(fd, TIOCEXCL); // refused on some pseudo-terminals; the lock already keeps us alone
    // Stored only after all checks, so a failed open leaves IsOpen false.
    fd_ = fd;
    return true;
}

bool SerialDevice::Configure(const PortSettings& settings) {
    if (fd_ < 0) return false;
    termios t{};
    if (tcgetattr(fd_, &t) != 0) {
        fault_ = FaultFromErrno("configuration", errno);
        return false;
    }
    makeRaw(t);
    // At 115200 baud, 10240000 / 115200 gives 88, cut to 50 ms; the pause gets shorter only above
    // 204800 baud.
    gatherMs_ = GatherMsAt(settings.baud());
    setDataBits(t, settings.dataBits);
    setParity(t, settings.parity);
    setStopBits(t, settings.stopBits);
    const speed_t speed = standardSpeed(settings.baud());
    // Writing B0 would ask for a hang-up, so the speed is left alone here.
    if (speed != B0) {
        cfsetispeed(&t, speed);
        cfsetospeed(&t, speed);
    }
    if (tcsetattr(fd_, TCSANOW, &t) != 0) {
        fault_ = FaultFromErrno("configuration", errno);
        return false;
    }
    // Must follow tcsetattr, which writes the whole configuration; SetCustomBaud rereads it and
    // changes only the speed.
    if (speed == B0 && !SetCustomBaud(fd_, settings.baud())) {
        fault_ = FaultFromErrno("vitesse", errno);
        return false;
    }
    return true;
}

int SerialDevice::ReadBackBaud() const {
    if (fd_ < 0) return -1;
    termios t{};
    if (tcgetattr(fd_, &t) != 0) return -1;
    const int standard = baudOfSpeed(cfgetospeed(&t));
    return standard > 0 ? standard : ReadCustomBaud(fd_);
}

std::optional<unsigned char> SerialDevice::ReadByte(int timeoutMs) {
    if (bufferAt_ < bufferEnd_) return buffer_[static_cast<std::size_t>(bufferAt_++)];
    const long long now = MonotonicMs();
    const long long deadline = now + std::max(timeoutMs, 0);
    if (fd_ < 0) {
        sleepUntil(deadline);
        return std::nullopt;
    }
    // With data last at 1000, a 50 ms pause and a call at 1010, a time-out of 110 sleeps until
    // 1050, but one of 11 only until 1021.
    if (now - lastDataMs_ < gatherMs_) sleepUntil(std::min(deadline, lastDataMs_ + gatherMs_));
    for (;;) {
        const long long left = deadline - MonotonicMs();
        pollfd p{fd_, POLLIN, 0};
        // Even with no time left, one poll with a zero wait still picks up bytes that have
        // arrived.
        const int ready = poll(&p, 1, static_cast<int>(std::max(left, 0LL)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return std::nullopt; // time-out, or a poll failure treated as silence
        if (p.revents & POLLIN) {
            const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
            if (got > 0) {
                // A full buffer: more is waiting, and a pause would only hold the flow back.
                lastDataMs_ =
                    got < static_cast<ssize_t>(buffer_.size()) ? MonotonicMs() : -GatherMs;
                bufferAt_ = 1;
                bufferEnd_ = static_cast<int>(got);
                return buffer_[0];
            }
            // Nothing was lost: poll again for what remains of the same deadline.
            if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            // Zero bytes after POLLIN means a hang-up and sets no errno, hence EIO.
            if (!readFaultReported_) pendingReadFault_ = FaultFromErrno("lecture", got == 0 ? EIO : errno);
        } else if (!readFaultReported_) {
            // Woken without data: a hang-up or an error on the descriptor.
            pendingReadFault_ = FaultFromErrno("lecture", EIO);
        }
        // The device hung up or failed: behave as a silent line for the rest of the time.
        sleepUntil(deadline);
        return std::nullopt;
    }
}

std::optional<int> SerialDevice::ReadinessHandle() const {
    // Bytes already in the buffer no longer show on the descriptor, so a caller waiting on it
    // could sleep past them, or past an untold fault.
    if (fd_ < 0 || bufferAt_ < bufferEnd_ || pendingReadFault_) return std::nullopt;
    return fd_;
}

void SerialDevice::setModemLine(int line, bool on) {
    if (fd_ < 0) return;
    ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &line); // not available on every tty; not needed to read
}

void SerialDevice::SetDtr(bool on) { setModemLine(TIOCM_DTR, on); }
void SerialDevice::SetRts(bool on) { setModemLine(TIOCM_RTS, on); }

void SerialDevice::Flush() {
    // tcflush reaches only the driver's queues, not the bytes already taken from them.
    bufferAt_ = bufferEnd_ = 0;
    if (fd_ < 0) return;
    tcflush(fd_, TCOFLUSH);
    tcflush(fd_, TCIFLUSH);
}

void SerialDevice::Close() {
    bufferAt_ = bufferEnd_ = 0;
    if (fd_ < 0) return;
    // The lock belongs to the open file description, so a copy inherited by a forked child would
    // otherwise keep it.
    flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

} // namespace quovalis
