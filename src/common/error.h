#pragma once

#include <QString>
#include <stdexcept>

namespace pontelo {

// Every failure inside a job travels as this exception; the job's edge catches it once and reports
// message(), which is the text the user sees in the log pane.
class Error : public std::runtime_error {
public:
  explicit Error(const QString &message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString &message() const { return message_; }

private:
  QString message_;
};

// The message of the exception being handled, whatever its type; only for use inside a catch block
// at the edge of a job or an event handler.
QString caughtMessage();

} // namespace pontelo
