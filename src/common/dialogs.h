#pragma once

#include <QString>

namespace pontelo {

// Modal questions and messages. The window shows message boxes; headless runs write log lines.
class Dialogs {
public:
  virtual ~Dialogs() = default;
  virtual void showMessage(const QString &text) = 0;
  virtual bool askYesNo(const QString &title, const QString &question) = 0;
};

} // namespace pontelo
