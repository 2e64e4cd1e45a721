#pragma once

#include <QString>

namespace quovalis {

// The system's own text for an error code: strerror on Linux, FormatMessage on Windows (in
// the language of the machine).
QString SystemErrorText(unsigned long code);

} // namespace quovalis
