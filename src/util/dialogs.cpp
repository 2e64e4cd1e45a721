#include "util/dialogs.h"

#include <cstdio>

namespace quovalis {
namespace {

MessageHook& messageHook() {
    static MessageHook h;
    return h;
}
QuestionHook& questionHook() {
    static QuestionHook h;
    return h;
}

} // namespace

void SetMessageHook(MessageHook hook) { messageHook() = std::move(hook); }
void SetQuestionHook(QuestionHook hook) { questionHook() = std::move(hook); }

void ShowMessage(const QString& text) {
    if (messageHook()) {
        messageHook()(text);
        return;
    }
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

bool AskYesNo(const QString& text) {
    if (questionHook()) return questionHook()(text);
    std::fprintf(stderr, "%s [non]\n", text.toLocal8Bit().constData());
    return false;
}

} // namespace quovalis
