#include "service_test.h"

#include <QByteArray>
#include <vector>

namespace pontelo::test {
namespace {

// Proxy variables that curl would otherwise obey, all pointing at a port where nothing listens.
class DeadProxyEnvironment final {
public:
  DeadProxyEnvironment() {
    for (const char *name : kNames)
      qputenv(name, "http://127.0.0.1:1");
  }
  ~DeadProxyEnvironment() {
    for (const char *name : kNames)
      qunsetenv(name);
  }

private:
  static constexpr const char *kNames[] = {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy",
                                           "ALL_PROXY"};
};

using FormPostRequestTest = ServiceTest;

// One post with every character class the encoding must get right, seen by the service exactly as
// it arrived: request line, headers (in the service's order), empty line, body.
TEST_F(FormPostRequestTest, ArrivesByteForByteOverHttpAndHttps) {
  const DeadProxyEnvironment proxies;
  const FormFields fields{
      {"email", QStringLiteral("joão+ana@loja.com.br")},
      {"json", QStringLiteral(R"({"nome":"Café & Cia","conta":"a=b","taxa":"5%","obs":"x+y z"})")},
      {QStringLiteral("razão social"), ""},
  };
  const QByteArray body = "email=jo%C3%A3o%2Bana%40loja.com.br"
                          "&json=%7B%22nome%22%3A%22Caf%C3%A9+%26+Cia%22%2C%22conta%22%3A%22a%3Db"
                          "%22%2C%22taxa%22%3A%225%25%22%2C%22obs%22%3A%22x%2By+z%22%7D"
                          "&raz%C3%A3o+social=";

  struct Case {
    const char *what;
    QString base;
    // How the address is written; the credentials must not turn into an Authorization header.
    QString (*address)(const QString &path);
  };
  const auto plain = [](const QString &path) { return path; };
  const auto withCredentials = [](const QString &path) {
    return QString(path).replace(QStringLiteral("://"), QStringLiteral("://usuario:senha@"));
  };
  const std::vector<Case> cases{
      {"http", http(), plain},
      {"https", https(), plain},
      {"credentials in the address", http(), withCredentials},
  };

  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const QString token = newToken();
    CurlFormPoster poster(trusting());
    const QString answer = poster.post(c.address(testPath(c.base, token, "corpo=1")), fields);
    EXPECT_EQ(answer.toStdString(), "1");
    const QByteArray expected = "POST /teste/" + token.toLatin1() +
                                "?corpo=1 HTTP/1.1\n"
                                "Accept: text/html, image/gif, image/x-xbitmap, image/jpeg, "
                                "image/pjpeg, */*\n"
                                "Content-Length: 184\n"
                                "Content-Type: application/x-www-form-urlencoded\n"
                                "Host: " +
                                hostOf(c.base).toLatin1() +
                                "\n"
                                "User-Agent: Mozilla/4.0\n"
                                "\n" +
                                body;
    EXPECT_EQ(recordedRequest(token).toStdString(), expected.toStdString());
  }
}

} // namespace
} // namespace pontelo::test
