/*
 * Reads the service's addresses from the environment before each test, then builds addresses on it
 * and asks it what arrived. A token ties the two together: testPath puts it in the address a test
 * posts to, and recordedRequest and received look under the same token plus /pedido. These lookups
 * use libcurl directly and the plain HTTP address, even when the post itself went over HTTPS.
 */
#include "service_test.h"
#include "support/missing_service.h"
#include "support/service_company.h"

#include <QUrl>
#include <QUuid>
#include <curl/curl.h>
#include <memory>

namespace pontelo::test {
namespace {

// libcurl may hand over one body in several pieces, so each is appended. Returning anything but
// the size received would make libcurl abort the transfer.
size_t collect(char *data, size_t size, size_t count, void *target) {
  static_cast<QByteArray *>(target)->append(data, static_cast<qsizetype>(size * count));
  return size * count;
}

} // namespace

void ServiceTest::SetUp() {
  http_ = dashboardServiceHttp();
  https_ = qEnvironmentVariable("PONTELO_TEST_SERVICE_HTTPS");
  authority_ = qEnvironmentVariable("PONTELO_TEST_CA");
  if (http_.isEmpty() || https_.isEmpty() || authority_.isEmpty())
    PONTELO_MISSING_SERVICE("PONTELO_TEST_SERVICE_HTTP, PONTELO_TEST_SERVICE_HTTPS and "
                            "PONTELO_TEST_CA are not set (scripts/dashboard-service.sh start "
                            "prints them)");
}

FormPostOptions ServiceTest::trusting() const {
  FormPostOptions options;
  options.trustedAuthorities = authority_;
  return options;
}

QString ServiceTest::newToken() const {
  return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The query is appended as it stands, so the caller encodes it: token "t" and "corpo=1" give base
// + "/teste/t?corpo=1".
QString ServiceTest::testPath(const QString &base, const QString &token,
                              const QString &query) const {
  return base + QStringLiteral("/teste/") + token + u'?' + query;
}

QByteArray ServiceTest::recordedRequest(const QString &token) const {
  return fetch(http_ + QStringLiteral("/teste/") + token + QStringLiteral("/pedido"));
}

// Does not go through fetch, which would fail the test on a token without a record, an answer that
// tests expect here. A transfer that fails leaves status at 0 and gives false too.
bool ServiceTest::received(const QString &token) const {
  const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(),
                                                                 &curl_easy_cleanup);
  const QByteArray address =
      (http_ + QStringLiteral("/teste/") + token + QStringLiteral("/pedido")).toUtf8();
  QByteArray body;
  curl_easy_setopt(curl.get(), CURLOPT_URL, address.constData());
  // An empty proxy also overrides the proxy environment variables, which could otherwise send a
  // loopback request elsewhere.
  curl_easy_setopt(curl.get(), CURLOPT_PROXY, "");
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &collect);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
  long status = 0;
  if (curl_easy_perform(curl.get()) == CURLE_OK)
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
  return status == 200;
}

QByteArray ServiceTest::storedCompanies() const {
  return fetch(http_ + QStringLiteral("/teste-empresas"));
}

bool ServiceTest::registered(const QString &email) const {
  return registerWithService(http_, email);
}

QByteArray ServiceTest::fetch(const QString &url) const {
  const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(),
                                                                 &curl_easy_cleanup);
  const QByteArray address = url.toUtf8();
  QByteArray body;
  curl_easy_setopt(curl.get(), CURLOPT_URL, address.constData());
  curl_easy_setopt(curl.get(), CURLOPT_PROXY, "");
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &collect);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
  const CURLcode code = curl_easy_perform(curl.get());
  long status = 0;
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
  // Neither check ends the test: the caller goes on with whatever arrived, possibly an empty body.
  EXPECT_EQ(code, CURLE_OK) << curl_easy_strerror(code) << " on GET " << address.constData();
  EXPECT_EQ(status, 200) << "GET " << address.constData();
  return body;
}

// The base must name its port: QUrl::port() gives -1 without one, and the result would end in
// ":-1".
QString ServiceTest::hostOf(const QString &base) {
  const QUrl url(base);
  return url.host() + u':' + QString::number(url.port());
}

} // namespace pontelo::test
