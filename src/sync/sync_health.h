#pragma once

#include "common/clock.h"
#include "common/log.h"
#include "sync/cycle_jobs.h"
#include "sync/sync_status.h"

namespace pontelo {

// What the program shows of its health besides the log: told once per failure streak and once
// when it ends.
class HealthListener {
public:
  virtual ~HealthListener() = default;
  // Three cycles in a row failed: since when, and what the latest one gave as its cause (else the
  // first failure line of the streak).
  virtual void failing(const QDateTime &since, const QString &firstFailure) = 0;
  // The first success after an alerted streak.
  virtual void restored() = 0;
  // After every cycle and at start: the last success (invalid when none) and whether a streak is
  // alerted; for whoever shows them.
  virtual void healthChanged(const SyncStatus &) {}
};

// "Sincronização falhando desde 25/06 14:03: Falha ao conectar Banco Local"
QString failingText(const QDateTime &since, const QString &firstFailure);
// The tray hint's second line: "Falhando desde 25/06 14:03: <causa>" while cycles fail,
// "Última sincronização: 25/06/2025 14:03" after a success, empty before any.
QString healthLine(const SyncStatus &status);

// The outcome of every cycle: when it ran, what kind, success or failure, the first line of the
// first job that failed and the latest cause, kept in the status file.
class SyncHealth final : public CycleOutcomes {
public:
  // Reads the status left by an earlier run; a status file that cannot be read starts afresh.
  SyncHealth(QString statusPath, const Clock &clock, HealthListener &listener);

  const SyncStatus &status() const { return status_; }

  // The state of automatic synchronisation, for monitoring to know when a success is overdue.
  void automaticSync(bool on, qint64 intervalMinutes);
  void cycleStarted(CycleKind kind) override;
  void cycleEnded(bool sent, const QList<JobFailure> &failures, const QString &notice) override;

private:
  void save();

  QString statusPath_;
  const Clock &clock_;
  HealthListener &listener_;
  SyncStatus status_;
  CycleKind kind_ = CycleKind::Manual;
};

} // namespace pontelo
