#pragma once

#include <QString>

#include <stdexcept>

namespace quovalis {

// An error whose message is for the operator: it ends the handler it arose in and its text
// is shown as it stands.
class UserError : public std::runtime_error {
  public:
    explicit UserError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

  private:
    QString message_;
};

// A folder that cannot be created or a file that cannot be written.
class FileError : public UserError {
  public:
    using UserError::UserError;
};

} // namespace quovalis
