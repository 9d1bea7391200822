#pragma once

#include "common/job_result.h"
#include "sync/sync_status.h"

#include <QList>
#include <QString>

namespace pontelo {

// The first log line of a local database that cannot be opened.
inline const QString kLocalDatabaseFailed = QStringLiteral("Falha ao conectar Banco Local");

// The document a cycle built: its text, or the failure it logged (and an empty text).
struct BuiltDocument {
  QString text;
  JobResult failure;
};

// What a cycle found of the local database before its jobs.
enum class LocalDatabaseState {
  Open,        // as the last cycle left it
  Reopened,    // closed or lost, and opened again just now
  Unreachable, // could not be opened; the failure is logged
};

// The local sales cleanup and the mirror jobs, in the order a cycle runs them.
enum class MirrorJob {
  deleteImplausibleSales,
  TotalVendas,
  TotalVendasFICAL,
  TotalVendasDIA,
  lucratividade,
  formadepagamento,
  contasapagar,
  receber,
  ficha_cliente,
  produtos,
};
QString jobName(MirrorJob job);

// The work a synchronisation cycle runs. Each job reports its own outcome in the log, lets no
// error out, and returns how it ended.
class CycleJobs {
public:
  virtual ~CycleJobs() = default;
  // Opens the local database when it is closed or its link was lost; a failure is logged.
  virtual LocalDatabaseState openLocalDatabase() = 0;
  virtual JobResult run(MirrorJob job) = 0;
  virtual BuiltDocument GerarJSON() = 0;
  // For a process that ends after this cycle: closes the local database and lets its client go,
  // engine and caches included. Nothing opens it again in this process.
  virtual void releaseLocalDatabase() = 0;
  // At the end of every cycle: closes the local database until the next one needs it, so that an
  // idle program holds no attachment and no engine.
  virtual void closeLocalDatabase() = 0;
  // Posts a document; nothing when the service accepted it.
  virtual JobResult insere_dados(const QString &document) = 0;
  // After the local database was opened again: reads the app database parameters again, as
  // start-up does; a failure is logged.
  virtual void rereadAppParameters() = 0;
  // Saves the settings with automatic synchronisation on or off. Raises Error naming the file.
  virtual void salvaConfiguracoes(bool ligado) = 0;
  // After a step above failed: the line that says what to check or do (sync/failure_cause.h);
  // empty when the step gave none.
  virtual QString failureCause() const { return {}; }
};

} // namespace pontelo

namespace pontelo {

// Told of every cycle that passed its checks and ran its jobs, and of how it ended.
class CycleOutcomes {
public:
  virtual ~CycleOutcomes() = default;
  virtual void cycleStarted(CycleKind kind) = 0;
  // sent: the service accepted the document. failures: the jobs that did not do their work, in
  // the order they ran. notice: the cycle's failure notification, or the error that ended it.
  virtual void cycleEnded(bool sent, const QList<JobFailure> &failures, const QString &notice) = 0;
};

// The first line of the first failure that logged one; empty when none did.
QString firstMessage(const QList<JobFailure> &failures);
// The cause of the first failure that has one; empty when none has.
QString firstCause(const QList<JobFailure> &failures);

} // namespace pontelo
