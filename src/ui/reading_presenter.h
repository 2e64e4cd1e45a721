#pragma once

namespace quovalis {

class Program;
struct ReadingContext;

// One handed-over text: the core's reading step, then what it did shown on both windows
// (labels, measurement lists, axis boxes, redraw, the store-limit message).
void ProcessReading(Program& program, ReadingContext& context);

} // namespace quovalis
