#pragma once

#include "registration/company_registration.h"
#include "shell/log_memo.h"
#include "shell/sample_document.h"

#include <QStringList>

namespace pontelo {

// What the window shows besides the options, kept while its controls are not built: a program
// that starts in the tray builds them only when the window first shows.
struct PendingContents {
  QString version = QStringLiteral("Versão");
  bool ligarShown = false;
  bool desligarShown = false;
  Company company;
  QString document = sampleDocument();
  QStringList log; // the lines the log pane would keep, one per line of text

  // As the pane keeps them: the newest lines only, the oldest dropped a thousand at a time.
  void appendLog(const QString &line) {
    log.append(line.split(u'\n'));
    log.remove(0, LogMemo::linesToDrop(log.size()));
  }
};

} // namespace pontelo
