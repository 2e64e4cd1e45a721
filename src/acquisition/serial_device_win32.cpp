#include "acquisition/serial_device.h"

#include "util/system_error.h"
#include "util/timing.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace quovalis {
namespace {

HANDLE handleOf(void* h) {
    return static_cast<HANDLE>(h);
}

// Real time, not the platform's sleep: a lost device must not turn the loop into a spin.
void sleepUntil(long long deadline) {
    const long long left = deadline - MonotonicMs();
    if (left > 0) std::this_thread::sleep_for(std::chrono::milliseconds(left));
}

// What the driver holds, without waiting; -1 when the device no longer answers.
long long waitingBytes(HANDLE h) {
    DWORD errors = 0;
    COMSTAT stat{};
    if (!ClearCommError(h, &errors, &stat)) return -1;
    return stat.cbInQue;
}

} // namespace

SerialFault FaultFromWindows(const char* operation, unsigned long error) {
    QString what;
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        what = QStringLiteral("port absent");
        break;
    // A COM port is never shared: another holder shows as a refusal.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        what = QStringLiteral("port d\u00E9j\u00E0 utilis\u00E9 par un autre programme");
        break;
    case ERROR_BAD_COMMAND:
    case ERROR_DEVICE_REMOVED:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_GEN_FAILURE:
    case ERROR_OPERATION_ABORTED:
    case ERROR_INVALID_HANDLE:
    case ERROR_NOT_READY:
        what = QStringLiteral("liaison perdue (c\u00E2ble ou adaptateur d\u00E9branch\u00E9 ?)");
        break;
    default:
        what = SystemErrorText(error);
        break;
    }
    return {static_cast<int>(error), QString::fromLatin1(operation) + QStringLiteral(" : ") + what};
}

SerialDevice::~SerialDevice() {
    Close();
}

bool SerialDevice::IsOpen() const {
    return handle_ != nullptr;
}

bool SerialDevice::Open(const QString& path) {
    Close();
    forgetFaults(path);
    // Not shared: the meter is ours alone while the port is held.
    const HANDLE h =
        CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), GENERIC_READ | GENERIC_WRITE, 0,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        fault_ = FaultFromWindows("ouverture", GetLastError());
        return false;
    }
    if (GetFileType(h) != FILE_TYPE_CHAR) {
        fault_ = FaultFromWindows("ouverture", ERROR_BAD_DEVICE);
        CloseHandle(h);
        return false;
    }
    handle_ = h;
    waitSetMs_ = -1;
    return true;
}

bool SerialDevice::Configure(const PortSettings& settings) {
    if (!handle_) return false;
    const HANDLE h = handleOf(handle_);
    // Built from zeros: binary, no parity check, no flow control of any kind, DTR off and
    // RTS raised (the port classes set both afterwards as the run asks).
    DCB dcb{};
    dcb.DCBlength = sizeof(DCB);
    dcb.BaudRate = static_cast<DWORD>(settings.baud());
    dcb.fBinary = TRUE;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.XonLim = 512;
    dcb.XoffLim = 1;
    dcb.ByteSize = static_cast<BYTE>(settings.dataBits);
    dcb.Parity = static_cast<BYTE>(settings.parity);
    dcb.StopBits = settings.stopBits == StopBits::One          ? ONESTOPBIT
                   : settings.stopBits == StopBits::OneAndHalf ? ONE5STOPBITS
                                                               : TWOSTOPBITS;
    dcb.XonChar = 17;
    dcb.XoffChar = 19;
    if (!SetCommState(h, &dcb)) {
        fault_ = FaultFromWindows("configuration", GetLastError());
        return false;
    }
    SetupComm(h, 2048, 2048);
    // A one-byte read waits at most 110 ms, as a burst's end; every read below sets the wait
    // it needs before it reads.
    COMMTIMEOUTS t{20, 10, 100, 10, 100};
    SetCommTimeouts(h, &t);
    waitSetMs_ = -1;
    return true;
}

int SerialDevice::ReadBackBaud() const {
    if (!handle_) return -1;
    DCB dcb{};
    dcb.DCBlength = sizeof(DCB);
    if (!GetCommState(handleOf(handle_), &dcb)) return -1;
    return static_cast<int>(dcb.BaudRate);
}

// The read waits of kernel32 cannot be joined to the windows' events here: the loop keeps
// its short passes.
std::optional<int> SerialDevice::ReadinessHandle() const {
    return std::nullopt;
}

std::optional<unsigned char> SerialDevice::ReadByte(int timeoutMs) {
    if (bufferAt_ < bufferEnd_) return buffer_[static_cast<std::size_t>(bufferAt_++)];
    const long long deadline = MonotonicMs() + std::max(timeoutMs, 0);
    if (!handle_) {
        sleepUntil(deadline);
        return std::nullopt;
    }
    const HANDLE h = handleOf(handle_);
    DWORD error = 0;
    const long long held = waitingBytes(h);
    if (held < 0) {
        error = GetLastError();
    } else {
        // With interval and multiplier at MAXDWORD, a read returns at once with what is there,
        // else waits up to the constant for the first byte: the wait of a poll, in one call.
        const long long waitMs = held > 0 ? 0 : std::max(deadline - MonotonicMs(), 0LL);
        if (waitMs != waitSetMs_) {
            COMMTIMEOUTS t{};
            t.ReadIntervalTimeout = MAXDWORD;
            t.ReadTotalTimeoutMultiplier = waitMs > 0 ? MAXDWORD : 0;
            t.ReadTotalTimeoutConstant = static_cast<DWORD>(waitMs);
            t.WriteTotalTimeoutMultiplier = 10;
            t.WriteTotalTimeoutConstant = 100;
            if (SetCommTimeouts(h, &t))
                waitSetMs_ = waitMs;
            else
                error = GetLastError();
        }
        if (error == 0) {
            const DWORD want = static_cast<DWORD>(
                std::clamp<long long>(held, 1, static_cast<long long>(buffer_.size())));
            DWORD got = 0;
            if (ReadFile(h, buffer_.data(), want, &got, nullptr)) {
                if (got > 0) {
                    bufferAt_ = 1;
                    bufferEnd_ = static_cast<int>(got);
                    return buffer_[0];
                }
                return std::nullopt; // silence for the whole wait
            }
            error = GetLastError();
        }
    }
    if (!readFaultReported_) pendingReadFault_ = FaultFromWindows("lecture", error);
    // The device went away: behave as a silent line for the rest of the time.
    sleepUntil(deadline);
    return std::nullopt;
}

void SerialDevice::SetDtr(bool on) {
    if (handle_) EscapeCommFunction(handleOf(handle_), on ? SETDTR : CLRDTR);
}

void SerialDevice::SetRts(bool on) {
    if (handle_) EscapeCommFunction(handleOf(handle_), on ? SETRTS : CLRRTS);
}

void SerialDevice::SetQueues(int bytes) {
    if (handle_ && bytes > 0)
        SetupComm(handleOf(handle_), static_cast<DWORD>(bytes), static_cast<DWORD>(bytes));
}

void SerialDevice::Flush() {
    bufferAt_ = bufferEnd_ = 0;
    if (!handle_) return;
    PurgeComm(handleOf(handle_), PURGE_TXCLEAR);
    PurgeComm(handleOf(handle_), PURGE_RXCLEAR);
}

void SerialDevice::Close() {
    bufferAt_ = bufferEnd_ = 0;
    if (!handle_) return;
    CloseHandle(handleOf(handle_));
    handle_ = nullptr;
}

} // namespace quovalis
