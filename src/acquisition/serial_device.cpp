// What the termios and the kernel32 devices share.
#include "acquisition/serial_device.h"

namespace quovalis {

void SerialDevice::forgetFaults(const QString& path) {
    fault_.reset();
    readFaultReported_ = false;
    pendingReadFault_.reset();
    path_ = path;
}

std::optional<SerialFault> SerialDevice::TakeReadFault() {
    if (!pendingReadFault_) return std::nullopt;
    readFaultReported_ = true;
    auto f = pendingReadFault_;
    pendingReadFault_.reset();
    return f;
}

} // namespace quovalis
