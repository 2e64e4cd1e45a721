#pragma once

// What is filed with every result sheet: its picture beside it, and its line in the season's
// table.
#include "output/result_sheet.h"

#include <QString>

namespace quovalis {

// "<name>_bilan.png" beside "<name>_bilan.txt".
QString PictureName(const QString& sheetPath);
// Atomic; raises FileError naming the file and the reason.
void WriteSheetPicture(const QString& path, const PassageData& data, const DischargeAnalysis& a,
                       const SaltSettings& salt, const SheetInputs& in);
// The season table's line for the sheet of `measurementFile`, named in the table by its path
// from the table's folder.
QString SeasonLineOf(const PassageData& data, const DischargeAnalysis& a, const SaltSettings& salt,
                     const SheetInputs& in, const QString& measurementFile,
                     const QString& tablePath);

} // namespace quovalis
