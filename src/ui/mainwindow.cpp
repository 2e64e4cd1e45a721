/*
 * Gives the window its title and its starting size, 1696 by 724.
 */
#include "ui/mainwindow.h"

namespace quovalis {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Quovalis  3.9"));
    resize(1696, 724);
}

} // namespace quovalis
