#pragma once

#include "sync/environment.h"
#include "sync/sync_agent.h"

#include <functional>

namespace pontelo {

// How a manual run without a window ended.
enum class OnceResult {
  Offline,  // no internet connection: nothing ran
  Accepted, // the document was accepted and every job did its work
  Degraded, // the document was accepted, but a job failed
  NotSent,  // no document was accepted
};

// How the start-up of a run without a window ended.
enum class SessionStart {
  AnotherCopyRuns, // another copy holds the single-instance lock; nothing of its was touched
  Started,
  Failed, // the settings could not be loaded; the failure is logged
};

// The program without a window: the same settings files, start-up, jobs and log lines as the
// tray program; message boxes become log lines and answer "No", and the health's alerts too.
class HeadlessSession final : public FrontEnd, private HealthListener {
public:
  // Raises Error when the defaults file is missing or incomplete. The log's lines are shown in
  // `shown` and, once the session started, kept in the log file.
  HeadlessSession(Environment environment, LogPane &shown);
  ~HeadlessSession() override;

  // The tray program's start-up steps one after the other. The database's failures are logged
  // and the run goes on, as the window's start-up does.
  SessionStart start();
  // One manual cycle; a run that ends after it passes Released, so that its post runs without the
  // database engine.
  OnceResult once(LocalDatabaseAfterDocument after = LocalDatabaseAfterDocument::Kept);
  // Timed cycles every "tempo" minutes until the event loop is asked to quit. Raises Error when
  // "tempo" is not a whole number of minutes above zero that a timer can hold.
  void startService();

  LogPane &log() { return agent_.log(); }
  const SyncStatus &status() const { return agent_.status(); }

private:
  // Runs a cycle; an error that leaves it is logged and the run goes on.
  void guarded(const std::function<void()> &cycle);

  void append(const QString &line) override { shown_.append(line); }
  void failing(const QDateTime &since, const QString &firstFailure) override;
  void restored() override;
  bool hasWindow() const override { return false; }
  void showMessage(const QString &text) override;
  bool askYesNo(const QString &title, const QString &question) override;

  LogPane &shown_;
  SyncAgent agent_;
};

} // namespace pontelo
