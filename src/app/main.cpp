#include "ui/mainwindow.h"
#include "util/numparse.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    quovalis::SetPcDecimalSign(quovalis::SystemDecimalSign());
    quovalis::MainWindow w;
    w.show();
    return app.exec();
}
