#pragma once

#include <QString>
#include <optional>

namespace pontelo {

// Why the dashboard service refused a post, as it says in its reason header.
enum class ServiceReason {
  EmailUnknown,     // "email-desconhecido": no company has the e-mail posted
  KeyMissing,       // "chave-ausente": the company has a key, and the post carried none
  KeyRefused,       // "chave-recusada": the post carried another key than the company's
  DocumentRefused,  // "documento-recusado": what was posted is not what the service takes
  NotApproved,      // "nao-aprovado": the operator did not approve the e-mail
  WrongClaimCode,   // "codigo-errado": the panel password is not the company's claim code
  Limit,            // "limite": too many requests or registrations for now
  StoreUnavailable, // "banco-indisponivel": the service could not keep what it was sent
};

// Nothing for a code the program does not know.
std::optional<ServiceReason> serviceReason(const QString &code);
QString reasonCode(ServiceReason reason);

// What a post's cause line names.
struct PostedTo {
  QString address; // as the setting holds it
  QString setting; // "api" (the document) or "api2" (the registration)
  QString email;
  QString keyAcceptedBy; // the origin that last accepted this installation's key, if known
};

// The line that tells the person at the till what failed and what to do, in Portuguese. A code
// the program does not know is named as the service sent it.
QString refusalCause(const QString &code, const PostedTo &post);
// No answer could be had from the service (network, TLS, an HTTP error status): the setting's
// key and address to check, and the client's own text.
QString unreachableCause(const PostedTo &post, const QString &detail);
// The local database could not be opened or read: Banco.ini's Path and the file to check, and the
// database client's own text.
QString localDatabaseCause(const QString &bancoIni, const QString &database, const QString &detail);

} // namespace pontelo
