#pragma once

#include <QPlainTextEdit>
#include <QStringList>

namespace quovalis {

// A status memo that takes lines faster than a text box lays them out: lines wait while the
// memo is hidden (the main window's never shows) or held (the lines of one pass of a fast
// meter), and go in as one edit. Used through this type, it reads and writes as the text box.
class StatusMemo : public QPlainTextEdit {
  public:
    explicit StatusMemo(QWidget* parent);
    void appendPlainText(const QString& text);
    void clear();
    void setPlainText(const QString& text);
    QString toPlainText() const;
    void Hold() { held_ = true; }
    void Release();

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void flush() const;
    mutable QStringList waiting_;
    bool held_ = false;
};

} // namespace quovalis
