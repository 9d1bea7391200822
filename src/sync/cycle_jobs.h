#pragma once

#include "sync/sync_status.h"

#include <QString>

namespace pontelo {

// What a cycle found of the local database before its jobs.
enum class LocalDatabaseState {
  Open,        // as the last cycle left it
  Reopened,    // closed or lost, and opened again just now
  Unreachable, // could not be opened; the failure is logged
};

// The work a synchronisation cycle runs, in the order it runs it. Each mirror job reports its own
// outcome and lets no error out.
class CycleJobs {
public:
  virtual ~CycleJobs() = default;
  // Opens the local database when it is closed or its link was lost.
  virtual LocalDatabaseState openLocalDatabase() = 0;
  virtual void deleteImplausibleSales() = 0; // the local sales cleanup
  virtual void TotalVendas() = 0;
  virtual void TotalVendasFICAL() = 0;
  virtual void TotalVendasDIA() = 0;
  virtual void lucratividade() = 0;
  virtual void formadepagamento() = 0;
  virtual void contasapagar() = 0;
  virtual void receber() = 0;
  virtual void ficha_cliente() = 0;
  virtual void produtos() = 0;
  // Builds the document; an empty text after a failure it has logged.
  virtual QString GerarJSON() = 0;
  // Posts a document; true only when the service accepted it.
  virtual bool insere_dados(const QString &document) = 0;
};

// What a cycle needs of the program around it.
class CycleHost {
public:
  virtual ~CycleHost() = default;
  virtual void mensagens(const QString &mensagem) = 0; // tray notification
  virtual void setTimeGoEnabled(bool enabled) = 0;
  virtual void salvaConfiguracoes(bool ligado) = 0;
  virtual void closeMainWindow() = 0; // ends the program once the current event is done
  virtual void restart() = 0;         // starts a new copy that can take the single-instance lock
  // Whether a person is there to be asked: without a window nothing is switched off or saved.
  virtual bool hasWindow() const = 0;
  // The local database was opened again after start-up: read what start-up reads from it.
  virtual void localDatabaseOpened() = 0;
};

} // namespace pontelo

namespace pontelo {

// Told of every cycle that passed its checks and ran its jobs, and of how it ended.
class CycleOutcomes {
public:
  virtual ~CycleOutcomes() = default;
  virtual void cycleStarted(CycleKind kind) = 0;
  // notice: the cycle's failure notification, for a failure that logged nothing of its own.
  virtual void cycleEnded(bool success, const QString &notice) = 0;
};

} // namespace pontelo
