/*
 * Queues status lines and passes them to the text box in one edit when the memo is visible and not
 * held. Reading the text or showing the memo empties the queue even during a hold, while clearing
 * or replacing the text discards it.
 */
#include "ui/status_memo.h"

namespace quovalis {

StatusMemo::StatusMemo(QWidget* parent) : QPlainTextEdit(parent) {}

void StatusMemo::appendPlainText(const QString& text) {
    waiting_ << text;
    // Lines that would fall out of the memo at once need not wait.
    if (const int most = maximumBlockCount(); most > 0 && waiting_.size() > most)
        waiting_.removeFirst();
    if (!held_ && isVisible()) flush();
}

void StatusMemo::clear() {
    waiting_.clear();
    QPlainTextEdit::clear();
}

void StatusMemo::setPlainText(const QString& text) {
    waiting_.clear();
    QPlainTextEdit::setPlainText(text);
}

QString StatusMemo::toPlainText() const {
    flush();
    return QPlainTextEdit::toPlainText();
}

void StatusMemo::Release() {
    held_ = false;
    if (isVisible()) flush();
}

void StatusMemo::showEvent(QShowEvent* e) {
    flush();
    QPlainTextEdit::showEvent(e);
}

void StatusMemo::flush() const {
    if (waiting_.isEmpty()) return;
    const QString text = waiting_.join(QLatin1Char('\n'));
    waiting_.clear();
    // The base class is named because the memo's own appendPlainText would queue the text again.
    const_cast<StatusMemo*>(this)->QPlainTextEdit::appendPlainText(text);
}

} // namespace quovalis
