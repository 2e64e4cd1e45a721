/*
 * Keeps a serial link usable when its cable is pulled and plugged back. A wrapper stores the name,
 * settings and modem line levels of the last open; a read fault makes it close the device, and
 * later reads reopen it from those stored values. The line and character ports read through this
 * wrapper and turn "no byte" into -1. Reopening is driven by reads alone, so a lost port that is
 * not read stays lost.
 */
#include "acquisition/posix_ports.h"

#include "acquisition/port_config.h"
#include "util/timing.h"

namespace quovalis {

bool ReconnectingDevice::Open(const QString& name, const PortSettings& settings, bool dtr, bool rts) {
    name_ = name;
    settings_ = settings;
    dtr_ = dtr;
    rts_ = rts;
    lost_ = false;
    messages_.clear();
    // A failed first open leaves lost_ false, so reads do not retry it; the caller has to open
    // again.
    if (!device_.Open(name_)) return false;
    const bool configured = device_.Configure(settings_);
    device_.SetDtr(dtr_);
    device_.SetRts(rts_);
    return configured;
}

void ReconnectingDevice::tryReopen() {
    const long long now = MonotonicMs();
    // With the last try at 5000 ms, a read at 5999 returns here and one at 6000 tries again.
    if (now - lastTryMs_ < 1000) return;
    lastTryMs_ = now;
    if (!device_.Open(name_)) return;
    device_.Configure(settings_);
    device_.SetDtr(dtr_);
    device_.SetRts(rts_);
    // Cleared only once the device is open, so a failed try leaves the next read to start another.
    lost_ = false;
    messages_ << name_ + QStringLiteral(" : liaison r\u00E9tablie");
}

std::optional<unsigned char> ReconnectingDevice::ReadByte(int timeoutMs) {
    if (lost_) tryReopen();
    const auto b = device_.ReadByte(timeoutMs);
    if (const auto fault = device_.TakeReadFault()) {
        messages_ << name_ + QStringLiteral(" : ") + fault->message;
        device_.Close();
        lost_ = true;
        lastTryMs_ = MonotonicMs();
    }
    return b;
}

void ReconnectingDevice::SetDtr(bool on) {
    // Stored even while the link is down, when the device ignores the call, so that reopening
    // raises or drops the line as last asked.
    dtr_ = on;
    device_.SetDtr(on);
}

void ReconnectingDevice::SetRts(bool on) {
    rts_ = on;
    device_.SetRts(on);
}

void ReconnectingDevice::Close() {
    device_.Close();
    lost_ = false;
}

std::optional<QString> ReconnectingDevice::TakeFault() {
    if (messages_.isEmpty()) return std::nullopt;
    return messages_.takeFirst();
}

bool PosixLinePort::Open(const QString& config) {
    device_.Close();
    DropPending();
    const int n = PortNumberOf(config);
    const bool configured = device_.Open(DeviceForPort(n), ParsePortConfig(config), false, false);
    SetTimeouts(10);
    return configured;
}

int PosixLinePort::ReadByteWithin(int ms) {
    const auto b = device_.ReadByte(ms);
    // Bytes span 0 to 255, so a received zero stays distinct from silence.
    return b ? *b : -1;
}

void PosixLinePort::Purge() {
    device_.Flush();
    DropPending();
}

void PosixLinePort::Close() {
    device_.Close();
    DropPending();
}

std::optional<QString> PosixLinePort::TakeFault() {
    if (auto fault = device_.TakeFault()) return fault;
    return LinePort::TakeFault();
}

bool PosixCharPort::Open(const QString& config) {
    const int n = PortNumberOf(config);
    device_.Close();
    collector_.Clear();
    const QString name = DeviceForPort(n);
    device_.Open(name, ParsePortConfig(config), /*dtr=*/false, /*rts=*/true);
    return device_.IsOpen();
}

QByteArray PosixCharPort::ReadBurstBytes() {
    const auto read = [this](int ms) {
        const auto b = device_.ReadByte(ms);
        return b ? int{*b} : -1;
    };
    return collector_.Collect(read, ByteTimeoutMs, /*terminator=*/-1).bytes;
}

void PosixCharPort::Close() {
    device_.Close();
    collector_.Clear();
}

std::optional<QString> PosixCharPort::TakeFault() {
    if (auto fault = device_.TakeFault()) return fault;
    return collector_.TakeFloodNote(QStringLiteral("sans pause"));
}

} // namespace quovalis
