#pragma once

#include "config/instrument_settings.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quovalis {

// Texts keep coming from the meter and none gives a reading: the instrument's description does
// not fit what it prints. Watches the texts the decoder examined since the last reading kept and,
// once two printouts have come whole over some seconds and none was read, says once which of the
// instrument's markers failed, with a text received. A greeting before a logger's first reading a
// minute later is one printout: it alone says nothing.
class DecodeWatch {
  public:
    // Short enough that the operator learns it before the baseline's minute is gone.
    static constexpr long long QuietMs = 5000;
    // Texts closer than this to the first of theirs are pieces of one printout (a printout takes
    // a tenth of a second at 9600 baud).
    static constexpr long long PrintoutMs = 1000;

    void Reset() { *this = DecodeWatch{}; }
    // The texts one received printout or line offers the decoder (fields, or a line).
    void Received(const QStringList& texts, const InstrumentSettings& s, long long nowMs);
    void ReadingKept() { Reset(); }
    // The message, once, when printouts came whole over QuietMs and none was read. Asked as a
    // printout begins: those before it are whole.
    std::optional<QString> Overdue(const InstrumentSettings& s);

  private:
    long long firstMs_ = -1;
    long long printoutMs_ = -1; // when the printout coming now began
    int wholePrintouts_ = 0;
    bool said_ = false;
    bool timeSeen_ = false;
    QString markerText_;   // a text holding the marker and not its exclusion
    QString excludedText_; // a text holding the marker and its exclusion
    QString lastText_;
    QString timeLike_; // a text holding time markers, though not as many as the instrument says
    int timeLikeMarks_ = 0;
};

// The reason a text did not give a reading, for the message panel (three short lines).
QString UndecodedMessage(const InstrumentSettings& s, bool timeSeen, const QString& markerText,
                         const QString& excludedText, const QString& lastText,
                         const QString& timeLike, int timeLikeMarks);

} // namespace quovalis
