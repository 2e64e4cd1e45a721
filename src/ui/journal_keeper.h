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
// At start: a journal left behind is a test cut short; offers to save it.
void OfferJournalRecovery(Program& program);

} // namespace quovalis
