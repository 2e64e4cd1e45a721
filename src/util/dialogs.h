#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Questions and messages go to the platform in force (util/platform.h): message boxes in the
// program, a fake that answers in tests.
namespace quovalis {

void ShowMessage(const QString& text);
// Yes/No question; true only for Yes.
bool AskYesNo(const QString& text);
// A file to open, starting in `folder`; empty when cancelled.
QString ChooseFile(const QString& folder, const QString& filter, const QString& hiddenSuffix = {});
std::optional<int> ChooseItem(const QString& question, const QStringList& items);

} // namespace quovalis
