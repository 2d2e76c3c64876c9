#pragma once
// One exception type for every failure of the platform layer. Commands that the
// operator started catch it and show its text in a box.
#include <QString>
#include <stdexcept>

namespace platform {

class Error : public std::runtime_error {
public:
  explicit Error(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& message() const { return message_; }

private:
  QString message_;
};

} // namespace platform
