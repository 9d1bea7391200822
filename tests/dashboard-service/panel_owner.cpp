/*
 * Plays the till and the owner's browser against a running service over HTTP, for the tests to
 * build on. The small helpers each make one request and hand back the raw answer, so a test can
 * expect a refusal as easily as a success. Registration comes before the first login, and the
 * session that login gives is what the later page requests carry. The helpers that read what was
 * stored search the HTML of the test listing.
 */
#include "panel_owner.h"

#include <QFile>
#include <QJsonDocument>

namespace pontelo::test {

namespace {

// An empty key sends no Authorization header at all, rather than a Bearer with nothing after it.
QList<QByteArray> keyHeader(const QByteArray &key) {
  if (key.isEmpty())
    return {};
  return {"Authorization: Bearer " + key};
}

} // namespace

// The legal name is derived from the trade name, "Padaria" giving "Padaria Ltda", so one argument
// tells registrations apart.
HttpResult registerCompany(const ServiceInstance &service, const QByteArray &email,
                           const QByteArray &fantasia, const QByteArray &password,
                           const QByteArray &key) {
  return perform({service.http() + "/app2.php",
                  formBody({{"CNPJ", "12.345.678/0001-90"},
                            {"razao_social", fantasia + " Ltda"},
                            {"fantasia", fantasia},
                            {"proprietario", "Ana"},
                            {"email", email},
                            {"pass", password}}),
                  keyHeader(key),
                  {}});
}

HttpResult postDocument(const ServiceInstance &service, const QByteArray &email,
                        const QByteArray &document, const QByteArray &key) {
  return perform({service.http() + "/app.php",
                  formBody({{"email", email}, {"json", document}}),
                  keyHeader(key),
                  {}});
}

QByteArray sampleDocument() {
  QFile file(QStringLiteral(PONTELO_SOURCE_DIR "/tests/document/fixtures/small_both.txt"));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
  return file.readAll();
}

// Replaces whole root members: a nested object given here takes the place of the sample's, without
// merging.
QByteArray sampleDocumentWith(const QJsonObject &members) {
  QJsonObject root = QJsonDocument::fromJson(sampleDocument()).object();
  for (auto it = members.begin(); it != members.end(); ++it)
    root.insert(it.key(), it.value());
  return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

HttpResult logIn(const QString &base, const QByteArray &email, const QByteArray &password,
                 const QList<QByteArray> &extraHeaders, const QString &authority) {
  return perform({base + "/entrar", formBody({{"email", email}, {"senha", password}}), extraHeaders,
                  authority});
}

HttpResult logInFrom(const QByteArray &sourceAddress, const QString &base, const QByteArray &email,
                     const QByteArray &password, const QByteArray &device) {
  HttpCall call{base + "/entrar", formBody({{"email", email}, {"senha", password}}), {}, {}};
  if (!device.isEmpty())
    call.headers.append("Cookie: dispositivo=" + device);
  call.sourceAddress = sourceAddress;
  return perform(call);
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

// The session is the one opened with the initial password, still good after the change. A failed
// step is recorded without stopping, so callers check that the returned value is not empty.
QByteArray firstLogin(const ServiceInstance &service, const QByteArray &email, QByteArray *device) {
  const HttpResult login = logIn(service.http(), email, kInitialPassword);
  const QByteArray session = login.cookie("sessao");
  if (device)
    *device = login.cookie("dispositivo");
  EXPECT_EQ(
      changePassword(service.http(), session, kInitialPassword, kOwnerPassword, kOwnerPassword)
          .status,
      303);
  return session;
}

QByteArray ownerSession(const ServiceInstance &service, const QByteArray &email,
                        QByteArray *device) {
  EXPECT_EQ(registerCompany(service, email, "Padaria", kInitialPassword).body, "1");
  return firstLogin(service, email, device);
}

QByteArray storedCompanies(const ServiceInstance &service) {
  return perform({service.http() + "/teste-empresas", {}, {}, {}}).body;
}

// The heading is matched with its tags, so an e-mail that ends another one is not mistaken for it.
// The text runs from the heading up to the section's closing tag.
QByteArray storedFor(const ServiceInstance &service, const QByteArray &email) {
  const QByteArray all = storedCompanies(service);
  const qsizetype start = all.indexOf("<h2>" + email + "</h2>");
  return start < 0 ? QByteArray() : all.mid(start, all.indexOf("</section>", start) - start);
}

// False both for a company that is not listed and for one listed without a document.
bool documentStored(const ServiceInstance &service, const QByteArray &email) {
  const QByteArray section = storedFor(service, email);
  return !section.isEmpty() && !section.contains("Nenhum documento recebido.");
}

} // namespace pontelo::test
