// Builds the operator's guide: make_help_pdf GUIDE.html IMAGE_FOLDER OUTPUT.pdf
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>

#include <cstdio>

// The result is 2 for a wrong number of arguments and 1 for a guide or screenshot that cannot be
// read. The PDF writer is made only after those inputs are loaded, so such a failure leaves an
// earlier OUTPUT.pdf as it was.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_help_pdf GUIDE.html IMAGE_FOLDER OUTPUT.pdf\n");
        return 2;
    }
    // Laying out text needs Qt's fonts but no display; a platform already chosen in the
    // environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "make_help_pdf: cannot read %s\n", argv[1]);
        return 1;
    }
    QTextDocument doc;
    const QString images = QString::fromLocal8Bit(argv[2]);
    // The images are registered under their bare names, so the guide's HTML must refer to them as
    // "form1.png" and "form2.png", wherever IMAGE_FOLDER is.
    for (const char* name : {"form1.png", "form2.png"}) {
        const QImage shot(images + QLatin1Char('/') + QString::fromLatin1(name));
        if (shot.isNull()) {
            std::fprintf(stderr, "make_help_pdf: missing screenshot %s\n", name);
            return 1;
        }
        doc.addResource(QTextDocument::ImageResource, QUrl(QString::fromLatin1(name)), shot);
    }
    doc.setHtml(QString::fromUtf8(source.readAll()));

    QPdfWriter pdf(QString::fromLocal8Bit(argv[3]));
    pdf.setTitle(QStringLiteral("Quovalis \u2014 guide de terrain"));
    pdf.setCreator(QStringLiteral("Quovalis"));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    pdf.setResolution(96); // the document lays out in screen pixels, as the images are
    // Comes after the margins and the resolution, because width() and height() give the printable
    // area in pixels: A4 less 15 mm on each side at 96 dpi is about 680 by 1009.
    doc.setPageSize(QSizeF(pdf.width(), pdf.height()));
    doc.print(&pdf);
    return 0;
}
