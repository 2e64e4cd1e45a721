/*
 * Answers the program's questions with modal Qt dialogs and the real mouse cursor. Each dialog
 * runs its own event loop, so the caller waits until the user has closed it. A cancelled choice
 * comes back as an empty optional or an empty string, which callers must tell apart from a real
 * answer.
 */
#include "ui/desktop_platform.h"

#include "ui/controls.h"
#include "ui/file_dialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QFileDialog>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>

#include <memory>
#include <QTranslator>

namespace quovalis {

void DesktopPlatform::ShowMessage(const QString& text) {
    QMessageBox::information(QApplication::activeWindow(), QStringLiteral("Quovalis"), text);
}

// With a null parent the caller alone must delete the box.
QMessageBox* MakeQuestionBox(QWidget* parent, const QString& text) {
    auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("Quovalis"), text,
                                QMessageBox::Yes | QMessageBox::No, parent);
    return box;
}

// Closing the box by Escape or its cross counts as No.
bool DesktopPlatform::AskYesNo(const QString& text) {
    QMessageBox* box = MakeQuestionBox(QApplication::activeWindow(), text);
    const int answer = box->exec();
    delete box;
    return answer == QMessageBox::Yes;
}

// The folder beside the executable is tried before the toolkit's own. The application is the
// translator's parent because installTranslator() does not take ownership, and the translator must
// live as long as the texts are shown.
bool LoadToolkitTranslations(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    const QStringList folders{QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    for (const QString& folder : folders)
        if (translator->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"), QStringLiteral("_"), folder))
            return QCoreApplication::installTranslator(translator);
    delete translator;
    return false;
}

QPoint DesktopPlatform::CursorPosition() { return QCursor::pos(); }
void DesktopPlatform::MoveCursor(QPoint p) { QCursor::setPos(p); }

std::optional<Colour> DesktopPlatform::ChooseColour(Colour initial) {
    const QColor chosen = QColorDialog::getColor(ui::ToQColor(initial));
    // An invalid colour is how getColor() reports a cancel.
    if (!chosen.isValid()) return std::nullopt;
    return ui::FromQColor(chosen);
}

QString DesktopPlatform::ChooseFile(const QString& folder, const QString& filter, const QString& hiddenSuffix) {
    std::unique_ptr<QFileDialog> dialog(ui::MakeOpenFileDialog(QApplication::activeWindow(), folder, filter, hiddenSuffix));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
    return dialog->selectedFiles().constFirst();
}

std::optional<int> DesktopPlatform::ChooseItem(const QString& question, const QStringList& items) {
    bool ok = false;
    const QString chosen =
        QInputDialog::getItem(QApplication::activeWindow(), QStringLiteral("Quovalis"), question, items, 0, false, &ok);
    if (!ok) return std::nullopt;
    // The dialog gives back the text, not the row, so equal items share the first index: picking
    // the last of a, b, b returns 1.
    return static_cast<int>(items.indexOf(chosen));
}

} // namespace quovalis
