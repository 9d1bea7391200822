#pragma once

#include "common/clock.h"
#include "common/log.h"
#include "common/stop_request.h"
#include "platform/platform.h"
#include "sync/sync_agent.h"
#include "sync/sync_health.h"

#include <QTimer>
#include <functional>

namespace pontelo {

// How a manual run without a window ended.
enum class OnceResult {
  Offline,  // no internet connection: nothing ran
  Accepted, // the document was accepted and every job did its work
  Degraded, // the document was accepted, but a job failed
  NotSent,  // no document was accepted
};

// The program without a window: the same settings files, start-up, jobs and log lines as the
// tray program; message boxes become log lines and answer "No".
class HeadlessSession final : public FrontEnd {
public:
  // Raises Error when the defaults file is missing or incomplete. The log should show the health's
  // pane its lines.
  HeadlessSession(const ProgramFolders &folders, QString executablePath, Platform &platform,
                  const Clock &clock, LogPane &log, const StopRequest &stop, SyncHealth &health);
  ~HeadlessSession() override;

  // One manual cycle.
  OnceResult once();
  // Timed cycles every "tempo" minutes until the event loop is asked to quit. Raises Error when
  // "tempo" is not a whole number of minutes above zero that a timer can hold.
  void startService();

private:
  void start();
  // Runs a cycle; an error that leaves it is logged and the run goes on.
  void guarded(const std::function<void()> &cycle);

  void mensagens(const QString &mensagem) override;
  void setTimeGoEnabled(bool enabled) override;
  void closeMainWindow() override;
  void restart() override;
  bool hasWindow() const override { return false; }
  void showMessage(const QString &text) override;
  bool askYesNo(const QString &title, const QString &question) override;
  void showDocument(const QString &document) override { document_ = document; }
  QString shownDocument() const override { return document_; }

  LogPane &log_;
  SyncHealth &health_;
  QString document_; // the document the last cycle built
  SyncAgent agent_;
  QTimer timeGo_;
};

} // namespace pontelo
