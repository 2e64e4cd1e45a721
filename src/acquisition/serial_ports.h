#pragma once

#include "acquisition/ports.h"
#include "acquisition/serial_device.h"

#include <QStringList>

namespace quovalis {

// A device that may be pulled out and plugged back during a test: after a lost link it is
// reopened with the same settings, at most once a second.
class ReconnectingDevice {
  public:
    bool Open(const QString& name, const PortSettings& settings, bool dtr, bool rts);
    std::optional<unsigned char> ReadByte(int timeoutMs);
    // None while the link is lost: the reopening needs the loop's passes.
    std::optional<int> ReadinessHandle() const {
        return lost_ ? std::nullopt : device_.ReadinessHandle();
    }
    void SetDtr(bool on);
    void SetRts(bool on);
    void Flush() { device_.Flush(); }
    void SetQueues(int bytes);
    void Close();
    bool IsOpen() const { return device_.IsOpen(); }
    int ReadBackBaud() const { return device_.ReadBackBaud(); }
    std::optional<QString> TakeFault();

  private:
    void tryReopen();
    SerialDevice device_;
    QString name_;
    PortSettings settings_;
    bool dtr_ = false;
    bool rts_ = false;
    int queues_ = 0; // 0: the device's own
    bool lost_ = false;
    long long lastTryMs_ = 0;
    QStringList messages_;
};

// Line mode over a serial device: lines and ";" lines, each byte waiting at most the
// time-out plus 1 ms.
class SerialLinePort : public LinePort {
  public:
    bool Open(const QString& config) override;
    void SetTimeouts(int ms) override { timeoutMs_ = ms; }
    void SetQueues(int bytes) override { device_.SetQueues(bytes); }
    void Purge() override;
    int ReadByte() override { return ReadByteWithin(timeoutMs_ + 1); }
    void SetDtr(bool on) override { device_.SetDtr(on); }
    void SetRts(bool on) override { device_.SetRts(on); }
    void Close() override;
    std::optional<QString> TakeFault() override;

  protected:
    int ReadByteWithin(int ms) override;
    std::optional<int> readinessHandle() const override { return device_.ReadinessHandle(); }

  private:
    ReconnectingDevice device_;
};

// Character mode over a serial device: bursts end after 110 ms of silence. A burst still
// arriving when a pass ends is kept for the next pass (PacedCollector).
class SerialCharPort : public CharPort {
  public:
    static constexpr int ByteTimeoutMs = 110;

    bool Open(const QString& config) override;
    QByteArray ReadBurstBytes() override;
    void SetDtr(bool on) override { device_.SetDtr(on); }
    void SetRts(bool on) override { device_.SetRts(on); }
    bool IsOpen() const override { return device_.IsOpen(); }
    void Close() override;
    std::optional<QString> TakeFault() override;
    std::optional<int> IdleHandle() const override {
        return collector_.Holding() ? std::nullopt : device_.ReadinessHandle();
    }
    int ReadBackBaud() const { return device_.ReadBackBaud(); }

  private:
    ReconnectingDevice device_;
    PacedCollector collector_;
};

} // namespace quovalis
