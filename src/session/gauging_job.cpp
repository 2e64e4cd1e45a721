#include "session/gauging_job.h"

#include "output/folder_paths.h"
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
    const bool search = !picks.mark && !picks.baseline && fileMark < 0;
    std::vector<Selection> out;
    if (!search) {
        out.push_back(r.Select(picks, fileMark));
        return out;
    }
    const int count = static_cast<int>(r.Slugs().size());
    for (int k = only > 0 ? only : 1; k <= (only > 0 ? only : std::max(count, 1)); ++k) {
        Picks p = picks;
        p.slug = k;
        out.push_back(r.Select(p, fileMark));
    }
    return out;
}

QString SheetPathFor(const QString& source, const QString& folder, const Selection& s) {
    QString name =
        ResultSheetName(folder.isEmpty() ? source : QFileInfo(ShownName(source)).fileName());
    // One sheet per slug, named apart.
    if (s.slugCount > 1)
        name.insert(name.size() - QStringLiteral("_bilan.txt").size(),
                    QStringLiteral("_%1").arg(s.slug));
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
}

std::optional<SheetRefusal> SheetRefused(const QString& target, const QString& source,
                                         const QStringList& written) {
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(source).absoluteFilePath() ||
        SameFile(target, source))
        return SheetRefusal{QStringLiteral("le bilan n'\u00E9crit jamais sur le fichier lu")};
    for (const QString& done : written)
        if (SameFile(target, done))
            return SheetRefusal{
                QStringLiteral("le bilan <") + target +
                    QStringLiteral(
                        "> vient d'\u00EAtre \u00E9crit pour un autre fichier du m\u00EAme nom"),
                true};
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
                           [&](const QString& png) { WriteSheetPicture(png, g, in); });
}

std::optional<QString> FileTwoProbeSheet(const QString& target, const GaugingResult& one,
                                         const QString& name1, const GaugingResult& two,
                                         const QString& name2, const SheetInputs& in) {
    return fileWithPicture(
        target, TwoProbeSheetLines(one, name1, two, name2, in),
        [&](const QString& png) { WriteTwoProbePicture(png, one, name1, two, name2, in); });
}

} // namespace quovalis
