#pragma once

// A window that answers nothing for this long is frozen: what a user calls a fault. How fast
// it answers is a benchmark's figure, never a pass mark; a test that must tell a wait it should
// not make from a busy machine makes that wait longer than this.
constexpr int kFreezeMs = 2000;
