#include "output/gauging_record.h"

#include "gauging/texts.h"
#include "output/season_table.h"
#include "util/errors.h"
#include "util/numparse.h"

#include <QDir>
#include <QFileInfo>

namespace quovalis {

QString PictureName(const QString& sheetPath) {
    QString name = sheetPath;
    if (name.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive)) name.chop(4);
    return name + QStringLiteral(".png");
}

namespace {

QString seasonFileName(const QString& measurementFile, const QString& tablePath, int slug) {
    // Beside the table or below it, by its path from there; elsewhere by its whole path.
    const QString whole = QFileInfo(measurementFile).absoluteFilePath();
    const QString relative = QFileInfo(tablePath).absoluteDir().relativeFilePath(whole);
    QString file = relative.startsWith(QStringLiteral("../")) ? whole : relative;
    // A file of several slugs: each its line, named with its number.
    if (slug > 0) file += QStringLiteral(" #%1").arg(slug);
    return file;
}

} // namespace

QString SeasonLineOf(const GaugingResult& g, const SheetInputs& in, const QString& measurementFile,
                     const QString& tablePath, int slug) {
    return SeasonTableLine(g, seasonFileName(measurementFile, tablePath, slug), in.sign);
}

QString TwoProbeSeasonLineOf(const GaugingResult& one, const GaugingResult& two,
                             const SheetInputs& in, const QString& measurementFile,
                             const QString& tablePath, int slug) {
    return TwoProbeTableLine(one, two, seasonFileName(measurementFile, tablePath, slug), in.sign);
}

} // namespace quovalis
