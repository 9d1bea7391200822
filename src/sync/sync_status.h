#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace pontelo {

enum class CycleKind { Manual, Timed };

// So many failed cycles in a row raise the alert and make the status critical.
inline constexpr int kFailuresForAlert = 3;

// What the program knows of its cycles, kept in the status file so that it outlives a restart and
// another process can read it.
struct SyncStatus {
  QDateTime lastRun; // invalid while no cycle ever ran
  CycleKind lastKind = CycleKind::Manual;
  bool lastSucceeded = false;
  QDateTime lastSuccess; // invalid while none succeeded
  int failureStreak = 0;
  QDateTime failingSince; // the streak's first failure
  QString firstFailure;   // and its first failure line
  // The latest failed cycle's line of what to check or do; empty when it gave none, and after a
  // success.
  QString cause;
  // The last cycle's document was accepted but one of its jobs failed: this job's first line.
  QString failedJob;
  bool alerted = false; // the streak's alert was shown
  bool automaticSync = false;
  qint64 intervalMinutes = 0;

  bool operator==(const SyncStatus &) const = default;
};

// What a failing streak is shown by: the latest cause, else the streak's first failure line.
QString shownFailure(const SyncStatus &status);

// A missing file is a program that never ran a cycle; a file that cannot be read as a status (not
// JSON, a count that is not a whole number in range) raises Error naming it and the reason.
SyncStatus readSyncStatus(const QString &path);
// Replaces the file whole; raises Error naming it.
void writeSyncStatus(const QString &path, const SyncStatus &status);

// The answer of "--status" for monitoring systems: 0 OK, 1 WARNING (one or two failures, or a
// cycle whose document went out while a job failed), 2 CRITICAL, 3 UNKNOWN (no cycle yet, or a
// status that cannot be trusted: inconsistent, or stamped after `now`), and its lines, the first
// one a summary.
struct StatusReport {
  int exitCode = 3;
  QStringList lines;
};
StatusReport statusReport(const SyncStatus &status, const QDateTime &now, const QString &logPath);
// Why the program that owns the status file could not replace it (the file or its folder refuse
// writing); empty when it could, or when the file belongs to another user, whose rights this
// process cannot judge.
QString statusFileUnwritable(const QString &path);
// The same, DESCONHECIDO, for a status that could not be read or kept.
StatusReport unknownStatus(const QString &reason, const QString &logPath);

} // namespace pontelo
