// Draws both windows offscreen into PNG files, for the help guide and for reviewing layout:
//   quovalis_shots OUTPUT_FOLDER
#include "app/program.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "util/dialogs.h"
#include "util/numparse.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quovalis_shots OUTPUT_FOLDER\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    quovalis::SetPcDecimalSign(quovalis::SystemDecimalSign());
    quovalis::SetMessageHook([](const QString&) {});
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    quovalis::Program program;
    program.Form1().show();
    program.Form2().show();
    app.processEvents();
    const bool ok = program.Form1().grab().save(out.filePath(QStringLiteral("form1.png"))) &&
                    program.Form2().grab().save(out.filePath(QStringLiteral("form2.png")));
    return ok ? 0 : 1;
}
