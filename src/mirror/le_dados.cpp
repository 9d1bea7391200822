/*
 * Copies the app connection's parameters from the current config row, deciphering all but the
 * server. Each one is set as soon as it is read, so an error in the database value leaves the new
 * server in place and the user and password untouched. The error is logged and not passed on.
 */
#include "mirror/le_dados.h"

#include "common/error.h"
#include "mirror/crypt.h"

namespace pontelo {
namespace {

// Leading and trailing blanks and control characters only.
bool blank(const QString &text) {
  // One character above U+0020 makes the text count as filled; an empty text is blank.
  for (const QChar c : text)
    if (c.unicode() > u' ')
      return false;
  return true;
}

} // namespace

void LeDados(const Query &qryParametro, AppConnection &conexaoApp, const QString &cipherKey,
             LogPane &log, const Clock &clock) {
  try {
    const QString servidor = qryParametro.asText(QStringLiteral("servidor_app"));
    if (!blank(servidor))
      conexaoApp.setServer(servidor);
    const QString database = qryParametro.asText(QStringLiteral("database_app"));
    if (!blank(database))
      conexaoApp.setDatabase(Crypt(CryptMode::Decifrar, database, cipherKey));
    const QString usuario = qryParametro.asText(QStringLiteral("usuario_app"));
    if (!blank(usuario))
      conexaoApp.setUserName(Crypt(CryptMode::Decifrar, usuario, cipherKey));
    const QString senha = qryParametro.asText(QStringLiteral("senha_app"));
    if (!blank(senha))
      conexaoApp.setPassword(Crypt(CryptMode::Decifrar, senha, cipherKey));
  } catch (const std::exception &) {
    logEvent(log, clock, QStringLiteral("Erro na sicronização de Vendas."));
  }
}

} // namespace pontelo
