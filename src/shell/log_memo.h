#pragma once

#include <QStringList>
#include <QTextEdit>

namespace pontelo {

// The log pane's widget: centred lines that are only ever appended; the user can neither type in
// it nor select from it. It shows the newest lines only: a program left running for months would
// otherwise hold every line it ever wrote, while the log file keeps them all.
class LogMemo final : public QTextEdit {
public:
  static constexpr int kShownLines = 5000;
  // The oldest lines go a thousand at a time: each removal lays the whole pane out again.
  static constexpr int kDroppedAtOnce = 1000;

  LogMemo(const QString &name, QWidget *parent);

  // How many of the oldest lines go once the pane holds this many: none until a thousand are over.
  static qsizetype linesToDrop(qsizetype held) {
    const qsizetype excess = held - kShownLines;
    return excess >= kDroppedAtOnce ? excess : 0;
  }

  void appendLine(const QString &line);
  QStringList lines() const;

private:
  void dropOldestLines();

  bool empty_ = true;
};

} // namespace pontelo
