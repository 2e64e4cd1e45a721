#pragma once

#include "acquisition/port_config.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

namespace quovalis {

// A failed system call on the serial device, in the operator's words.
struct SerialFault {
    int error = 0;
    QString message;
};
SerialFault FaultFromErrno(const char* operation, int error);

// The one owner of a serial device's file descriptor: opened exclusively, in raw mode,
// without flow control; reads one byte against a monotonic deadline. What the device holds is
// taken in one read and served from a small buffer, so that a fast meter costs one system
// call per chunk, not two per byte.
class SerialDevice {
  public:
    SerialDevice() = default;
    ~SerialDevice();
    SerialDevice(const SerialDevice&) = delete;
    SerialDevice& operator=(const SerialDevice&) = delete;

    // Opens the device for exclusive use; false with lastFault() set on failure.
    bool Open(const QString& path);
    // Raw mode with the given settings; false when the device refused them.
    bool Configure(const PortSettings& settings);
    bool IsOpen() const { return fd_ >= 0; }
    // The next byte, or nothing when none arrived within timeoutMs. A device that went
    // away waits out the time like a silent one, so that a reading loop never spins.
    std::optional<unsigned char> ReadByte(int timeoutMs);
    void SetDtr(bool on);
    void SetRts(bool on);
    void Flush();
    void Close();
    // The speed the device reports, to check what it accepted.
    int ReadBackBaud() const;

    const std::optional<SerialFault>& lastFault() const { return fault_; }
    // The fault of a read, once: the first time the link is lost.
    std::optional<SerialFault> TakeReadFault();

  private:
    void setModemLine(int line, bool on);
    int fd_ = -1;
    QString path_;
    std::optional<SerialFault> fault_;
    bool readFaultReported_ = false;
    std::optional<SerialFault> pendingReadFault_;
    std::array<unsigned char, 256> buffer_{};
    int bufferAt_ = 0;
    int bufferEnd_ = 0;
};

// Baud rates without a B constant (14400, 56000) go through termios2; in a file of its own
// since the kernel's header clashes with glibc's <termios.h>.
bool SetCustomBaud(int fd, int baud);
int ReadCustomBaud(int fd);

} // namespace quovalis
