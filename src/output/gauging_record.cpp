#include "output/gauging_record.h"

#include "graph/passage_picture.h"
#include "output/season_table.h"
#include "output/test_file_reader.h"
#include "util/errors.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

namespace quovalis {

QString PictureName(const QString& sheetPath) {
    QString name = sheetPath;
    if (name.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive)) name.chop(4);
    return name + QStringLiteral(".png");
}

void WriteSheetPicture(const QString& path, const PassageData& data, const DischargeAnalysis& a,
                       const SaltSettings& salt, const SheetInputs& in) {
    const QImage image = PassagePicture(
        data, a, salt, PictureTitle(data, a, salt, in.instrument, in.unit, in.timesOnly), in.unit);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw FileError(QStringLiteral("Impossible d'\u00E9crire <") + path +
                        QStringLiteral("> : image non encod\u00E9e"));
    WriteFileAtomically(path, png);
}

QString SeasonLineOf(const PassageData& data, const DischargeAnalysis& a, const SaltSettings& salt,
                     const SheetInputs& in, const QString& measurementFile,
                     const QString& tablePath) {
    const auto [prefix, unit] = SplitPrefix(in.unit);
    // Beside the table or below it, by its path from there; elsewhere by its whole path.
    const QString whole = QFileInfo(measurementFile).absoluteFilePath();
    const QString relative = QFileInfo(tablePath).absoluteDir().relativeFilePath(whole);
    const QString file = relative.startsWith(QStringLiteral("../")) ? whole : relative;
    return SeasonTableLine(data, a, salt, ToMicroSiemensPerCm(prefix, unit), file, in.timesOnly,
                           in.sign);
}

} // namespace quovalis
