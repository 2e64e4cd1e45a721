/*
 * Builds an open-file dialog that can leave out files by the end of their name. The hiding is done
 * by a proxy model placed between the dialog and its file system model.
 */
#include "ui/file_dialog.h"

#include <QFileDialog>
#include <QFileSystemModel>

namespace quovalis::ui {

HideSuffixProxy::HideSuffixProxy(QString suffix, QObject* parent)
    : QSortFilterProxyModel(parent), suffix_(std::move(suffix)) {}

// Folders pass before the suffix is looked at, so one that ends like a hidden file can still be
// entered. Case is ignored: the suffix _r.csv also hides A_R.CSV.
bool HideSuffixProxy::filterAcceptsRow(int row, const QModelIndex& parent) const {
    const QModelIndex index = sourceModel()->index(row, 0, parent);
    if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        files && files->isDir(index))
        return true;
    return suffix_.isEmpty() ||
           !index.data(Qt::DisplayRole).toString().endsWith(suffix_, Qt::CaseInsensitive);
}

QFileDialog* MakeOpenFileDialog(QWidget* parent, const QString& folder, const QString& filter,
                                const QString& hiddenSuffix) {
    auto* dialog = new QFileDialog(parent, QStringLiteral("Quovalis"), folder, filter);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // The desktop's own dialog cannot hide files by name.
    if (!hiddenSuffix.isEmpty()) {
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        // The dialog is the proxy's parent and deletes it.
        dialog->setProxyModel(new HideSuffixProxy(hiddenSuffix, dialog));
    }
    dialog->setViewMode(QFileDialog::Detail);
    dialog->resize(960, 560);
    return dialog;
}

} // namespace quovalis::ui
