#include "app/program.h"
#include "ui/form1.h"
#include "util/dialogs.h"
#include "util/numparse.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Quovalis"));
    quovalis::SetPcDecimalSign(quovalis::SystemDecimalSign());
    quovalis::SetMessageHook([](const QString& text) {
        QMessageBox::information(QApplication::activeWindow(), QStringLiteral("Quovalis"), text);
    });
    quovalis::SetQuestionHook([](const QString& text) {
        return QMessageBox::question(QApplication::activeWindow(), QStringLiteral("Quovalis"), text,
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    });
    quovalis::Program program;
    program.Form1().show();
    const int code = app.exec();
    program.Shutdown();
    return code;
}
