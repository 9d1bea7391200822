/*
 * Each call blocks in a modal box until the person answers, and any answer to a question other
 * than Yes, closing included, returns false.
 */
#include "shell/message_boxes.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace pontelo {

void MessageBoxes::showMessage(const QString &text) {
  QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), text, QMessageBox::Ok,
                  owner_);
  box.exec();
}

bool MessageBoxes::askYesNo(const QString &title, const QString &question) {
  return QMessageBox::question(owner_, title, question, QMessageBox::Yes | QMessageBox::No) ==
         QMessageBox::Yes;
}

} // namespace pontelo
