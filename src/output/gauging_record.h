#pragma once

// What is filed with every result sheet: its picture's name beside it, and its line in the
// season's table.
#include "output/result_sheet.h"

#include <QString>

namespace quovalis {

// "<name>_bilan.png" beside "<name>_bilan.txt".
QString PictureName(const QString& sheetPath);
// The season table's line for the sheet of `measurementFile`, named in the table by its path
// from the table's folder (`slug`: which of a file's slugs, 0 for its only one).
QString SeasonLineOf(const GaugingResult& g, const SheetInputs& in, const QString& measurementFile,
                     const QString& tablePath, int slug = 0);
// The same for two probes of one slug, named by probe 1's file.
QString TwoProbeSeasonLineOf(const GaugingResult& one, const GaugingResult& two,
                             const SheetInputs& in, const QString& measurementFile,
                             const QString& tablePath, int slug = 0);

} // namespace quovalis
