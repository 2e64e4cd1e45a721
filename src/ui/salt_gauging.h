#pragma once

#include <QString>

namespace quovalis {

class Program;

// The salt file into the parameters window and the test; a damaged file is reported and its
// damaged values keep their defaults.
void LoadSaltSettings(Program& program);
// The three edit boxes, read as typed: valid values apply at once, others are named.
void SaltEditsChanged(Program& program);
// Written when it holds something (a file never written stays unwritten).
void SaveSaltSettings(Program& program);
// The main window's discharge lines and the graph's marks, as the settings and data stand.
void ShowDischargeState(Program& program);
// The discharge and flag lines alone, after readings (nothing without a mass).
void ShowDischargeLines(Program& program);
// The result sheet beside a measurement file just saved, when a mass is entered and the mark
// is set; a failed write is reported and the save it follows stands. Returns its name.
QString WriteResultSheet(Program& program, const QString& measurementFile);

} // namespace quovalis
