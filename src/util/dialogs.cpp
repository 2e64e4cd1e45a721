#include "util/dialogs.h"

#include "util/platform.h"

namespace quovalis {

void ShowMessage(const QString& text) { CurrentPlatform().ShowMessage(text); }
bool AskYesNo(const QString& text) { return CurrentPlatform().AskYesNo(text); }

} // namespace quovalis
