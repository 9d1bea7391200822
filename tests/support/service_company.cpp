/*
 * Registers a fixed test company with the dashboard service through the program's own curl poster;
 * only the e-mail differs between calls.
 */
#include "service_company.h"

#include "common/error.h"
#include "post/curl/form_post_curl.h"

namespace pontelo::test {

bool registerWithService(const QString &serviceBase, const QString &email) {
  CurlFormPoster poster;
  try {
    return poster.post(serviceBase + QStringLiteral("/app2.php"),
                       {{QStringLiteral("CNPJ"), QStringLiteral("12.345.678/0001-90")},
                        {QStringLiteral("razao_social"), QStringLiteral("Loja de Teste Ltda")},
                        {QStringLiteral("fantasia"), QStringLiteral("Loja de Teste")},
                        {QStringLiteral("proprietario"), QStringLiteral("Ana")},
                        {QStringLiteral("email"), email},
                        {QStringLiteral("pass"), QStringLiteral("807391")}}) == u"1";
  } catch (const Error &) {
    // A raised Error and an answer other than "1" look the same to the caller: false.
    return false;
  }
}

} // namespace pontelo::test
