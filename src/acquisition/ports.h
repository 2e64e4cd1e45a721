#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace quovalis {

// Port number of a configuration text such as "COM7: bauds=9600 ...": the text from its 4th
// character up to the first ":". Raises NumberConversionError when that is not an integer.
int PortNumberOf(const QString& config);

// Gathers the bytes of one line or one burst as they arrive at the speed of the wire. A pass
// of the loop that has to end while the text is still arriving keeps what it has and the next
// pass goes on with it, so that a text is handed on whole and once, however slow the line.
class PacedCollector {
  public:
    // Longest a pass waits for the rest of a text before it lets the windows have their turn:
    // with the loop's rest, a key is answered within 100 ms whatever the speed of the line.
    static constexpr int MaxPassMs = 60;
    // A text this long is no printout: a meter that never pauses, or a line that never ends.
    static constexpr qsizetype MaxBytes = 4096;

    enum class End { Carried, Terminator, Silence, Overflow };
    struct Piece {
        QByteArray bytes; // empty while carried
        End end = End::Carried;
    };
    // A byte, or -1 when none came within the given milliseconds.
    using ReadFn = std::function<int(int waitMs)>;

    // Reads until the terminator byte (not kept; -1 for none), until silenceMs without a byte,
    // until MaxBytes are held, or until the pass has lasted MaxPassMs (then nothing is handed
    // on yet and the bytes wait for the next call).
    Piece Collect(const ReadFn& read, int silenceMs, int terminator);
    // Takes only the bytes already there (read is asked with no wait): the text when its
    // terminator is among them (or MaxBytes are held), otherwise nothing yet, the bytes kept.
    Piece CollectWaiting(const ReadFn& read, int terminator);
    void Clear() { pending_.clear(); }
    // Part of a text is held for the next call.
    bool Holding() const { return !pending_.isEmpty(); }
    // The status line of a flood, once until a text ends normally again.
    std::optional<QString> TakeFloodNote(const QString& what);

  private:
    Piece handOn(End end);
    QByteArray pending_;
    long long lastByteMs_ = 0;
    bool flooding_ = false;
    bool floodNoted_ = false;
};

// Line-mode port: lines end at a carriage return or at the read time-out. This base holds no
// device: every open fails after checking its text.
class LinePort {
  public:
    virtual ~LinePort() = default;
    virtual bool Open(const QString& config);
    virtual void SetTimeouts(int ms) { timeoutMs_ = ms; }
    int TimeoutMs() const { return timeoutMs_; }
    virtual void SetQueues(int) {}
    virtual void Purge() {}
    virtual int ReadByte() { return -1; }
    // The line, or an empty text when the pass ended with nothing complete (see
    // PacedCollector: a line still arriving is kept for the next call).
    QByteArray ReadLine();
    // The next line if it has already arrived whole, without waiting; nothing otherwise.
    std::optional<QByteArray> ReadWaitingLine();
    // What the loop may rest on until the next bytes come (see SerialDevice::ReadinessHandle):
    // none while part of a line is held, whose time-out runs.
    std::optional<int> IdleHandle() const {
        return collector_.Holding() ? std::nullopt : readinessHandle();
    }
    virtual void SetDtr(bool) {}
    virtual void SetRts(bool) {}
    virtual void Close() {}
    // What went wrong with the link, once, the first time it happens.
    virtual std::optional<QString> TakeFault() { return collector_.TakeFloodNote(floodWhat()); }

  protected:
    // Waits at most ms for a byte; a port that cannot wait for a given time reads as ReadByte.
    virtual int ReadByteWithin(int) { return ReadByte(); }
    virtual std::optional<int> readinessHandle() const { return std::nullopt; }
    void DropPending() { collector_.Clear(); }
    static QString floodWhat();
    int timeoutMs_ = 10;

  private:
    PacedCollector collector_;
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
    // As LinePort::IdleHandle.
    virtual std::optional<int> IdleHandle() const { return std::nullopt; }
};

// What a burst yields: the number of bytes received and the text without the last two.
struct Burst {
    int count = 0;
    QString text;
};
Burst ReadBurst(CharPort& port);

} // namespace quovalis
