#include "program_routes.h"

#include "common/error.h"
#include "form_body.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <spdlog/spdlog.h>

namespace pontelo::service {
namespace {

const QByteArray kAccepted = "1";
const QByteArray kRefused = "0";

// What the store keeps beside a document: today's sales, for the page's comparison of days.
struct DocumentFacts {
  std::optional<double> daySales;
};

// Nothing when the text is not JSON. Any JSON text counts, scalars included: those parse only
// wrapped in brackets, so only they pay for the copy. The parse is gone when this returns, before
// the document is stored.
std::optional<DocumentFacts> inspect(const QByteArray &text) {
  const QByteArray trimmed = text.trimmed();
  const bool container = trimmed.startsWith('{') || trimmed.startsWith('[');
  QJsonParseError error;
  const QJsonDocument parsed = QJsonDocument::fromJson(container ? text : '[' + text + ']', &error);
  if (error.error != QJsonParseError::NoError || (!container && parsed.array().size() != 1))
    return std::nullopt;
  const QJsonValue sales = parsed[u"lucrosPresumidos"][u"relatorioVendas"][u"diario"][u"vendasDia"];
  return DocumentFacts{sales.isDouble() ? std::optional(sales.toDouble()) : std::nullopt};
}

// Called from catch blocks, where there is a current exception for caughtMessage() to describe.
void logFailure(const char *what) {
  spdlog::error("{}: {}", what, caughtMessage().toStdString());
}

} // namespace

HttpResponse ProgramRoutes::storeDocument(const HttpRequest &request) {
  const FormBody &form = request.form;
  const QByteArray document = form.bytes("json");
  const std::optional<DocumentFacts> facts = inspect(document);
  if (!form.contains("json") || !facts)
    return HttpResponse::text(200, kRefused);
  try {
    store_.saveDocument(form.text("email"), document, facts->daySales);
  } catch (...) {
    logFailure("documento não gravado");
    return HttpResponse::text(200, kRefused);
  }
  return HttpResponse::text(200, kAccepted);
}

void ProgramRoutes::registerCompany(const HttpRequest &request, const Reply &reply) {
  const FormBody &form = request.form;
  Registration registration{.cnpj = form.text("CNPJ"),
                            .razaoSocial = form.text("razao_social"),
                            .fantasia = form.text("fantasia"),
                            .proprietario = form.text("proprietario"),
                            .email = form.text("email"),
                            .passwordHash = {},
                            .receivedAt = {}};
  const QString password = form.text("pass");
  const bool queued = queue_.trySubmit([this, registration, password, reply] {
    bool accepted = false;
    try {
      accepted = accounts_.registerCompany(registration, password);
    } catch (...) {
      logFailure("cadastro não gravado");
    }
    reply(HttpResponse::text(200, accepted ? kAccepted : kRefused));
  });
  if (!queued)
    reply(HttpResponse::text(503, kRefused));
}

} // namespace pontelo::service
