/*
 * Cuts the incoming bytes into lines or bursts, even when one takes several passes of the loop to
 * arrive. LinePort reads through its collector, either waiting or taking only what is there; both
 * ways share the held bytes, so a line begun by one can be finished by the other. ReadBurst
 * instead takes a whole burst from a CharPort and decodes it.
 */
#include "acquisition/ports.h"

#include "util/cp1252.h"
#include "util/numparse.h"
#include "util/timing.h"

#include <algorithm>

namespace quovalis {

int PortNumberOf(const QString& config) {
    const qsizetype colon = config.indexOf(QLatin1Char(':'));
    // In "COM7: bauds=9600" the colon is at 4, so one character is taken from index 3. A colon
    // before index 3 would give a negative length, which mid reads as "to the end", hence the
    // separate case.
    const QString digits = colon < 0 ? config.mid(3) : colon <= 3 ? QString() : config.mid(3, colon - 3);
    // Strict: the whole text must be an integer, as "COM" + number is.
    const auto n = StrictInteger(digits);
    if (!n) throw NumberConversionError(QStringLiteral("'%1' n'est pas une valeur enti\u00E8re correcte").arg(digits));
    return *n;
}

// Until a serial layer exists for this system, every open checks its text and fails.
bool LinePort::Open(const QString& config) {
    // Called only for the exception it raises on a bad number.
    PortNumberOf(config);
    return false;
}

bool CharPort::Open(const QString& config) {
    PortNumberOf(config);
    return false;
}

PacedCollector::Piece PacedCollector::handOn(End end) {
    // Overflows in a row stay one flood with one note; a text ended by its terminator or by
    // silence re-arms the note.
    if (end != End::Overflow) flooding_ = floodNoted_ = false;
    else flooding_ = true;
    Piece p{pending_, end};
    pending_.clear();
    return p;
}

PacedCollector::Piece PacedCollector::Collect(const ReadFn& read, int silenceMs, int terminator) {
    const long long start = MonotonicMs();
    const long long passEnd = start + MaxPassMs;
    for (;;) {
        // Silence counts from the last byte, which may have come in an earlier pass.
        const long long silenceEnd = (pending_.isEmpty() ? start : lastByteMs_) + silenceMs;
        // With 11 ms of silence and nothing held, the wait ends as Silence with empty bytes. With
        // 100 ms the pass ends first at 60, and the held bytes are carried over.
        const bool silenceFirst = silenceEnd <= passEnd;
        const long long until = silenceFirst ? silenceEnd : passEnd;
        // When the deadline has already passed between two calls, a zero wait still picks up a
        // byte that has arrived.
        const int b = read(static_cast<int>(std::max(0LL, until - MonotonicMs())));
        if (b < 0) return silenceFirst ? handOn(End::Silence) : Piece{};
        // A terminator of -1 cannot match here, as negative results have already returned.
        if (b == terminator) return handOn(End::Terminator);
        pending_.append(static_cast<char>(b));
        lastByteMs_ = MonotonicMs();
        if (pending_.size() >= MaxBytes) return handOn(End::Overflow);
        // Without this, bytes arriving steadily would keep the pass going past its limit.
        if (lastByteMs_ >= passEnd) return Piece{};
    }
}

PacedCollector::Piece PacedCollector::CollectWaiting(const ReadFn& read, int terminator) {
    for (;;) {
        const int b = read(0);
        if (b < 0) return Piece{};
        if (b == terminator) return handOn(End::Terminator);
        pending_.append(static_cast<char>(b));
        // Kept up to date so that a later Collect measures silence from this byte.
        lastByteMs_ = MonotonicMs();
        if (pending_.size() >= MaxBytes) return handOn(End::Overflow);
    }
}

std::optional<QString> PacedCollector::TakeFloodNote(const QString& what) {
    if (!flooding_ || floodNoted_) return std::nullopt;
    floodNoted_ = true;
    return QStringLiteral("flot continu sur la liaison : %1 caract\u00E8res re\u00E7us %2, remis tels quels")
        .arg(MaxBytes)
        .arg(what);
}

QString LinePort::floodWhat() { return QStringLiteral("sans fin de ligne"); }

QByteArray LinePort::ReadLine() {
    // A silence of the time-out still ends a line; its rest is then the next line.
    return collector_.Collect([this](int ms) { return ReadByteWithin(ms); }, timeoutMs_ + 1, 13).bytes;
}

std::optional<QByteArray> LinePort::ReadWaitingLine() {
    PacedCollector::Piece piece = collector_.CollectWaiting([this](int ms) { return ReadByteWithin(ms); }, 13);
    // Tells "nothing complete yet" from a blank line, which comes back as an empty text; ReadLine
    // gives empty bytes for both.
    if (piece.end == PacedCollector::End::Carried) return std::nullopt;
    return std::move(piece.bytes);
}

Burst ReadBurst(CharPort& port) {
    QByteArray bytes = port.ReadBurstBytes();
    bytes.replace('\0', QByteArray()); // a zero byte adds nothing
    Burst b;
    b.count = static_cast<int>(bytes.size());
    // The count includes the two dropped bytes: 12 bytes give 10 characters of text, while 1 or 2
    // give a count with no text.
    if (b.count >= 3) b.text = cp1252::decode(bytes.left(b.count - 2));
    return b;
}

} // namespace quovalis
