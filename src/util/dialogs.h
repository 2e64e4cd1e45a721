#pragma once

#include <QString>

// Questions and messages go to the platform in force (util/platform.h): message boxes in the
// program, a fake that answers in tests.
namespace quovalis {

void ShowMessage(const QString& text);
// Yes/No question; true only for Yes.
bool AskYesNo(const QString& text);

} // namespace quovalis
