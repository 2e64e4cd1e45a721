#pragma once

// One gauging job for the command line, "relire…" and the live test: a file read with the
// guards every reader needs; a request (what is judged, where the sheet, its picture and the
// season table's line go) in, a report (what was judged, written, refused and why) out. Every
// caller gets the same guards: a sheet never replaces the file read, another file's sheet of
// this call or a file that is no sheet.
#include "gauging/gauging.h"
#include "io/test_file_reader.h"
#include "output/result_sheet.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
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

// Probe 2's passage nearest in time to probe 1's gauging, judged; else nothing with why (and
// whether no passage of probe 2 rose at that time).
std::optional<GaugingResult> JudgeProbe2(const Recording& one, const GaugingResult& g,
                                         const Recording& two, double areaFactor, QString& why,
                                         bool* unpaired = nullptr);

// One recording's gaugings, or two probes' of one slug.
struct GaugingTask {
    QString source;  // the file read (probe 1's): the sheet's name and the table's file
    QString source2; // probe 2's, when it is a file of its own
    std::shared_ptr<const Recording> one, two;
    QString name1, name2; // the probes as a two-probe sheet names them
    Picks picks;
    int fileMark = -1; // the mark the file holds
    int only = 0;      // a search for slugs: only this one (from 1)
    double areaFactor = 1.02;
    // The live test: judged as it ran, on its own selection.
    std::optional<GaugingResult> judged, judged2;
    SheetInputs sheet;
};

struct JudgedGauging {
    int task = 0;
    Selection selection;
    std::optional<GaugingResult> one, two;
    QString error; // not judged, or not filed: why
    bool probe2Unpaired = false; // probe 2 has no passage at the time of probe 1's
};
// The gaugings a task holds, each judged (probe 2 paired with it).
std::vector<JudgedGauging> JudgeTask(const GaugingTask& t);

enum class SheetPlace { None, Beside, Given };

struct GaugingRequest {
    std::vector<GaugingTask> tasks;
    SheetPlace sheetPlace = SheetPlace::None;
    QString sheetPath; // Given: a file, or a folder (one sheet per file and slug)
    // An existing sheet: replace it? Without an answer, it is replaced.
    std::function<bool(const QString&)> replaceSheet;
    QString table; // the season's table, none when empty
    std::optional<FileDecimalSign> tableSign; // else each sheet's
    bool tableWithoutSheet = false;           // a line for a gauging judged with no sheet asked
    QString tableReplaces;                    // the file whose line the new one takes
};

struct FiledGauging : JudgedGauging {
    QStringList sheetLines; // the sheet's text, written or not
    QString sheet;          // written there
    QString pictureError;   // the sheet stands, its picture could not be written
    QString tableLine;
    bool kept = false; // an existing sheet the user chose to keep
};

struct GaugingReport {
    std::vector<FiledGauging> gaugings; // in the tasks' order
    QString tableError;
    bool tableWritten = false;
    // Every gauging judged and filed as asked, pictures and table included.
    bool AllDone() const;
};

GaugingReport RunGaugingJob(const GaugingRequest& request);

} // namespace quovalis
