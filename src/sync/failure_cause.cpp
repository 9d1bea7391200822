/*
 * Turns a failure of the service or the local database into a Portuguese line that tells a person
 * what to check or do. A refusal code is looked up in a table that serves both directions between
 * code and reason, and refusalCause picks the text for the reason, filled in with details from
 * PostedTo. A code outside the table gets a general text that shows the code masked.
 */
#include "sync/failure_cause.h"

#include "post/installation_key.h"

#include <array>

namespace pontelo {
namespace {

// The position is the ServiceReason value, cast both ways below, so the order must follow the
// enum. A code added in the middle shifts every later one.
constexpr std::array<const char *, 8> kCodes{
    "email-desconhecido", "chave-ausente", "chave-recusada", "documento-recusado",
    "nao-aprovado",       "codigo-errado", "limite",         "banco-indisponivel"};

// The origin when the address has one, else the address as written.
QString originOf(const QString &address) {
  const std::optional<ServiceOrigin> origin = ServiceOrigin::of(address);
  return origin ? origin->text() : address.trimmed();
}

// A code the program does not know comes from whoever answered: only its letters, digits and
// hyphens are shown, so that it cannot reach a terminal as control characters.
QString shownCode(const QString &code) {
  QString shown = code;
  // The ASCII test is needed because isLetterOrNumber also accepts accented and non-Latin letters.
  // Each rejected character becomes one question mark: novo_motivo is shown as novo?motivo.
  for (QChar &c : shown)
    if (c.unicode() > 0x7f || (!c.isLetterOrNumber() && c != u'-'))
      c = u'?';
  return shown;
}

QString keyRefused(const PostedTo &post) {
  const QString postedTo = originOf(post.address);
  const QString newInstallation =
      QStringLiteral("peça ao dono que clique em \"Permitir nova instalação\" na página da "
                     "empresa e, em seguida, use \"Enviar dados da Empresa\".");
  // Origins are compared, not full addresses, so another path on the same service does not count
  // as another service. keyAcceptedBy must itself be in origin form for the match to work.
  if (!post.keyAcceptedBy.isEmpty() && post.keyAcceptedBy != postedTo)
    return QStringLiteral("O serviço recusou a chave desta instalação: a chave que ele conhece "
                          "foi feita para %1, e este envio vai para %2 (%3= do app.ini). Use "
                          "%1 em %3=, ou %4")
        .arg(post.keyAcceptedBy, postedTo, post.setting, newInstallation);
  // Reached when the origins match or keyAcceptedBy is empty; only postedTo is named.
  return QStringLiteral("O serviço em %1 recusou a chave desta instalação, feita para %1: a "
                        "empresa está ligada a outra instalação ou a outro endereço. Se o "
                        "programa foi reinstalado, %2")
      .arg(postedTo, newInstallation);
}

} // namespace

// The match is exact and case-sensitive: limite sits at index 6 and gives ServiceReason(6), while
// Limite or an empty code gives nullopt.
std::optional<ServiceReason> serviceReason(const QString &code) {
  for (std::size_t i = 0; i < kCodes.size(); ++i)
    if (code == QLatin1String(kCodes[i]))
      return ServiceReason(i);
  return std::nullopt;
}

QString reasonCode(ServiceReason reason) {
  return QLatin1String(kCodes[std::size_t(reason)]);
}

QString refusalCause(const QString &code, const PostedTo &post) {
  const QString service = originOf(post.address);
  const std::optional<ServiceReason> reason = serviceReason(code);
  if (!reason)
    return QStringLiteral(
               "O serviço em %1 recusou o envio (motivo \"%2\"): fale com o operador "
               "do serviço, ou atualize o programa se ele for mais antigo que o serviço.")
        .arg(service, shownCode(code));
  // There is no default case, so a compiler that checks switches over enums can point out a reason
  // added without a text.
  switch (*reason) {
  case ServiceReason::EmailUnknown:
    // Passing several strings to one arg call fills the places in a single pass, so a percent
    // sequence inside an address or e-mail is not taken for a place marker, as it could be with
    // chained calls.
    return QStringLiteral("O serviço em %1 não conhece o e-mail %2: confira \"Email vinculado a "
                          "empresa\" ou use \"Enviar dados da Empresa\".")
        .arg(service, post.email);
  case ServiceReason::KeyMissing:
    return QStringLiteral("O serviço em %1 exige a chave desta instalação, e ela só é enviada a "
                          "endereços HTTPS ou locais: use https:// em %2= do app.ini (%3).")
        .arg(service, post.setting, post.address);
  case ServiceReason::KeyRefused:
    return keyRefused(post);
  case ServiceReason::DocumentRefused:
    return QStringLiteral("O serviço em %1 recusou os dados enviados, que não estão na forma que "
                          "ele aceita: confira se %2= do app.ini (%3) é o endereço do painel.")
        .arg(service, post.setting, post.address);
  case ServiceReason::NotApproved:
    return QStringLiteral("O serviço em %1 não aprovou o e-mail %2: peça ao operador do serviço "
                          "que o aprove e use \"Enviar dados da Empresa\" de novo.")
        .arg(service, post.email);
  case ServiceReason::WrongClaimCode:
    return QStringLiteral("O serviço em %1 recusou o código de acesso: escreva em senhaPainel= do "
                          "app.ini o código que o operador deu para %2 e use \"Enviar dados da "
                          "Empresa\" de novo.")
        .arg(service, post.email);
  case ServiceReason::Limit:
    return QStringLiteral("O serviço em %1 está no limite de pedidos agora: o programa tenta de "
                          "novo no próximo envio; se continuar, fale com o operador do serviço.")
        .arg(service);
  case ServiceReason::StoreUnavailable:
    return QStringLiteral("O serviço em %1 não conseguiu gravar os dados (o banco do serviço está "
                          "indisponível): o programa tenta de novo no próximo envio; se "
                          "continuar, fale com o operador do serviço.")
        .arg(service);
  }
  // Only a value outside the cases gets here, and it yields an empty cause.
  return {};
}

QString unreachableCause(const PostedTo &post, const QString &detail) {
  // The address is shown trimmed but otherwise as configured, not reduced to its origin, beside
  // the setting that holds it.
  return QStringLiteral("Não foi possível enviar ao serviço: confira %1= do app.ini (%2). "
                        "Detalhe: %3")
      .arg(post.setting, post.address.trimmed(), detail);
}

QString localDatabaseCause(const QString &bancoIni, const QString &database,
                           const QString &detail) {
  // An empty database path is shown as vazio, so the parentheses are not left blank.
  return QStringLiteral("Não foi possível usar o banco local: confira Path= do %1 (%2). "
                        "Detalhe: %3")
      .arg(bancoIni, database.isEmpty() ? QStringLiteral("vazio") : database, detail);
}

} // namespace pontelo
