#pragma once

namespace quovalis {

class Program;

// Puts the shared state back to the beginning of a test. An axis box holding a malformed
// number raises NumberConversionError after the counts are reset.
void TestReset(Program& program);

} // namespace quovalis
