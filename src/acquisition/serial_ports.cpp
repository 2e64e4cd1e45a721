/*
 * Provides line and character ports over a serial device that may vanish and return. Open records
 * everything needed to set the device up again, ReadByte detects the loss and later retries, and
 * TakeFault hands out the queued messages one per call, oldest first. Each port asks for these
 * link messages before the notes of its own layer. While the link is down, reads still use up
 * their time-out, so polling loops keep their pace.
 */
#include "acquisition/serial_ports.h"

#include "acquisition/port_config.h"
#include "util/timing.h"

namespace quovalis {

bool ReconnectingDevice::Open(const QString& name, const PortSettings& settings, bool dtr, bool rts) {
    name_ = name;
    settings_ = settings;
    dtr_ = dtr;
    rts_ = rts;
    lost_ = false;
    // A queue size lasts for one opening; after a new Open the caller has to choose it again.
    queues_ = 0;
    messages_.clear();
    if (!device_.Open(name_)) return false;
    const bool configured = device_.Configure(settings_);
    device_.SetDtr(dtr_);
    device_.SetRts(rts_);
    return configured;
}

void ReconnectingDevice::tryReopen() {
    const long long now = MonotonicMs();
    // The loss itself also sets lastTryMs_: a link lost at 8000 ms is first retried by a read at
    // 9000 or later.
    if (now - lastTryMs_ < 1000) return;
    lastTryMs_ = now;
    if (!device_.Open(name_)) return;
    device_.Configure(settings_);
    // Has to come after Configure, which on Windows sets both queues to 2048 bytes and would undo
    // the chosen size.
    if (queues_ > 0) device_.SetQueues(queues_);
    device_.SetDtr(dtr_);
    device_.SetRts(rts_);
    lost_ = false;
    messages_ << name_ + QStringLiteral(" : liaison r\u00E9tablie");
}

std::optional<unsigned char> ReconnectingDevice::ReadByte(int timeoutMs) {
    if (lost_) tryReopen();
    const auto b = device_.ReadByte(timeoutMs);
    if (const auto fault = device_.TakeReadFault()) {
        messages_ << name_ + QStringLiteral(" : ") + fault->message;
        // The old handle is dead even if the adapter returns, and a closed device raises no
        // further read faults, so one loss gives one message.
        device_.Close();
        lost_ = true;
        lastTryMs_ = MonotonicMs();
    }
    return b;
}

void ReconnectingDevice::SetDtr(bool on) {
    dtr_ = on;
    device_.SetDtr(on);
}

void ReconnectingDevice::SetRts(bool on) {
    rts_ = on;
    device_.SetRts(on);
}

void ReconnectingDevice::SetQueues(int bytes) {
    queues_ = bytes;
    device_.SetQueues(bytes);
}

void ReconnectingDevice::Close() {
    device_.Close();
    // Otherwise the next read would reopen a port that was closed on purpose.
    lost_ = false;
}

std::optional<QString> ReconnectingDevice::TakeFault() {
    if (messages_.isEmpty()) return std::nullopt;
    return messages_.takeFirst();
}

bool SerialLinePort::Open(const QString& config) {
    device_.Close();
    DropPending();
    const int n = PortNumberOf(config);
    const bool configured = device_.Open(DeviceForPort(n), ParsePortConfig(config), false, false);
    // ReadByte adds 1 ms, so each byte is awaited for at most 11 ms until another time-out is set.
    SetTimeouts(10);
    return configured;
}

int SerialLinePort::ReadByteWithin(int ms) {
    const auto b = device_.ReadByte(ms);
    return b ? *b : -1;
}

void SerialLinePort::Purge() {
    device_.Flush();
    DropPending();
}

void SerialLinePort::Close() {
    device_.Close();
    DropPending();
}

std::optional<QString> SerialLinePort::TakeFault() {
    if (auto fault = device_.TakeFault()) return fault;
    return LinePort::TakeFault();
}

bool SerialCharPort::Open(const QString& config) {
    const int n = PortNumberOf(config);
    device_.Close();
    collector_.Clear();
    const QString name = DeviceForPort(n);
    device_.Open(name, ParsePortConfig(config), /*dtr=*/false, /*rts=*/true);
    // Reports whether the device is open, even if it refused the settings, unlike the line port,
    // which returns false then.
    return device_.IsOpen();
}

QByteArray SerialCharPort::ReadBurstBytes() {
    const auto read = [this](int ms) {
        const auto b = device_.ReadByte(ms);
        return b ? int{*b} : -1;
    };
    return collector_.Collect(read, ByteTimeoutMs, /*terminator=*/-1).bytes;
}

void SerialCharPort::Close() {
    device_.Close();
    collector_.Clear();
}

std::optional<QString> SerialCharPort::TakeFault() {
    if (auto fault = device_.TakeFault()) return fault;
    return collector_.TakeFloodNote(QStringLiteral("sans pause"));
}

} // namespace quovalis
