/*
 * Keeps a running test on disk from a background thread, and reads such a file back. Callers queue
 * encoded lines in pending_ under mutex_; run() takes the whole queue in rounds, writes it with
 * the lock released and counts the round, which is what FlushNow() waits for. Begin() must come
 * first, since queueing and flushing do nothing without a writer thread. stop() lets the writer
 * empty the queue before joining it. After a failed open or write nothing more is queued, and
 * TakeFault() gives the reason once.
 */
#include "output/journal.h"

#include "util/cp1252.h"

#include <QFile>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace quovalis {
namespace {

const QByteArray kMagic = "#Quovalis journal ";
const QByteArray kVersion = "1";
const QByteArray kMark = "#mark\t";
const QString kStampFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// A field of the first line: a tab or a line end in it would cut the line.
QString field(const QString& s) {
    QString out = s;
    for (QChar& c : out)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return out;
}

// The text keeps its tabs, unlike field(), because they separate the columns of a measurement
// line.
QByteArray line(const QString& text) {
    return cp1252::encode(text) + "\r\n";
}

} // namespace

Journal::~Journal() {
    stop();
}

void Journal::Begin(const QString& path, const JournalHead& head) {
    // Joins an earlier writer first: the members below are set without the mutex, which is sound
    // only while no thread runs.
    stop();
    path_ = path;
    pending_ = kMagic + kVersion + '\t' +
               cp1252::encode(head.start.toString(kStampFormat) + QLatin1Char('\t') +
                              field(head.instrument) + QLatin1Char('\t') + field(head.fileBase) +
                              QLatin1Char('\t') +
                              (head.dateInName ? QLatin1Char('1') : QLatin1Char('0'))) +
               "\r\n";
    pendingLines_ = 1;
    // Sends the first line out without waiting for FlushMs, so that a test cut short early can
    // still be identified.
    flushNow_ = true;
    stopping_ = false;
    failed_ = false;
    fault_.reset();
    faultTaken_ = false;
    linesOnDisk_ = 0;
    writer_ = std::thread([this] { run(); });
}

void Journal::Append(const QString& text) {
    if (Active()) enqueue(line(text));
}

// The line starts with "#", so ReadJournal() passes over it and it is not taken for a reading.
void Journal::Mark(int n, const QString& time) {
    if (Active())
        enqueue(kMark + QByteArray::number(n) + '\t' + cp1252::encode(field(time)) + "\r\n");
}

void Journal::enqueue(const QByteArray& bytes) {
    bool first = false;
    {
        std::lock_guard lock(mutex_);
        if (failed_) return;
        // Only the first line of a round needs to wake the writer. Later ones find it already
        // gathering, or writing and due to look at the queue again.
        first = pending_.isEmpty();
        pending_ += bytes;
        ++pendingLines_;
    }
    if (first) wake_.notify_one();
}

void Journal::FlushSoon() {
    if (!Active()) return;
    {
        std::lock_guard lock(mutex_);
        flushNow_ = true;
    }
    wake_.notify_one();
}

void Journal::FlushNow() {
    if (!Active()) return;
    std::unique_lock lock(mutex_);
    flushNow_ = true;
    // The round under way may have taken its lines before these: then the one after it.
    const long long target = rounds_ + (writing_ ? 2 : 1);
    wake_.notify_one();
    // With rounds_ at 7, an idle writer is waited for until 8, a writing one until 9. A failure
    // also ends the wait, since these lines will then not be written.
    written_.wait(lock, [&] { return rounds_ >= target || failed_; });
}

void Journal::End() {
    if (!Active()) return;
    {
        std::lock_guard lock(mutex_);
        pending_.clear();
        pendingLines_ = 0;
    }
    stop();
    // Comes after stop(), when a write under way has ended and the file is closed; Windows would
    // normally refuse to remove it while open.
    QFile::remove(path_);
}

std::optional<QString> Journal::TakeFault() {
    std::lock_guard lock(mutex_);
    if (!fault_ || faultTaken_) return std::nullopt;
    faultTaken_ = true;
    return fault_;
}

