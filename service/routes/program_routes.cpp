/*
 * Takes the posts of the program in the shops: its dashboard documents and its company's
 * registration. Both answer "1" or "0" in the body, and a refusal also names its reason in a
 * header. storeDocument validates, saves and answers on the calling thread, counting the outcome
 * in the metrics. registerCompany checks only the e-mail there and leaves the rest to a queued
 * job, which replies when the accounts have decided. Log lines give the operator more detail than
 * the codes sent to the program.
 */
#include "program_routes.h"

#include "common/error.h"
#include "dashboard_document.h"
#include "email_address.h"
#include "form_body.h"

#include <spdlog/spdlog.h>

namespace pontelo::service {
namespace {

const QByteArray kAccepted = "1";
const QByteArray kRefused = "0";

// Both callers are catch blocks, where the exception that caughtMessage() reports is still being
// handled; keep it so.
void logFailure(const char *what) {
  spdlog::error("{}: {}", what, caughtMessage().toStdString());
}

// Refusals of the program's posts, so an operator sees who tried to write for whom.
void logRefusal(const std::string &path, const char *what, const QString &email) {
  spdlog::warn("recusado ({}): {}: {}", path, what, email.toStdString());
}

// These words go to the log only, and reasonCode gives what the program receives. The switch has
// no default, so a compiler can warn when a new outcome is not handled.
const char *refusalReason(RegistrationOutcome outcome) {
  switch (outcome) {
  case RegistrationOutcome::NotApproved:
    return "e-mail não aprovado pelo operador";
  case RegistrationOutcome::KeyMissing:
    return "sem chave da instalação, e a empresa tem uma ligada";
  case RegistrationOutcome::WrongKey:
    return "sem a chave da instalação ligada à empresa";
  case RegistrationOutcome::NotPaired:
    return "chave nova sem o código de acesso nem a janela de nova instalação do dono";
  case RegistrationOutcome::WrongClaimCode:
    return "chave nova com um código de acesso errado";
  case RegistrationOutcome::Limit:
    return "limite de empresas novas por hora atingido";
  case RegistrationOutcome::Changed:
    return "a empresa mudou durante o cadastro";
  case RegistrationOutcome::Accepted:
    break;
  }
  return "";
}

// Coarser than the log: WrongKey and NotPaired share one code. Changed has none of its own and
// falls through to the last line, which also serves a registration that ended in an exception. The
// program matches these strings, so changing one loses its message there.
const char *reasonCode(RegistrationOutcome outcome) {
  switch (outcome) {
  case RegistrationOutcome::NotApproved:
    return "nao-aprovado";
  case RegistrationOutcome::KeyMissing:
    return "chave-ausente";
  case RegistrationOutcome::WrongKey:
  case RegistrationOutcome::NotPaired:
    return "chave-recusada";
  case RegistrationOutcome::WrongClaimCode:
    return "codigo-errado";
  case RegistrationOutcome::Limit:
    return "limite";
  case RegistrationOutcome::Changed:
  case RegistrationOutcome::Accepted:
    break;
  }
  return "banco-indisponivel";
}

PresentedKey presentedKey(const HttpRequest &request) {
  return PresentedKey::fromHeader(request.header("Authorization"));
}

} // namespace

// The body stays "0" for programs that read only the body; the header tells the till why, so the
// person there knows what to fix (the program keeps a line per reason).
HttpResponse ProgramRoutes::refused(const char *reason, int status) {
  HttpResponse response = HttpResponse::text(status, kRefused);
  response.headers.emplace_back("X-Pontelo-Motivo", reason);
  return response;
}

HttpResponse ProgramRoutes::storeDocument(const HttpRequest &request) {
  const FormBody &form = request.form;
  // The document is read before the e-mail is looked at, so a post with both wrong is counted and
  // answered as a bad document.
  const std::optional<Headline> headline = readDashboardDocument(form.bytes("json"));
  if (!headline) {
    metrics_.documentRefused(Refusal::NotADocument);
    return refused("documento-recusado");
  }
  const QString email = form.text("email");
  // Refused without asking the store, with the same code and count as a company that is not
  // registered; only the log line tells the two apart.
  if (hasControlCharacters(email)) {
    metrics_.documentRefused(Refusal::NotRegistered);
    logRefusal(request.path, "documento com e-mail inválido", email);
    return refused("email-desconhecido");
  }
  const PresentedKey key = presentedKey(request);
  const auto start = std::chrono::steady_clock::now();
  try {
    const DocumentOutcome outcome = store_.saveDocument(email, form.bytes("json"), *headline, key);
    // Refusals by the store are timed too, but a save that throws skips this line and leaves no
    // time.
    metrics_.storeTook(std::chrono::steady_clock::now() - start);
    switch (outcome) {
    case DocumentOutcome::Stored:
      metrics_.documentStored();
      return HttpResponse::text(200, kAccepted);
    case DocumentOutcome::NotRegistered:
      metrics_.documentRefused(Refusal::NotRegistered);
      logRefusal(request.path, "documento de empresa não cadastrada", email);
      return refused("email-desconhecido");
    case DocumentOutcome::WrongKey:
      metrics_.documentRefused(Refusal::WrongKey);
      logRefusal(request.path, "documento sem a chave da instalação ligada à empresa", email);
      // The store reports one outcome for both cases, so the key itself tells whether none was
      // sent or a wrong one was.
      return refused(key.state() == PresentedKey::State::Absent ? "chave-ausente"
                                                                : "chave-recusada");
    }
  } catch (...) {
    // An exception leaves the switch behind and goes on to the return below, so the program still
    // gets a normal refusal that it can read.
    metrics_.documentRefused(Refusal::StoreFailed);
    logFailure("documento não gravado");
  }
  return refused("banco-indisponivel");
}

void ProgramRoutes::registerCompany(const HttpRequest &request, const Reply &reply) {
  const FormBody &form = request.form;
  // passwordHash and receivedAt are left empty, and the password travels to the accounts as a
  // separate argument.
  Registration registration{.cnpj = form.text("CNPJ"),
                            .razaoSocial = form.text("razao_social"),
                            .fantasia = form.text("fantasia"),
                            .proprietario = form.text("proprietario"),
                            .email = form.text("email"),
                            .passwordHash = {},
                            .receivedAt = {}};
  if (!isEmailAddress(registration.email)) {
    logRefusal(request.path, "cadastro sem um e-mail válido", registration.email);
    reply(refused("documento-recusado"));
    return;
  }
  const QString password = form.text("pass");
  const PresentedKey key = presentedKey(request);
  // The job holds copies of the path, address and form values, because the request may be gone by
  // the time it runs.
  const bool queued = queue_.trySubmit([this, path = request.path, registration, password, key,
                                        address = request.clientAddress, reply] {
    // Starts as Changed so that an exception, which leaves it untouched, is answered
    // "banco-indisponivel" by reasonCode and can never pass for Accepted.
    RegistrationOutcome outcome = RegistrationOutcome::Changed;
    try {
      outcome = accounts_.registerCompany(registration, password, key, address);
      if (outcome != RegistrationOutcome::Accepted)
        logRefusal(path, refusalReason(outcome), registration.email);
    } catch (...) {
      logFailure("cadastro não gravado");
    }
    reply(outcome == RegistrationOutcome::Accepted ? HttpResponse::text(200, kAccepted)
                                                   : refused(reasonCode(outcome)));
  });
  // A full queue sends the same "limite" as the hourly limit on new companies; the 503 status is
  // what differs.
  if (!queued)
    reply(refused("limite", 503));
}

} // namespace pontelo::service
