#pragma once

#include <QString>

#include <functional>

// Questions and messages go through hooks: the windows install real message boxes, tests
// answer them. Without a hook a message goes to stderr and a question is answered No.
namespace quovalis {

using MessageHook = std::function<void(const QString&)>;
using QuestionHook = std::function<bool(const QString&)>;

void SetMessageHook(MessageHook hook);
void SetQuestionHook(QuestionHook hook);

void ShowMessage(const QString& text);
// Yes/No question; true only for Yes.
bool AskYesNo(const QString& text);

} // namespace quovalis
