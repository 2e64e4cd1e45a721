#pragma once

#include "acquisition/acquisition_state.h"
#include "config/instrument_settings.h"

#include <QString>

#include <array>

namespace quovalis {

// The "|"-separated fields of a prepared printout that a decoder examines: as many as the
// text has "|", so a last line still waiting for its carriage return is left out.
QStringList PrintoutFields(const QString& rawText);

// Set DecodedTime / DecodedField only on a match, so that a printout split over several
// bursts pairs up across passes.
void FindTimeField(ReadingContext& context, const InstrumentSettings& settings);
void FindValueField(ReadingContext& context, const InstrumentSettings& settings);

// A loop held back for a moment reads two printouts as one burst. Cuts such a burst at the
// fields that begin a printout (time fields, or value fields for a meter that prints its
// value first) so that each is decoded as if it had come alone; the first piece may end the
// printout the context still waits on, the last may be cut. A burst that does not read as
// whole printouts that way comes back as it is.
QStringList SplitPrintouts(const QString& rawText, const ReadingContext& pending, const InstrumentSettings& settings);

// Fields 3 to 8 of a ";" line (runs of ";" count as one separator).
std::array<QString, 6> SplitCsvReading(const QString& line);
// Field 3 is the time; the value text joins fields 6, 4, 5, 7 and 8.
QString CsvValueText(const std::array<QString, 6>& fields);

} // namespace quovalis
