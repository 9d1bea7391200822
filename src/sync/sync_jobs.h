#pragma once

#include "common/clock.h"
#include "common/controls.h"
#include "common/dialogs.h"
#include "common/local_database.h"
#include "common/log.h"
#include "common/query.h"
#include "mirror/app_connection.h"
#include "mirror/mirror_jobs.h"
#include "post/form_post.h"
#include "sync/cycle_jobs.h"

#include <QSqlDatabase>

namespace pontelo {

// The real work of a cycle: the mirror jobs, the document and its upload.
class SyncJobs final : public CycleJobs {
public:
  SyncJobs(Query &qryAux, LocalConnection &conexao, AppConnection &conexaoApp, Controls &controls,
           FormPoster &poster, LogPane &log, const Clock &clock, Dialogs &dialogs);

  LocalDatabaseState openLocalDatabase() override;
  void deleteImplausibleSales() override { mirror_.deleteImplausibleSales(); }
  void TotalVendas() override { mirror_.TotalVendas(); }
  void TotalVendasFICAL() override { mirror_.TotalVendasFICAL(); }
  void TotalVendasDIA() override { mirror_.TotalVendasDIA(); }
  void lucratividade() override { mirror_.lucratividade(); }
  void formadepagamento() override { mirror_.formadepagamento(); }
  void contasapagar() override { mirror_.contasapagar(); }
  void receber() override { mirror_.receber(); }
  void ficha_cliente() override { mirror_.ficha_cliente(); }
  void produtos() override { mirror_.produtos(); }
  QString GerarJSON() override;
  bool insere_dados(const QString &document) override;

private:
  Query &qryAux_;
  LocalConnection &conexao_;
  Controls &controls_;
  FormPoster &poster_;
  LogPane &log_;
  const Clock &clock_;
  MirrorJobs mirror_;
};

} // namespace pontelo
