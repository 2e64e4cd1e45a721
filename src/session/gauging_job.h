#pragma once

// A gauging's file work, the same for the command line, "relire…" and the live test: a file
// read with the guards every reader needs, its gaugings judged, and the sheet, its picture and
// the season table's line filed without ever replacing what is no sheet of this call.
#include "gauging/gauging.h"
#include "io/test_file_reader.h"
#include "output/result_sheet.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace quovalis {

constexpr qint64 MaxGaugingFileBytes = 256LL * 1024 * 1024;

// A recording read for a gauging.
struct GaugingSource {
    QString path;
    LoadedTest test;
    QString error;          // nothing could be read: why
    bool abandoned = false; // no quantity was chosen
};
// Which quantity of a download holding several is read: its mode, an error (a quantity it does
// not hold), or nothing to abandon.
struct QuantityChoice {
    QString mode;
    QString error;
};
using ChooseQuantity =
    std::function<std::optional<QuantityChoice>(const std::vector<DownloadQuantity>&)>;
// Only a regular file, at most MaxGaugingFileBytes.
GaugingSource ReadGaugingSource(const QString& path, const ChooseQuantity& choose,
                                const LoggerOptions& logger);

// The gaugings a recording holds for the picks: those picked, the file's own mark, else every
// slug found (or only slug `only`, from 1). Each selection may carry its error.
std::vector<Selection> GaugingsOf(const Recording& r, const Picks& picks, int fileMark,
                                  int only = 0);

// "<name>_bilan.txt" beside `source` or in `folder`; "<name>_<k>_bilan.txt" for slug k of a
// file holding several.
QString SheetPathFor(const QString& source, const QString& folder, const Selection& s);

// Why a sheet may not be written at `target`: it is the file read (by identity, whatever link
// or spelling names it), a sheet this call has written for another file, or a file that is no
// sheet.
struct SheetRefusal {
    QString why;
    bool writtenThisCall = false;
};
std::optional<SheetRefusal> SheetRefused(const QString& target, const QString& source,
                                         const QStringList& written);

// The sheet and its picture beside it, each written atomically. A sheet that cannot be
// written raises FileError; a picture that cannot is said in the returned text.
std::optional<QString> FileSheet(const QString& target, const GaugingResult& g,
                                 const SheetInputs& in);
// Two probes of one slug: their sheet and both pictures.
std::optional<QString> FileTwoProbeSheet(const QString& target, const GaugingResult& one,
                                         const QString& name1, const GaugingResult& two,
                                         const QString& name2, const SheetInputs& in);

} // namespace quovalis
