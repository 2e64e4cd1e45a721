#pragma once

#include "util/durable_file.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace quovalis {

// What the first line of a journal says about its test.
struct JournalHead {
    QDateTime start;
    QString instrument;
    QString fileBase; // the measurement file's name before its count, without the date stamp
    bool dateInName = false;
};

// The measurement lines of a test in progress, appended to a file in the configuration folder
// as they are stored, so that a test cut short (battery, crash, kill) can be saved at the next
// start. The lines are queued at once and written by a thread of its own at most FlushMs after
// the first of them was queued, and made durable there (fdatasync; FlushFileBuffers on
// Windows), so that a slow disk never holds up a reading. With nothing queued the thread
// sleeps.
//
// The file: Windows-1252, CR LF. A first line "#Quovalis journal 1", the start, the instrument,
// the file base and whether the date goes in the name, separated by tabs; then the measurement
// lines as the measurement file has them (its header first); "#mark<TAB>n<TAB>time" when the
// tracing mark is set.
class Journal {
  public:
    static constexpr int FlushMs = 1000;

    Journal() = default;
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // A new journal at path, replacing what was there.
    void Begin(const QString& path, const JournalHead& head);
    void Append(const QString& line);
    void Mark(int n, const QString& time);
    // Written at once rather than at the next round (a save).
    void FlushSoon();
    // Written and synced before returning (tests, and a run that ends without a save).
    void FlushNow();
    // A normal end: what is queued is dropped and the file removed.
    void End();
    // A test set aside unsaved: what is queued is written and the file kept.
    void Close() { stop(); }
    bool Active() const { return writer_.joinable(); }
    const QString& Path() const { return path_; }
    // Why the journal stopped writing, once.
    std::optional<QString> TakeFault();
    // Lines known to be on the disk, the first line included.
    int LinesOnDisk() const { return linesOnDisk_; }
    // Times the writer has woken and written what was queued (nothing, when woken for nothing).
    long long Rounds() {
        std::lock_guard lock(mutex_);
        return rounds_;
    }

  private:
    void enqueue(const QByteArray& bytes);
    void run();
    void stop();
    bool writeOut(const QByteArray& bytes, int lines);

    QString path_;
    std::thread writer_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    QByteArray pending_;
    int pendingLines_ = 0;
    bool flushNow_ = false;
    bool stopping_ = false;
    bool writing_ = false;
    long long rounds_ = 0;
    DurableFile file_;
    bool failed_ = false;
    std::optional<QString> fault_;
    bool faultTaken_ = false;
    std::atomic<int> linesOnDisk_{0};
};

// A journal read back.
struct JournalContent {
    JournalHead head;
    QStringList lines;              // the measurement file's lines: its header, then the readings
    bool lastLineDropped = false;   // cut by the end of the file
    QStringList strayLines;         // "ligne n : text" of lines that are no measurement
    std::optional<QString> refused; // why it cannot be read; nothing else is set then
};
JournalContent ReadJournal(const QByteArray& bytes);

// Highest and lowest of quantity 1 in measurement lines (either decimal sign), as the file
// name's amplitude wants them; nothing without a reading.
std::optional<std::pair<double, double>> ExtremesOfLines(const QStringList& lines);

} // namespace quovalis
