#pragma once

namespace quovalis {

class Program;
struct ReadingResult;

// The lines a reading added go to the journal; the first reading of a test begins it.
void JournalReading(Program& program, const ReadingResult& result);
// The tracing mark, in the journal.
void JournalMark(Program& program);
// At the end of a run: once a save holds every reading, the journal has served.
void EndJournalIfAllSaved(Program& program);
// Before a new run clears the readings: those of a test not all saved (a save that failed)
// are saved on the operator's word or kept aside in the journal, never dropped unasked.
// False when they could be neither: the new run must not begin.
bool SecureUnsavedReadings(Program& program);
// At start: a journal left behind is a test cut short; offers to save it.
void OfferJournalRecovery(Program& program);

} // namespace quovalis