void Journal::stop() {
    // Nothing to do before Begin() or after an earlier stop, so the destructor may follow End() or
    // Close().
    if (!writer_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    writer_.join();
}

void Journal::run() {
    // Opened on this thread so that a slow disk does not hold up Begin(). If it fails the loop
    // still runs, and stop() ends it in the usual way.
    const std::optional<QString> openError = file_.Create(path_);
    std::unique_lock lock(mutex_);
    if (openError) {
        failed_ = true;
        fault_ = QStringLiteral("journal de secours %1 : ouverture impossible (%2) ; la mesure "
                                "continue sans journal")
                     .arg(path_, *openError);
        pending_.clear();
    }
    const auto called = [this] { return flushNow_ || stopping_; };
    for (;;) {
        // Nothing queued: asleep until a line comes (a silent meter costs no wakeups). Then the
        // lines of up to a round are gathered and written together.
        wake_.wait(lock, [&] { return called() || !pending_.isEmpty(); });
        wake_.wait_for(lock, std::chrono::milliseconds(FlushMs), called);
        flushNow_ = false;
        QByteArray bytes;
        bytes.swap(pending_);
        const int lines = pendingLines_;
        pendingLines_ = 0;
        // Read under the same lock that took the queue. A stop asked for during the write is seen
        // on the next pass, which also writes the lines queued meanwhile.
        const bool last = stopping_;
        if (!failed_ && !bytes.isEmpty()) {
            writing_ = true;
            lock.unlock();
            const bool ok = writeOut(bytes, lines);
            lock.lock();
            writing_ = false;
            // Drops the lines that were queued while the failed write was under way.
            if (!ok) pending_.clear();
        }
        // Counted even when nothing was written or the write failed: waiters follow rounds, not
        // lines.
        ++rounds_;
        written_.notify_all();
        if (last) break;
    }
    file_.Close();
}

// Called without mutex_ held, because the failure path takes it.
bool Journal::writeOut(const QByteArray& bytes, int lines) {
    const std::optional<QString> error = file_.Write(bytes);
    if (!error) {
        linesOnDisk_ += lines;
        return true;
    }
    // A line cut by a full disk would be taken for a reading: nothing more goes after it.
    std::lock_guard lock(mutex_);
    failed_ = true;
    fault_ = QStringLiteral("journal de secours %1 : \u00E9criture impossible (%2) ; la mesure "
                            "continue sans journal")
                 .arg(path_, *error);
    return false;
}

JournalContent ReadJournal(const QByteArray& bytes) {
    JournalContent c;
    if (bytes.isEmpty()) {
        c.refused = QStringLiteral("le journal est vide");
        return c;
    }
    if (!bytes.startsWith(kMagic)) {
        c.refused = QStringLiteral("ce n'est pas un journal de Quovalis");
        return c;
    }
    // "a CR LF b CR LF" splits into two lines and an empty tail; without the last LF, "b" becomes
    // the tail and is dropped.
    QList<QByteArray> raw = bytes.split('\n');
    // Every whole line ends with CR LF; what follows the last one was cut.
    const QByteArray tail = raw.takeLast();
    if (!tail.isEmpty()) c.lastLineDropped = true;
    QStringList lines;
    for (QByteArray& l : raw) {
        if (!l.endsWith('\r')) {
            c.refused = QStringLiteral("une ligne ne finit pas par CR LF");
            return c;
        }
        l.chop(1);
        if (l.contains('\0')) {
            c.refused = QStringLiteral("le journal contient des octets nuls");
            return c;
        }
        lines << cp1252::decode(l);
    }
    if (lines.isEmpty()) {
        c.refused = QStringLiteral("la premi\u00E8re ligne est incompl\u00E8te");
        return c;
    }
    const QStringList head = lines.takeFirst().split(QLatin1Char('\t'));
    // Compares the whole first field, so a journal with another version number is refused rather
    // than half understood.
    if (head[0] != QString::fromLatin1(kMagic + kVersion)) {
        c.refused =
            QStringLiteral("journal d'une autre version (%1)").arg(head[0].mid(kMagic.size()));
        return c;
    }
    if (head.size() < 5) {
        c.refused = QStringLiteral("la premi\u00E8re ligne est incompl\u00E8te");
        return c;
    }
    c.head.start = QDateTime::fromString(head[1], kStampFormat);
    c.head.instrument = head[2];
    c.head.fileBase = head[3];
    c.head.dateInName = head[4] == QLatin1String("1");
    // The header, then numbered readings (numbers never go down: past the store's limit they
    // repeat): a line of anything else (a slip in an editor, another program's) is no reading
    // and must not be saved as one.
    int n = 1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& l = lines[i];
        if (l.startsWith(QLatin1Char('#'))) continue;
        const QStringList f = l.split(QLatin1Char('\t'));
        bool reading = f.size() >= 2;
        int number = 0;
        // The first line kept is the column header and has no number to check. After it, 1, 2, 2,
        // 3 are all kept, but a 1 following the 3 is stray and leaves n at 3.
        if (reading && !c.lines.isEmpty()) {
            bool ok = false;
            number = f[1].trimmed().toInt(&ok);
            reading = ok && number >= n;
        }
        if (!reading) {
            QString shown = l.left(40);
            for (QChar& ch : shown)
                if (ch.unicode() < 32) ch = QLatin1Char(' ');
            // Index 0 is the file's second line, as the first was taken off above.
            c.strayLines << QStringLiteral("ligne %1 : %2").arg(i + 2).arg(shown);
            continue;
        }
        if (!c.lines.isEmpty()) n = number;
        c.lines << l;
    }
    return c;
}

std::optional<std::pair<double, double>> ExtremesOfLines(const QStringList& lines) {
    std::optional<std::pair<double, double>> e;
    // Starts at 1 to pass over the column header.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList f = lines[i].split(QLatin1Char('\t'));
        if (f.size() < 5) continue;
        QString v = f[4].trimmed();
        v.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double x = v.toDouble(&ok);
        if (!ok || !std::isfinite(x)) continue;
        // The first reading sets both ends: "410,2" then "398,7" gives 410.2 as first, the
        // highest, and 398.7 as second.
        if (!e) e = std::pair{x, x};
        e->first = std::max(e->first, x);
        e->second = std::min(e->second, x);
    }
    return e;
}

} // namespace quovalis
