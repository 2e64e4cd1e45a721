#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace quovalis {

// "--analyse FILE... [options]": one result sheet per file on `out` (or in files with
// --sheet), messages on `err`, without a display. Returns the exit code: 0 when every file
// was analysed, 1 when one could not be, 2 for a command line it does not understand.
int RunAnalyseCommand(const QStringList& args, QTextStream& out, QTextStream& err);

extern const char* const AnalyseUsage;

} // namespace quovalis
