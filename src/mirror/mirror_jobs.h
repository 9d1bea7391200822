#pragma once

#include "common/clock.h"
#include "common/dialogs.h"
#include "common/log.h"
#include "common/query.h"
#include "mirror/app_connection.h"

namespace pontelo {

// The jobs that copy local figures and lists into the web application's database, and the
// cleanup of implausible local sales. Local statements run on qryAux; the app connection is
// connected by the first job that needs it. Every job catches its own errors, reports its outcome
// in the log (the cleanup's error in a message box) and returns whether it did its work; none
// raises.
class MirrorJobs final {
public:
  MirrorJobs(Query &qryAux, AppConnection &conexaoApp, LogPane &log, const Clock &clock,
             Dialogs &dialogs);

  // Summary rows 1 to 4 of vendas.
  bool TotalVendas();
  bool TotalVendasFICAL();
  bool TotalVendasDIA();
  bool lucratividade();
  // Today's takings per payment form into forma.
  bool formadepagamento();
  // Payables and receivables of the accounts window into pagar and receber.
  bool contasapagar();
  bool receber();
  // The month's customer-account entries into ficha_cliente, one row per sale.
  bool ficha_cliente();
  // Stock quantities into tec_products.
  bool produtos();
  // Deletes the current month's local sales whose total exceeds 10000000000.
  bool deleteImplausibleSales();

private:
  struct SummaryRow;
  struct AccountsJob;
  bool summaryRow(const SummaryRow &job);
  bool accounts(const AccountsJob &job);

  Query &qryAux_;
  AppConnection &conexaoApp_;
  LogPane &log_;
  const Clock &clock_;
  Dialogs &dialogs_;
};

} // namespace pontelo
