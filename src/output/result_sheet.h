#pragma once

// The result sheet of a salt-dilution gauging: one "name<TAB>value" per line.
#include "output/measurement_file.h"
#include "processing/discharge.h"

#include <QString>
#include <QStringList>

namespace quovalis {

struct SheetInputs {
    QString instrument;
    QString unit;       // of quantity 1 as shown: prefix and unit ("µS/cm")
    QString factorText; // the area's factor as typed
    DateTime end = 0;   // last reading
    FileDecimalSign sign = FileDecimalSign::Comma;
    bool timesOnly = false; // the file gave times of day without their date
    // After the end's line: how a test read again was judged (which slug, the baseline's
    // readings, how the mark and the end were chosen). None for a live test.
    QList<std::pair<QString, QString>> choices;
};

QStringList ResultSheetLines(const PassageData& data, const DischargeAnalysis& a,
                             const SaltSettings& salt, const SheetInputs& in);
// Beside the measurement file: "<name>_bilan.txt" (".txt" or ".csv" replaced).
QString ResultSheetName(const QString& measurementFile);

} // namespace quovalis
