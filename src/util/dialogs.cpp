/*
 * Hands each message and question unchanged to the platform that CurrentPlatform returns at the
 * time of the call, and returns its answer as it is.
 */
#include "util/dialogs.h"

#include "util/platform.h"

namespace quovalis {

void ShowMessage(const QString& text) { CurrentPlatform().ShowMessage(text); }
bool AskYesNo(const QString& text) { return CurrentPlatform().AskYesNo(text); }
QString ChooseFile(const QString& folder, const QString& filter, const QString& hiddenSuffix) {
    return CurrentPlatform().ChooseFile(folder, filter, hiddenSuffix);
}
std::optional<int> ChooseItem(const QString& question, const QStringList& items) {
    return CurrentPlatform().ChooseItem(question, items);
}

} // namespace quovalis
