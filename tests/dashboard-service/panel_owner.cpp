#include "panel_owner.h"

namespace pontelo::test {

HttpResult registerCompany(const ServiceInstance &service, const QByteArray &email,
                           const QByteArray &fantasia, const QByteArray &password) {
  return perform({service.http() + "/app2.php",
                  formBody({{"CNPJ", "12.345.678/0001-90"},
                            {"razao_social", fantasia + " Ltda"},
                            {"fantasia", fantasia},
                            {"proprietario", "Ana"},
                            {"email", email},
                            {"pass", password}}),
                  {},
                  {}});
}

HttpResult postDocument(const ServiceInstance &service, const QByteArray &email,
                        const QByteArray &document) {
  return perform(
      {service.http() + "/app.php", formBody({{"email", email}, {"json", document}}), {}, {}});
}

HttpResult logIn(const QString &base, const QByteArray &email, const QByteArray &password,
                 const QList<QByteArray> &extraHeaders, const QString &authority) {
  return perform({base + "/entrar", formBody({{"email", email}, {"senha", password}}), extraHeaders,
                  authority});
}

HttpResult openPanel(const QString &base, const QByteArray &session) {
  QList<QByteArray> headers;
  if (!session.isEmpty())
    headers.append("Cookie: sessao=" + session);
  return perform({base + "/", {}, headers, {}});
}

HttpResult changePassword(const QString &base, const QByteArray &session, const QByteArray &current,
                          const QByteArray &chosen, const QByteArray &confirmation) {
  return perform({base + "/senha",
                  formBody({{"atual", current}, {"nova", chosen}, {"confirmacao", confirmation}}),
                  {"Cookie: sessao=" + session},
                  {}});
}

QByteArray ownerSession(const ServiceInstance &service, const QByteArray &email) {
  EXPECT_EQ(registerCompany(service, email, "Padaria", kInitialPassword).body, "1");
  const QByteArray session = logIn(service.http(), email, kInitialPassword).cookie("sessao");
  EXPECT_EQ(
      changePassword(service.http(), session, kInitialPassword, kOwnerPassword, kOwnerPassword)
          .status,
      303);
  return session;
}

} // namespace pontelo::test
