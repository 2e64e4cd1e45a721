#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quovalis {

// Port number of a configuration text such as "COM7: bauds=9600 ...": the text from its 4th
// character up to the first ":". Raises NumberConversionError when that is not an integer.
int PortNumberOf(const QString& config);

// Line-mode port: lines end at a carriage return or at the read time-out. This base holds no
// device: every open fails after checking its text.
class LinePort {
  public:
    virtual ~LinePort() = default;
    virtual bool Open(const QString& config);
    virtual void SetTimeouts(int ms) { timeoutMs_ = ms; }
    virtual void SetQueues(int) {}
    virtual void Purge() {}
    virtual int ReadByte() { return -1; }
    static constexpr int MaxLineSpanMs = 500;
    QByteArray ReadLine();
    virtual void SetDtr(bool) {}
    virtual void SetRts(bool) {}
    virtual void Close() {}
    // What went wrong with the link, once, the first time it happens.
    virtual std::optional<QString> TakeFault() { return std::nullopt; }

  protected:
    int timeoutMs_ = 10;
};

// Character-mode port: reads bursts that end when the instrument pauses.
class CharPort {
  public:
    virtual ~CharPort() = default;
    virtual bool Open(const QString& config);
    // Bytes of one burst; the caller drops the last two (the block's CR LF).
    virtual QByteArray ReadBurstBytes() { return {}; }
    virtual void SetDtr(bool) {}
    virtual void SetRts(bool) {}
    virtual bool IsOpen() const { return false; }
    virtual void Close() {}
    virtual std::optional<QString> TakeFault() { return std::nullopt; }
};

// What a burst yields: the number of bytes received and the text without the last two.
struct Burst {
    int count = 0;
    QString text;
};
Burst ReadBurst(CharPort& port);

} // namespace quovalis
