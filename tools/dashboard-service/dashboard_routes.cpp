#include "dashboard_routes.h"

#include "listing_page.h"
#include "password_hash.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace pontelo::service {
namespace {

QString field(const httplib::Request &request, const char *name) {
  return QString::fromStdString(request.get_param_value(name));
}

// Any JSON text, scalars included: wrapped in brackets it must make an array of exactly one value.
bool isJson(const std::string &text) {
  QJsonParseError error;
  const QJsonDocument wrapped =
      QJsonDocument::fromJson(QByteArray("[") + QByteArray::fromStdString(text) + ']', &error);
  return error.error == QJsonParseError::NoError && wrapped.array().size() == 1;
}

void answer(httplib::Response &response, const char *text) {
  response.set_content(text, "text/plain; charset=utf-8");
}

} // namespace

void addDashboardRoutes(httplib::Server &server, CompanyStore &store) {
  server.Post("/app.php", [&store](const httplib::Request &request, httplib::Response &response) {
    if (!request.has_param("json") || !isJson(request.get_param_value("json"))) {
      answer(response, "0");
      return;
    }
    store.saveDocument(field(request, "email"),
                       QByteArray::fromStdString(request.get_param_value("json")));
    answer(response, "1");
  });

  server.Post("/app2.php", [&store](const httplib::Request &request, httplib::Response &response) {
    store.saveRegistration({.cnpj = field(request, "CNPJ"),
                            .razaoSocial = field(request, "razao_social"),
                            .fantasia = field(request, "fantasia"),
                            .proprietario = field(request, "proprietario"),
                            .email = field(request, "email"),
                            .passwordHash = passwordHash(field(request, "pass")),
                            .receivedAt = {}});
    answer(response, "1");
  });

  server.Get("/", [&store](const httplib::Request &, httplib::Response &response) {
    const QByteArray page = listingPage(store.companies());
    response.set_content(page.constData(), size_t(page.size()), "text/html; charset=utf-8");
  });
}

} // namespace pontelo::service
