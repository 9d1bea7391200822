#pragma once

#include <QStringList>
#include <QTextEdit>

namespace pontelo {

// The log pane's widget: centred lines that are only ever appended; the user can neither type in
// it nor select from it.
class LogMemo final : public QTextEdit {
public:
  LogMemo(const QString &name, QWidget *parent);

  void appendLine(const QString &line);
  QStringList lines() const;

private:
  bool empty_ = true;
};

} // namespace pontelo
