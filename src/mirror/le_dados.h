#pragma once

#include "common/clock.h"
#include "common/log.h"
#include "common/query.h"
#include "mirror/app_connection.h"

namespace pontelo {

// The statement of qryParametro, which start-up opens before LeDados reads its first row.
inline const QString qryParametroSql =
    QStringLiteral("select servidor_app, senha_app, usuario_app, database_app from config");

// Puts the server of the current row of qryParametro and its deciphered database, user and
// password into the app connection; blank values leave their parameter alone. Does not connect.
// Any error stops it where it happened and logs "Erro na sicronização de Vendas.".
void LeDados(const Query &qryParametro, AppConnection &conexaoApp, const QString &cipherKey,
             LogPane &log, const Clock &clock);

} // namespace pontelo
