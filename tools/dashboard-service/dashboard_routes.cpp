/*
 * Connects the HTTP paths to the company store. The two POST handlers read a form body, hand its
 * fields to the store and answer with a short text; the GET handler renders the companies as a
 * page. The handlers share the store by reference, so it must outlive the server.
 */
#include "dashboard_routes.h"

#include "form_body.h"
#include "listing_page.h"
#include "password_hash.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace pontelo::service {
namespace {

// A field the form lacks reads as a null string, the same as an empty one to isEmpty().
QString field(const FormBody &form, const char *name) {
  const auto found = form.find(QLatin1String(name));
  return found == form.end() ? QString() : found->second;
}

// Any JSON text, scalars included: wrapped in brackets it must make an array of exactly one value.
bool isJson(const QString &text) {
  QJsonParseError error;
  // "5" becomes [5] and passes; "1,2" makes two values and an empty text none, so both are
  // refused.
  const QJsonDocument wrapped = QJsonDocument::fromJson("[" + text.toUtf8() + ']', &error);
  return error.error == QJsonParseError::NoError && wrapped.array().size() == 1;
}

void answer(httplib::Response &response, const char *text) {
  response.set_content(text, "text/plain; charset=utf-8");
}

} // namespace

void addDashboardRoutes(httplib::Server &server, CompanyStore &store) {
  server.Post("/app.php", [&store](const httplib::Request &, httplib::Response &response,
                                   const httplib::ContentReader &reader) {
    const FormBody form = readFormBody(reader);
    if (!form.contains(QStringLiteral("json")) || !isJson(field(form, "json"))) {
      answer(response, "0");
      return;
    }
    // Saving comes before the answer: if it throws, "1" is never set.
    store.saveDocument(field(form, "email"), field(form, "json").toUtf8());
    answer(response, "1");
  });

  server.Post("/app2.php", [&store](const httplib::Request &, httplib::Response &response,
                                    const httplib::ContentReader &reader) {
    const FormBody form = readFormBody(reader);
    // Only the hash of the password enters the registration; receivedAt is left invalid here.
    store.saveRegistration({.cnpj = field(form, "CNPJ"),
                            .razaoSocial = field(form, "razao_social"),
                            .fantasia = field(form, "fantasia"),
                            .proprietario = field(form, "proprietario"),
                            .email = field(form, "email"),
                            .passwordHash = passwordHash(field(form, "pass")),
                            .receivedAt = {}});
    answer(response, "1");
  });

  server.Get("/", [&store](const httplib::Request &, httplib::Response &response) {
    const QByteArray page = listingPage(store.companies());
    // The length is passed explicitly, and the response copies the bytes, so page may go when the
    // handler returns.
    response.set_content(page.constData(), size_t(page.size()), "text/html; charset=utf-8");
  });
}

} // namespace pontelo::service
