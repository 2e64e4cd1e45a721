/*
 * Declares a QMainWindow that adds nothing but its own constructor.
 */
#pragma once

#include <QMainWindow>

namespace quovalis {

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit MainWindow(QWidget* parent = nullptr);
};

} // namespace quovalis
