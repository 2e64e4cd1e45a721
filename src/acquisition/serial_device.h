#pragma once

#include "acquisition/port_config.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <array>
#include <optional>

namespace quovalis {

// A failed system call on the serial device, in the operator's words.
struct SerialFault {
    int error = 0;
    QString message;
};
#ifdef _WIN32
// The one place where a Win32 error code becomes the operator's words.
SerialFault FaultFromWindows(const char* operation, unsigned long error);
#else
SerialFault FaultFromErrno(const char* operation, int error);
#endif

// The one owner of a serial device's handle: opened exclusively, in raw mode, without flow
// control; reads one byte against a monotonic deadline. What the device holds is taken in one
// read and served from a small buffer, so that a fast meter costs one system call per chunk,
// not two per byte. Over termios on Linux, over kernel32 on Windows.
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
    bool IsOpen() const;
    // The next byte, or nothing when none arrived within timeoutMs. A device that went
    // away waits out the time like a silent one, so that a reading loop never spins.
    std::optional<unsigned char> ReadByte(int timeoutMs);
    // What a caller may wait on for the next bytes together with other events (a file
    // descriptor): only while nothing is held here and the link is sound. None on Windows.
    std::optional<int> ReadinessHandle() const;
    // While bytes flow, a read that finds none held waits a moment before it looks again, so
    // that the bytes of a slow line come many to a wakeup, not one each (a USB adapter's
    // latency timer does the same): at most GatherMs, and no longer than the line takes to
    // bring GatherBytes, well within the driver's queue. A read that fills the buffer does not
    // wait before the next.
    static constexpr int GatherMs = 50;
    static constexpr int GatherBytes = 1024;
    static int GatherMsAt(int baud) {
        return baud > 0 ? std::clamp(GatherBytes * 10000 / baud, 1, GatherMs) : 1;
    }
    void SetDtr(bool on);
    void SetRts(bool on);
    void Flush();
    // Sizes of the driver's queues; only Windows lets them be chosen.
    void SetQueues(int bytes);
    void Close();
    // The speed the device reports, to check what it accepted.
    int ReadBackBaud() const;

    const std::optional<SerialFault>& lastFault() const { return fault_; }
    // The fault of a read, once: the first time the link is lost.
    std::optional<SerialFault> TakeReadFault();

  private:
    // A new open starts with no fault told or pending.
    void forgetFaults(const QString& path);
#ifdef _WIN32
    void* handle_ = nullptr; // a HANDLE; INVALID_HANDLE_VALUE is never kept
    long long waitSetMs_ = -1; // the read wait the device was last given
#else
    void setModemLine(int line, bool on);
    int fd_ = -1;
    long long lastDataMs_ = -GatherMs; // when bytes last came
    int gatherMs_ = 1;
#endif
    QString path_;
    std::optional<SerialFault> fault_;
    bool readFaultReported_ = false;
    std::optional<SerialFault> pendingReadFault_;
    std::array<unsigned char, 256> buffer_{};
    int bufferAt_ = 0;
    int bufferEnd_ = 0;
};

#ifndef _WIN32
// Baud rates without a B constant (14400, 56000) go through termios2; in a file of its own
// since the kernel's header clashes with glibc's <termios.h>.
bool SetCustomBaud(int fd, int baud);
int ReadCustomBaud(int fd);
#endif

} // namespace quovalis
