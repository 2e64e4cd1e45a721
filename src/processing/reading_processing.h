#pragma once

namespace quovalis {

class Program;
struct ReadingContext;

// Turns one handed-over text into a stored reading: acceptance by marker, values of both
// quantities, prefix scaling, store, measurement line, tracer analysis, axes, labels, redraw.
void ProcessReading(Program& program, ReadingContext& context);

} // namespace quovalis
