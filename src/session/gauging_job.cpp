/*
 * Takes recorded files to filed result sheets: a file is read into a test, its passages are
 * selected and judged, and a judgement becomes a sheet with its picture and, when a table is
 * named, a season table line. RunGaugingJob drives this task by task and keeps a failure with the
 * gauging it concerns, so the others still go ahead. Table lines gather along the way and reach
 * the table in one update at the end.
 */
#include "session/gauging_job.h"

#include "gauging/two_probes.h"
#include "graph/passage_picture.h"
#include "output/folder_paths.h"
#include "output/season_table.h"
#include "output/gauging_record.h"
#include "util/errors.h"
#include "util/file_names.h"
#include "util/file_read.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quovalis {

GaugingSource ReadGaugingSource(const QString& path, const ChooseQuantity& choose,
                                const LoggerOptions& logger) {
    GaugingSource s;
    s.path = path;
    const FileBytes read = ReadRegularFile(path, MaxGaugingFileBytes);
    if (read.error) {
        s.error = *read.error;
        return s;
    }
    QString quantity;
    // Only a download needs a quantity chosen; other files are read with an empty one. No choice
    // marks the source abandoned, which is kept apart from an error.
    if (IsDownload(read.bytes)) {
        const std::optional<QuantityChoice> chosen = choose(DownloadQuantities(read.bytes));
        if (!chosen) {
            s.abandoned = true;
            return s;
        }
        if (!chosen->error.isEmpty()) {
            s.error = chosen->error;
            return s;
        }
        quantity = chosen->mode;
    }
    LoggerOptions named = logger;
    named.fileName = QFileInfo(path).fileName();
    s.test = ReadTestFile(read.bytes, quantity, named);
    s.error = s.test.error;
    return s;
}

std::vector<Selection> GaugingsOf(const Recording& r, const Picks& picks, int fileMark, int only) {
    // Slugs are searched for only when nothing fixes the place: a picked mark or baseline, or a
    // file mark of 0 or more, gives a single selection.
    const bool search = !picks.mark && !picks.baseline && fileMark < 0;
    std::vector<Selection> out;
    if (!search) {
        out.push_back(r.Select(picks, fileMark));
        return out;
    }
    const int count = static_cast<int>(r.Slugs().size());
    // With only = 2 the loop runs for slug 2 alone; with only = 0 and three slugs it runs for 1, 2
    // and 3. With no slug it still runs once, so the caller gets one selection rather than an
    // empty list.
    for (int k = only > 0 ? only : 1; k <= (only > 0 ? only : std::max(count, 1)); ++k) {
        Picks p = picks;
        p.slug = k;
        out.push_back(r.Select(p, fileMark));
    }
    return out;
}

QString SheetPathFor(const QString& source, const QString& folder, const Selection& s) {
    // Without a folder the name is built from the whole source path, otherwise from the file name
    // alone. Slug 2 of several turns x_bilan.txt into x_2_bilan.txt, which counts on the name
    // ending in _bilan.txt.
    QString name =
        ResultSheetName(folder.isEmpty() ? source : QFileInfo(ShownName(source)).fileName());
    // One sheet per slug, named apart.
    if (s.slugCount > 1)
        name.insert(name.size() - QStringLiteral("_bilan.txt").size(),
                    QStringLiteral("_%1").arg(s.slug));
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
}

// Meant to run before the target is opened for writing; an empty result lets the write go ahead.
// The absolute paths are compared as well as SameFile, since that comparison needs neither file to
// exist.
std::optional<SheetRefusal> SheetRefused(const QString& target, const QString& source,
                                         const QStringList& written) {
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(source).absoluteFilePath() ||
        SameFile(target, source))
        return SheetRefusal{QStringLiteral("le bilan n'\u00E9crit jamais sur le fichier lu")};
    // Sources of the same name from different folders can lead to one target; the later one is
    // refused so that it does not replace a sheet of this job.
    for (const QString& done : written)
        if (SameFile(target, done))
            return SheetRefusal{
                QStringLiteral("le bilan <") + target +
                    QStringLiteral(
                        "> vient d'\u00EAtre \u00E9crit pour un autre fichier du m\u00EAme nom"),
                true};
    // An existing file may be replaced only when its first 9 bytes are "appareil" and a tab; one
    // that cannot be opened is refused too.
    if (QFileInfo(target).exists()) {
        QFile existing(target);
        if (!existing.open(QIODevice::ReadOnly) || !existing.read(9).startsWith("appareil\t"))
            return SheetRefusal{
                QStringLiteral("<") + target +
                QStringLiteral("> existe et n'est pas un bilan : il n'est pas remplac\u00E9")};
    }
    return std::nullopt;
}

