#pragma once

#include "acquisition/ports.h"
#include "acquisition/serial_device.h"

namespace quovalis {

// Line mode over a termios device: lines and ";" lines, each byte waiting at most the
// time-out plus 1 ms.
class PosixLinePort : public LinePort {
  public:
    bool Open(const QString& config) override;
    void SetTimeouts(int ms) override { timeoutMs_ = ms; }
    void Purge() override { device_.Flush(); }
    int ReadByte() override;
    void SetDtr(bool on) override { device_.SetDtr(on); }
    void SetRts(bool on) override { device_.SetRts(on); }
    void Close() override { device_.Close(); }
    std::optional<QString> TakeFault() override;

  private:
    SerialDevice device_;
    QString device_name_;
};

// Character mode over a termios device: bursts end after 110 ms of silence.
class PosixCharPort : public CharPort {
  public:
    static constexpr int ByteTimeoutMs = 110;

    bool Open(const QString& config) override;
    QByteArray ReadBurstBytes() override;
    void SetDtr(bool on) override { device_.SetDtr(on); }
    void SetRts(bool on) override { device_.SetRts(on); }
    bool IsOpen() const override { return device_.IsOpen(); }
    void Close() override { device_.Close(); }
    std::optional<QString> TakeFault() override;
    int ReadBackBaud() const { return device_.ReadBackBaud(); }

  private:
    SerialDevice device_;
    QString device_name_;
};

} // namespace quovalis
