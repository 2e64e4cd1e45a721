#include "ui/desktop_platform.h"

#include "ui/controls.h"

#include <QApplication>
#include <QColorDialog>
#include <QCursor>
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

} // namespace quovalis
