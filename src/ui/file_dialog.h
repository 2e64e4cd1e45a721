#pragma once

#include <QSortFilterProxyModel>
#include <QString>

class QFileDialog;
class QWidget;

namespace quovalis::ui {

// Hides the files whose name ends with a suffix (the result sheets beside the measurement
// files), folders aside.
class HideSuffixProxy : public QSortFilterProxyModel {
  public:
    explicit HideSuffixProxy(QString suffix, QObject* parent = nullptr);

  protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

  private:
    QString suffix_;
};

// A file dialog wide enough for the long stamped names, in detail view, without the files that
// end with `hiddenSuffix` (none when empty).
QFileDialog* MakeOpenFileDialog(QWidget* parent, const QString& folder, const QString& filter,
                                const QString& hiddenSuffix);

} // namespace quovalis::ui
