#include "ui/desktop_platform.h"

#include "ui/controls.h"

#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace quovalis {

void DesktopPlatform::ShowMessage(const QString& text) {
    QMessageBox::information(QApplication::activeWindow(), QStringLiteral("Quovalis"), text);
}

bool DesktopPlatform::AskYesNo(const QString& text) {
    return QMessageBox::question(QApplication::activeWindow(), QStringLiteral("Quovalis"), text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QPoint DesktopPlatform::CursorPosition() { return QCursor::pos(); }
void DesktopPlatform::MoveCursor(QPoint p) { QCursor::setPos(p); }

std::optional<Colour> DesktopPlatform::ChooseColour(Colour initial) {
    const QColor chosen = QColorDialog::getColor(ui::ToQColor(initial));
    if (!chosen.isValid()) return std::nullopt;
    return ui::FromQColor(chosen);
}

QString DesktopPlatform::ChooseFile(const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), QStringLiteral("Quovalis"), folder, filter);
}

std::optional<int> DesktopPlatform::ChooseItem(const QString& question, const QStringList& items) {
    bool ok = false;
    const QString chosen =
        QInputDialog::getItem(QApplication::activeWindow(), QStringLiteral("Quovalis"), question, items, 0, false, &ok);
    if (!ok) return std::nullopt;
    return static_cast<int>(items.indexOf(chosen));
}

} // namespace quovalis
