#pragma once

// The season's gaugings in one table, "jaugeages.csv": a line per sheet written, ";" between
// fields and the measurement files' decimal sign, so that a French spreadsheet opens it as is.
#include "gauging/gauging.h"
#include "output/measurement_file.h"

#include <QString>
#include <QStringList>

namespace quovalis {

constexpr char SeasonTableName[] = "jaugeages.csv";

QString SeasonTableHeader();
// The line of one gauging; `file` is what names it in the table (the line it replaces).
QString SeasonTableLine(const GaugingResult& g, const QString& file, FileDecimalSign sign);
// Two probes of one slug: probe 1's line, then probe 2's discharge, the mean, the difference
// and the verdict, in columns the header gains with the table's first such line.
QString TwoProbeTableLine(const GaugingResult& one, const GaugingResult& two, const QString& file,
                          FileDecimalSign sign);
QString TwoProbeColumns();
// The field "fichier" of a line (its quotes undone), empty for a line that has none.
QString SeasonTableFile(const QString& line);
// Each line replaces the table's line of the same file, else the line of `replaced` (the
// same test saved before under another name), or is added after the others; the table is
// made with its header when missing. A file that is not such a table is left as is
// and raises FileError; so does a failed write (the table before it stands).
void UpdateSeasonTable(const QString& path, const QStringList& lines, const QString& replaced = {});

} // namespace quovalis
