#pragma once

#include "util/platform.h"

class QCoreApplication;
class QMessageBox;
class QWidget;

namespace quovalis {

// The platform of the running program: message boxes, the real cursor, the colour dialog.
class DesktopPlatform : public Platform {
  public:
    void ShowMessage(const QString& text) override;
    bool AskYesNo(const QString& text) override;
    QPoint CursorPosition() override;
    void MoveCursor(QPoint p) override;
    std::optional<Colour> ChooseColour(Colour initial) override;
    QString ChooseFile(const QString& folder, const QString& filter, const QString& hiddenSuffix) override;
    std::optional<int> ChooseItem(const QString& question, const QStringList& items) override;
};

// The program speaks French: the toolkit's own texts (standard buttons, file dialogs) follow,
// from the toolkit's translations installed on the machine. False when none were found.
bool LoadToolkitTranslations(QCoreApplication& app);

// The Yes/No question as the program asks it.
QMessageBox* MakeQuestionBox(QWidget* parent, const QString& text);

} // namespace quovalis
