#pragma once

#include "company_store.h"

#include <httplib.h>

namespace pontelo::service {

// POST /app.php (email, json): stores the document and answers "1" when it is JSON, "0" otherwise.
// POST /app2.php (CNPJ, razao_social, fantasia, proprietario, email, pass): stores the
// registration and answers "1". GET /: the companies and their last documents.
void addDashboardRoutes(httplib::Server &server, CompanyStore &store);

} // namespace pontelo::service
