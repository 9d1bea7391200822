#pragma once

#include "common/clock.h"
#include "common/log.h"
#include "common/query.h"
#include "settings/options.h"

#include <QSqlDatabase>

namespace pontelo {

// Builds the dashboard document: every figure runs on qryAux except the open registers, which
// read through Conexao. Returns an empty text after any failure, which it logs in two lines;
// qryAux is closed when the document is complete.
QString GerarJSON(Query &qryAux, const QSqlDatabase &Conexao, const Options &options,
                  const Clock &clock, LogPane &log);

} // namespace pontelo
