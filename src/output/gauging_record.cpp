#include "output/gauging_record.h"

#include "gauging/texts.h"
#include "graph/passage_picture.h"
#include "output/season_table.h"
#include "util/errors.h"
#include "util/numparse.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

namespace quovalis {

QString PictureName(const QString& sheetPath) {
    QString name = sheetPath;
    if (name.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive)) name.chop(4);
    return name + QStringLiteral(".png");
}

namespace {

void writePng(const QString& path, const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw FileError(QStringLiteral("Impossible d'\u00E9crire <") + path +
                        QStringLiteral("> : image non encod\u00E9e"));
    WriteFileAtomically(path, png);
}

} // namespace

void WriteSheetPicture(const QString& path, const GaugingResult& g, const SheetInputs& in) {
    writePng(path, PassagePicture(g, PictureTitle(g, in.instrument)));
}

void WriteTwoProbePicture(const QString& path, const GaugingResult& one, const QString& name1,
                          const GaugingResult& two, const QString& name2, const SheetInputs& in) {
    QStringList title1 = PictureTitle(one, in.instrument),
                title2 = PictureTitle(two, in.instrument);
    const auto named = [](QString& head, const QString& probe) {
        head = head.isEmpty() ? probe : probe + QStringLiteral("  \u2013  ") + head;
    };
    named(title1[0], QStringLiteral("sonde 1 (") + name1 + QLatin1Char(')'));
    named(title2[0], QStringLiteral("sonde 2 (") + name2 + QLatin1Char(')'));
    writePng(path, TwoProbePicture(one, title1, two, title2,
                                   MixingText(CompareProbes(one, two), PcDecimalSign())));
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
