/*
 * Adds each log line at the end of the document, trims the oldest blocks and scrolls to the
 * bottom.
 */
#include "shell/log_memo.h"

#include <QScrollBar>
#include <QTextCursor>
#include <QTextOption>

namespace pontelo {

LogMemo::LogMemo(const QString &name, QWidget *parent) : QTextEdit(parent) {
  setObjectName(name);
  setReadOnly(true);
  setEnabled(false);
  setTextInteractionFlags(Qt::NoTextInteraction);
  setUndoRedoEnabled(false);
  setAcceptRichText(false);
  setFrameShape(QFrame::NoFrame);
  QTextOption option(Qt::AlignHCenter);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  document()->setDefaultTextOption(option);
}

void LogMemo::appendLine(const QString &line) {
  // Plain text always: a message that looks like markup is shown as written.
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  // A new document already holds one empty block, which the first line fills; a separator here
  // would leave a blank line on top.
  if (!empty_)
    cursor.insertBlock();
  cursor.insertText(line);
  empty_ = false;
  dropOldestLines();
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void LogMemo::dropOldestLines() {
  const auto excess = int(linesToDrop(document()->blockCount()));
  if (excess == 0)
    return;
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::Start);
  // Ends at the start of a block, so the separators go too: at 6000 blocks, 1000 are removed and
  // 5000 stay.
  cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, excess);
  cursor.removeSelectedText();
}

QStringList LogMemo::lines() const {
  // Splitting an empty text would give one empty string, not an empty list.
  return empty_ ? QStringList() : toPlainText().split(u'\n');
}

} // namespace pontelo
