#pragma once

#include "qt_printers.h"
#include "util/dialogs.h"

#include <QString>
#include <QStringList>

#include <deque>

// Records messages and answers questions from a queue (No when the queue is empty).
class DialogRecorder {
  public:
    DialogRecorder() {
        quovalis::SetMessageHook([this](const QString& t) { messages << t; });
        quovalis::SetQuestionHook([this](const QString& t) {
            questions << t;
            if (answers.empty()) return false;
            const bool a = answers.front();
            answers.pop_front();
            return a;
        });
    }
    ~DialogRecorder() {
        quovalis::SetMessageHook({});
        quovalis::SetQuestionHook({});
    }
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;

    QStringList messages;
    QStringList questions;
    std::deque<bool> answers;
};
