#include "sync/sync_health.h"

#include "common/error.h"

#include <QDir>
#include <QFileInfo>
#include <utility>

namespace pontelo {

QString failingText(const QDateTime &since, const QString &firstFailure) {
  return QStringLiteral("Sincronização falhando desde %1: %2")
      .arg(since.toString(QStringLiteral("dd/MM HH:mm")), firstFailure);
}

QString healthLine(const SyncStatus &status) {
  if (status.failureStreak > 0)
    return QStringLiteral("Falhando desde %1: %2")
        .arg(status.failingSince.toString(QStringLiteral("dd/MM HH:mm")), shownFailure(status));
  if (status.lastSuccess.isValid())
    return QStringLiteral("Última sincronização: ") +
           status.lastSuccess.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
  return {};
}

SyncHealth::SyncHealth(QString statusPath, const Clock &clock, HealthListener &listener)
    : statusPath_(std::move(statusPath)), clock_(clock), listener_(listener) {
  try {
    status_ = readSyncStatus(statusPath_);
  } catch (const Error &) {
    status_ = {};
  }
  listener_.healthChanged(status_);
}

void SyncHealth::automaticSync(bool on, qint64 intervalMinutes) {
  status_.automaticSync = on;
  status_.intervalMinutes = intervalMinutes;
  save();
}

void SyncHealth::cycleStarted(CycleKind kind) {
  kind_ = kind;
}

void SyncHealth::cycleEnded(bool success, const QList<JobFailure> &failures,
                            const QString &notice) {
  const QString first = firstMessage(failures);
  const QDateTime now = clock_.now();
  status_.lastRun = now;
  status_.lastKind = kind_;
  status_.lastSucceeded = success;
  // A document that went out while a job failed is a success with a warning.
  status_.failedJob = success ? first : QString();
  const QString previousCause =
      std::exchange(status_.cause, success ? QString() : firstCause(failures));
  const bool wasAlerted = status_.alerted;
  if (success) {
    status_.lastSuccess = now;
    status_.failureStreak = 0;
    status_.failingSince = {};
    status_.firstFailure.clear();
    status_.alerted = false;
  } else {
    if (status_.failureStreak++ == 0) {
      status_.failingSince = now;
      status_.firstFailure = first.isEmpty() ? notice : first;
    }
  }
  // An alerted streak whose cause changed is told again: what to do changed with it.
  const bool newCause = !status_.cause.isEmpty() && status_.cause != previousCause;
  const bool alert =
      !success && (!status_.alerted || newCause) && status_.failureStreak >= kFailuresForAlert;
  if (alert)
    status_.alerted = true;
  save();
  if (alert)
    listener_.failing(status_.failingSince, shownFailure(status_));
  if (success && wasAlerted)
    listener_.restored();
  listener_.healthChanged(status_);
}

// Keeping the status must never fail a cycle: a file that cannot be written keeps the state in
// memory until the next one can ("--status" tells monitoring that it cannot).
void SyncHealth::save() {
  QDir().mkpath(QFileInfo(statusPath_).absolutePath());
  try {
    writeSyncStatus(statusPath_, status_);
  } catch (const Error &) {
  }
}

} // namespace pontelo