namespace {

// The sheet, then its picture on its own: a picture that cannot be written does not take the
// sheet with it.
std::optional<QString> fileWithPicture(const QString& target, const QStringList& lines,
                                       const std::function<void(const QString&)>& picture) {
    // A FileError from this write goes up to the caller and no picture is tried, while one from
    // the picture comes back as text.
    WriteMeasurementFile(target, lines);
    try {
        picture(PictureName(target));
    } catch (const FileError& e) {
        return e.message();
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> FileSheet(const QString& target, const GaugingResult& g,
                                 const SheetInputs& in) {
    return fileWithPicture(target, ResultSheetLines(g, in),
                           [&](const QString& png) { WriteSheetPicture(png, g, in.instrument); });
}

std::optional<QString> FileTwoProbeSheet(const QString& target, const GaugingResult& one,
                                         const QString& name1, const GaugingResult& two,
                                         const QString& name2, const SheetInputs& in) {
    return fileWithPicture(
        target, TwoProbeSheetLines(one, name1, two, name2, in),
        [&](const QString& png) { WriteTwoProbePicture(png, one, name1, two, name2, in.instrument); });
}

// Only the slug of probe 2 that PairedSlug matches to g is judged. On failure the result is empty
// and `why` holds the reason; `unpaired`, which may be null, tells a missing match from a passage
// that could not be selected.
std::optional<GaugingResult> JudgeProbe2(const Recording& one, const GaugingResult& g,
                                         const Recording& two, double areaFactor, QString& why,
                                         bool* unpaired) {
    const std::optional<int> paired = PairedSlug(one, g, two);
    if (unpaired) *unpaired = !paired;
    if (!paired) {
        why = QStringLiteral("la sonde 2 n'a pas de passage \u00E0 l'heure de celui de la sonde 1 (") +
              ReadingTimeText(one.Readings(), g.Mark()) +
              QStringLiteral(") : m\u00EAmes horloges ?");
        return std::nullopt;
    }
    // Empty picks and a file mark of -1 keep GaugingsOf in its search branch, the one where the
    // paired slug number is used.
    const std::vector<Selection> s = GaugingsOf(two, Picks{}, -1, *paired);
    if (s.empty() || !s.front().error.isEmpty()) {
        why = QStringLiteral("sonde 2 : ") +
              (s.empty() ? QStringLiteral("aucun passage") : s.front().error);
        return std::nullopt;
    }
    return two.Judge(s.front(), areaFactor);
}

// A task that comes already judged passes through without a new selection. Otherwise there is one
// entry per selection, failed ones included, so that the report can show their errors.
std::vector<JudgedGauging> JudgeTask(const GaugingTask& t) {
    std::vector<JudgedGauging> out;
    if (t.judged) {
        JudgedGauging j;
        j.selection = t.judged->selection;
        j.one = t.judged;
        j.two = t.judged2;
        // Filed as judged: a passage that could not be measured says why on its sheet.
        out.push_back(std::move(j));
        return out;
    }
    if (!t.one) return out;
    for (const Selection& s : GaugingsOf(*t.one, t.picks, t.fileMark, t.only)) {
        JudgedGauging j;
        j.selection = s;
        j.error = s.error;
        if (s.error.isEmpty()) {
            j.one = t.one->Judge(s, t.areaFactor);
            // A failure of probe 2 lands in j.error while j.one stays set; RunGaugingJob then
            // files nothing for this gauging, not even probe 1 alone.
            if (t.two) j.two = JudgeProbe2(*t.one, *j.one, *t.two, t.areaFactor, j.error,
                                            &j.probe2Unpaired);
        }
        out.push_back(std::move(j));
    }
    return out;
}

// A sheet left in place by replaceSheet's answer has no error text and so counts as done; a failed
// picture does not.
bool GaugingReport::AllDone() const {
    if (!tableError.isEmpty()) return false;
    for (const FiledGauging& g : gaugings)
        if (!g.error.isEmpty() || !g.pictureError.isEmpty()) return false;
    return true;
}

namespace {

QString sheetTarget(const GaugingRequest& r, const GaugingTask& t, const Selection& s) {
    if (r.sheetPlace == SheetPlace::Beside) return SheetPathFor(t.source, {}, s);
    // A folder gets a name per source and slug. Any other path is the sheet itself, so a second
    // gauging aimed at it meets the check on sheets already written.
    return QFileInfo(r.sheetPath).isDir() ? SheetPathFor(t.source, r.sheetPath, s) : r.sheetPath;
}

} // namespace

GaugingReport RunGaugingJob(const GaugingRequest& request) {
    GaugingReport report;
    QStringList written; // the sheets of this job
    QStringList tableLines;
    for (std::size_t k = 0; k < request.tasks.size(); ++k) {
        const GaugingTask& t = request.tasks[k];
        for (JudgedGauging& judged : JudgeTask(t)) {
            FiledGauging f;
            static_cast<JudgedGauging&>(f) = std::move(judged);
            f.task = static_cast<int>(k);
            // A lambda, so that each early return still leads to the push into the report below.
            const auto file = [&] {
                if (!f.error.isEmpty() || !f.one) return;
                const GaugingResult& g = *f.one;
                // Made before the sheet's place is looked at, so the report holds the lines even
                // when no sheet is written.
                f.sheetLines = f.two ? TwoProbeSheetLines(g, t.name1, *f.two, t.name2, t.sheet)
                                     : ResultSheetLines(g, t.sheet);
                const auto addTableLine = [&] {
                    if (request.table.isEmpty()) return;
                    SheetInputs in = t.sheet;
                    if (request.tableSign) in.sign = *request.tableSign;
                    // The slug number is passed on only when the recording holds several;
                    // otherwise it is 0.
                    const int slug = f.selection.slugCount > 1 ? f.selection.slug : 0;
                    f.tableLine = f.two ? TwoProbeSeasonLineOf(g, *f.two, in, t.source,
                                                               request.table, slug)
                                        : SeasonLineOf(g, in, t.source, request.table, slug);
                    tableLines << f.tableLine;
                };
                if (request.sheetPlace == SheetPlace::None) {
                    if (request.tableWithoutSheet) addTableLine();
                    return;
                }
                const QString target = sheetTarget(request, t, f.selection);
                // Both probes' source files are protected, and the first refusal stands because a
                // filled f.error stops further checks.
                for (const QString& source : {t.source, t.source2})
                    if (!source.isEmpty() && f.error.isEmpty())
                        if (const auto refused = SheetRefused(target, source, written))
                            f.error = refused->why;
                if (!f.error.isEmpty()) return;
                // Asked only once the refusals are past and the target exists. A no keeps the old
                // sheet and adds no table line; without a callback the sheet is replaced unasked.
                if (request.replaceSheet && QFileInfo::exists(target) &&
                    !request.replaceSheet(target)) {
                    f.kept = true;
                    return;
                }
                try {
                    const std::optional<QString> picture =
                        f.two ? FileTwoProbeSheet(target, g, t.name1, *f.two, t.name2, t.sheet)
                              : FileSheet(target, g, t.sheet);
                    // Noted apart from f.error: the sheet is written all the same and its table
                    // line still follows.
                    if (picture) f.pictureError = *picture;
                } catch (const FileError& e) {
                    f.error = e.message();
                    return;
                }
                f.sheet = target;
                // Added only after a successful write, so a sheet that failed is not taken for one
                // of this job's.
                written << target;
                addTableLine();
            };
            file();
            report.gaugings.push_back(std::move(f));
        }
    }
    // With no line gathered the table is left untouched, and a failure here leaves the sheets
    // already written in place.
    if (!request.table.isEmpty() && !tableLines.isEmpty()) {
        try {
            UpdateSeasonTable(request.table, tableLines, request.tableReplaces);
            report.tableWritten = true;
        } catch (const FileError& e) {
            report.tableError = e.message();
        }
    }
    return report;
}

} // namespace quovalis
