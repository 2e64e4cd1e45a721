#pragma once

// The result sheet of a salt-dilution gauging: one "name<TAB>value" per line, drawn from the
// judged gauging; nothing computed again.
#include "gauging/gauging.h"
#include "output/measurement_file.h"

#include <QString>
#include <QStringList>

namespace quovalis {

struct SheetInputs {
    QString instrument;
    QString factorText; // the area's factor as typed
    FileDecimalSign sign = FileDecimalSign::Comma;
    // A test read again: the lines saying how its passage was chosen (which slug, the
    // baseline's readings, how the mark and the end were chosen). None for a live test.
    bool choices = false;
};

QStringList ResultSheetLines(const GaugingResult& g, const SheetInputs& in);
// Two probes of one slug: each probe's lines as one probe's sheet gives them, each under the
// name of its file, then the mean, the difference and the verdict on the mixing.
QStringList TwoProbeSheetLines(const GaugingResult& one, const QString& name1,
                               const GaugingResult& two, const QString& name2,
                               const SheetInputs& in);
// Beside the measurement file: "<name>_bilan.txt" (".txt" or ".csv" replaced).
QString ResultSheetName(const QString& measurementFile);
// A time of the recording as the sheet writes it: with its date when it has one.
QString SheetTime(const GaugingResult& g, DateTime at);

} // namespace quovalis
