#pragma once

#include "util/platform.h"

namespace quovalis {

// The platform of the running program: message boxes, the real cursor, the colour dialog.
class DesktopPlatform : public Platform {
  public:
    void ShowMessage(const QString& text) override;
    bool AskYesNo(const QString& text) override;
    QPoint CursorPosition() override;
    void MoveCursor(QPoint p) override;
    std::optional<Colour> ChooseColour(Colour initial) override;
    QString ChooseFile(const QString& folder, const QString& filter) override;
    std::optional<int> ChooseItem(const QString& question, const QStringList& items) override;
};

} // namespace quovalis
