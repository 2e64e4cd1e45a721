#include "acquisition/posix_ports.h"

#include "acquisition/port_config.h"

namespace quovalis {
namespace {

std::optional<QString> describe(const QString& device, const std::optional<SerialFault>& fault) {
    if (!fault) return std::nullopt;
    return device + QStringLiteral(" : ") + fault->message;
}

} // namespace

bool PosixLinePort::Open(const QString& config) {
    device_.Close();
    const int n = PortNumberOf(config);
    device_name_ = DeviceForPort(n);
    bool configured = false;
    if (device_.Open(device_name_)) {
        configured = device_.Configure(ParsePortConfig(config));
        device_.SetDtr(false);
        device_.SetRts(false);
    }
    SetTimeouts(10);
    return configured;
}

int PosixLinePort::ReadByte() {
    const auto b = device_.ReadByte(timeoutMs_ + 1);
    return b ? *b : -1;
}

std::optional<QString> PosixLinePort::TakeFault() { return describe(device_name_, device_.TakeReadFault()); }

bool PosixCharPort::Open(const QString& config) {
    const int n = PortNumberOf(config);
    device_.Close();
    device_name_ = DeviceForPort(n);
    if (!device_.Open(device_name_)) return false;
    device_.Configure(ParsePortConfig(config));
    device_.SetRts(true);
    device_.SetDtr(false);
    return true;
}

QByteArray PosixCharPort::ReadBurstBytes() {
    QByteArray burst;
    while (const auto b = device_.ReadByte(ByteTimeoutMs)) burst.append(static_cast<char>(*b));
    return burst;
}

std::optional<QString> PosixCharPort::TakeFault() { return describe(device_name_, device_.TakeReadFault()); }

} // namespace quovalis
