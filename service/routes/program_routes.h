#pragma once

#include "accounts.h"
#include "company_store.h"
#include "http_exchange.h"
#include "service_metrics.h"
#include "work_queue.h"

namespace pontelo::service {

// What the program posts; both answer "1" or "0" as the program reads it, and a refusal also says
// why in the header X-Pontelo-Motivo (email-desconhecido, chave-ausente, chave-recusada,
// documento-recusado, nao-aprovado, codigo-errado, limite, banco-indisponivel). Each may carry the
// installation's key in "Authorization: Bearer"; once a company has a key bound, a post without
// it is refused and logged.
class ProgramRoutes final {
public:
  ProgramRoutes(CompanyStore &store, Accounts &accounts, WorkQueue &queue, ServiceMetrics &metrics)
      : store_(store), accounts_(accounts), queue_(queue), metrics_(metrics) {}

  // "0" with the reason the till is given (X-Pontelo-Motivo), for whoever answers for these
  // routes: a store too late, a full queue, a form with fields they do not read.
  static HttpResponse refused(const char *reason, int status = 200);

  // Stores the document of a registered company when it is a dashboard document.
  HttpResponse storeDocument(const HttpRequest &request);
  // Registers the company as Accounts decides. Hashing runs on the work queue; when that is full
  // the answer is 503.
  void registerCompany(const HttpRequest &request, const Reply &reply);

private:
  CompanyStore &store_;
  Accounts &accounts_;
  WorkQueue &queue_;
  ServiceMetrics &metrics_;
};

} // namespace pontelo::service
