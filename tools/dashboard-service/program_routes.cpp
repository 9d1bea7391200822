#include "program_routes.h"

#include "common/error.h"
#include "form_body.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <iostream>

namespace pontelo::service {
namespace {

const QByteArray kAccepted = "1";
const QByteArray kRefused = "0";

// Any JSON text, scalars included: wrapped in brackets it must make an array of exactly one
// value. That value, or nothing when the text is not JSON.
std::optional<QJsonValue> parseJson(const QByteArray &text) {
  QJsonParseError error;
  const QJsonDocument wrapped = QJsonDocument::fromJson('[' + text + ']', &error);
  if (error.error != QJsonParseError::NoError || wrapped.array().size() != 1)
    return std::nullopt;
  return wrapped.array().first();
}

// Today's sales as the document tells them, kept beside it for the page's comparison of days.
std::optional<double> daySales(const QJsonValue &document) {
  const QJsonValue value =
      document[u"lucrosPresumidos"][u"relatorioVendas"][u"diario"][u"vendasDia"];
  return value.isDouble() ? std::optional(value.toDouble()) : std::nullopt;
}

void logFailure(const char *what) {
  std::cerr << what << ": " << caughtMessage().toStdString() << std::endl;
}

} // namespace

bool ProgramRoutes::handle(const HttpRequest &request, const Reply &reply) {
  if (request.method != "POST")
    return false;
  if (request.path == "/app.php") {
    reply(storeDocument(request));
    return true;
  }
  if (request.path == "/app2.php") {
    registerCompany(request, reply);
    return true;
  }
  return false;
}

HttpResponse ProgramRoutes::storeDocument(const HttpRequest &request) {
  const FormBody form(request.body);
  const QByteArray document = form.bytes("json");
  const std::optional<QJsonValue> parsed = parseJson(document);
  if (!form.contains("json") || !parsed)
    return HttpResponse::text(200, kRefused);
  try {
    store_.saveDocument(form.text("email"), document, daySales(*parsed));
  } catch (...) {
    logFailure("documento não gravado");
    return HttpResponse::text(200, kRefused);
  }
  return HttpResponse::text(200, kAccepted);
}

void ProgramRoutes::registerCompany(const HttpRequest &request, const Reply &reply) {
  const FormBody form(request.body);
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
