#include "service_test.h"

#include "common/clock.h"
#include "common/log.h"
#include "post/installation_key.h"
#include "sync/failure_cause.h"
#include "sync/upload.h"

#include <QTemporaryDir>

#include <QDateTime>
#include <QFile>
#include <vector>

namespace pontelo::test {
namespace {

const QByteArray kSecret =
    QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");

class FixedClock final : public Clock {
public:
  QDateTime now() const override { return QDateTime(QDate(2026, 3, 2), QTime(9, 0)); }
};

TEST(ServiceOriginTest, NamesSchemeHostAndPortWhateverTheAddressAdds) {
  struct Case {
    const char *address;
    const char *origin; // empty: no origin
    bool secure;
  };
  const std::vector<Case> cases{
      {"https://Painel.Loja.com.br/app.php", "https://painel.loja.com.br:443", true},
      {"HTTPS://painel.loja.com.br:8443/x/app2.php?a=1", "https://painel.loja.com.br:8443", true},
      {"http://usuario:senha@painel.loja.com.br/app.php", "http://painel.loja.com.br:80", false},
      {"http://127.0.0.1:8080/app.php", "http://127.0.0.1:8080", true},
      {"http://127.10.0.3/app.php", "http://127.10.0.3:80", true},
      {"http://localhost:9/app.php", "http://localhost:9", true},
      {"http://[::1]:8080/app.php", "http://[::1]:8080", true},
      {"http://128.0.0.1/app.php", "http://128.0.0.1:80", false},
      {"http://127.0.0.1.exemplo.com/app.php", "http://127.0.0.1.exemplo.com:80", false},
      {"ftp://painel.loja.com.br/app.php", "", false},
      {"painel.loja.com.br/app.php", "", false},
      {"", "", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.address);
    const std::optional<ServiceOrigin> origin = ServiceOrigin::of(QString::fromUtf8(c.address));
    if (*c.origin == '\0') {
      EXPECT_FALSE(origin.has_value());
      continue;
    }
    ASSERT_TRUE(origin.has_value());
    EXPECT_EQ(origin->text().toStdString(), c.origin);
    EXPECT_EQ(origin->secure(), c.secure);
  }
}

TEST(InstallationKeyTest, IsTheHmacOfTheOriginAndDiffersFromServiceToService) {
  const auto key = [](const char *address) {
    return installationKey(kSecret, *ServiceOrigin::of(QString::fromUtf8(address))).toStdString();
  };
  // HMAC-SHA256 of "https://painel.loja.com.br:443" under the secret, as openssl computes it.
  EXPECT_EQ(key("https://painel.loja.com.br/app.php"),
            "76df3d21f0a2a4b0a2d5cc9c20eb836e5a194a062e0e866c97f23a10cd85dd83");
  EXPECT_EQ(key("https://painel.loja.com.br/app.php"),
            key("https://PAINEL.loja.com.br:443/app2.php"));
  EXPECT_NE(key("https://painel.loja.com.br/app.php"),
            key("https://painel.loja.com.br:8443/app.php"));
  EXPECT_NE(key("https://painel.loja.com.br/app.php"), key("https://outro.com.br/app.php"));
  EXPECT_NE(key("https://painel.loja.com.br/app.php"),
            key("http://painel.loja.com.br:443/app.php"));
}

TEST(ServiceKeysTest, SendsTheKeyOnlyWhereNobodyOnTheWayCanReadItAndSaysOnceWhy) {
  MemoryLog log;
  const FixedClock clock;
  int secretReads = 0;
  ServiceKeys keys(
      [&] {
        ++secretReads;
        return kSecret;
      },
      log, clock);

  EXPECT_FALSE(keys.authorization(QStringLiteral("http://painel.loja.com.br/app.php")));
  EXPECT_FALSE(keys.authorization(QStringLiteral("http://painel.loja.com.br/app2.php")));
  EXPECT_EQ(secretReads, 0) << "no secret is made for a post that does not carry it";
  ASSERT_EQ(log.lines().size(), 3) << log.lines().join(u'\n').toStdString();
  EXPECT_TRUE(log.lines().first().contains(u"http://painel.loja.com.br:80"));
  EXPECT_FALSE(keys.authorization(QStringLiteral("http://outra.com.br/app.php")));
  EXPECT_EQ(log.lines().size(), 6) << "each address is explained once";

  const std::optional<QByteArray> secure =
      keys.authorization(QStringLiteral("https://painel.loja.com.br/app.php"));
  ASSERT_TRUE(secure);
  EXPECT_EQ(secure->toStdString(),
            "Bearer 76df3d21f0a2a4b0a2d5cc9c20eb836e5a194a062e0e866c97f23a10cd85dd83");
  EXPECT_TRUE(keys.authorization(QStringLiteral("http://127.0.0.1:8080/app.php")));
  EXPECT_EQ(log.lines().size(), 6);
  for (const QString &line : log.lines())
    EXPECT_FALSE(line.contains(u"76df3d21")) << "the key never reaches the log";
}

using KeyedPostTest = ServiceTest;

// The registration form the program posts for the company of that e-mail.
FormFields registrationOf(const QString &email) {
  return {{QStringLiteral("CNPJ"), QStringLiteral("12.345.678/0001-90")},
          {QStringLiteral("razao_social"), QStringLiteral("Loja Ltda")},
          {QStringLiteral("fantasia"), QStringLiteral("Loja")},
          {QStringLiteral("proprietario"), QStringLiteral("Ana")},
          {QStringLiteral("email"), email},
          {QStringLiteral("pass"), QStringLiteral("807391")}};
}

// The service's recording path shows what a peer that reads only the form gets: the same body as
// a post without the key, plus one header.
TEST_F(KeyedPostTest, CarriesTheKeyOfTheServiceItPostsToAndLeavesTheFormAsItWas) {
  MemoryLog log;
  const FixedClock clock;
  ServiceKeys keys([] { return kSecret; }, log, clock);
  const FormFields fields{{QStringLiteral("email"), QStringLiteral("loja@exemplo.com.br")},
                          {QStringLiteral("json"), QStringLiteral("{\"a\":1}")}};

  for (const QString &base : {http(), https()}) {
    SCOPED_TRACE(base.toStdString());
    const QString keyedToken = newToken();
    CurlFormPoster keyed(trusting(), nullptr, &keys);
    EXPECT_EQ(keyed.post(testPath(base, keyedToken, "corpo=1"), fields).toStdString(), "1");
    const QString plainToken = newToken();
    CurlFormPoster plain(trusting());
    EXPECT_EQ(plain.post(testPath(base, plainToken, "corpo=1"), fields).toStdString(), "1");

    const QByteArray expectedHeader =
        "Authorization: Bearer " + installationKey(kSecret, *ServiceOrigin::of(base)) + '\n';
    QByteArray keyedRequest = recordedRequest(keyedToken);
    ASSERT_TRUE(keyedRequest.contains(expectedHeader)) << keyedRequest.toStdString();
    keyedRequest.replace(expectedHeader, "");
    keyedRequest.replace(keyedToken.toLatin1(), plainToken.toLatin1());
    EXPECT_EQ(keyedRequest.toStdString(), recordedRequest(plainToken).toStdString());
  }
}

// The whole protocol against the real service over HTTPS: the installation that registered the
// company posts its figures; another installation, or a program without a key, cannot.
TEST_F(KeyedPostTest, OnlyTheInstallationThatRegisteredPostsForItsCompany) {
  QFile fixture(QStringLiteral(PONTELO_SOURCE_DIR "/tests/document/fixtures/small_both.txt"));
  ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
  const QString document = QString::fromUtf8(fixture.readAll()).trimmed();
  const QString email = newToken() + QStringLiteral("@loja.com.br");
  MemoryLog log;
  const FixedClock clock;
  const QByteArray otherSecret = QByteArray(32, '\x5a');
  ServiceKeys till([] { return kSecret; }, log, clock);
  ServiceKeys other([&] { return otherSecret; }, log, clock);

  CurlFormPoster registering(trusting(), nullptr, &till);
  ASSERT_EQ(
      registering.post(https() + QStringLiteral("/app2.php"), registrationOf(email)).toStdString(),
      "1");

  struct Case {
    const char *who;
    ServiceKeys *keys;
    const char *answer;
  };
  for (const Case &c :
       {Case{"another installation", &other, "0"}, Case{"a program without a key", nullptr, "0"},
        Case{"the installation that registered", &till, "1"}}) {
    SCOPED_TRACE(c.who);
    CurlFormPoster poster(trusting(), nullptr, c.keys);
    EXPECT_EQ(poster
                  .post(https() + QStringLiteral("/app.php"),
                        {{QStringLiteral("email"), email}, {QStringLiteral("json"), document}})
                  .toStdString(),
              c.answer);
  }
}

// A till registered through 127.0.0.1 and then pointed at localhost, the same service: the key is
// made for the origin's text, so every post is refused, and the cause names the origin the key was
// made for and the one the post went to, never the key. The origin that took the key outlives the
// run in its record.
TEST_F(KeyedPostTest, AKeyRefusedUnderAnotherNameOfTheServiceNamesBothOrigins) {
  QFile fixture(QStringLiteral(PONTELO_SOURCE_DIR "/tests/document/fixtures/small_both.txt"));
  ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
  const QString document = QString::fromUtf8(fixture.readAll()).trimmed();
  const QString email = newToken() + QStringLiteral("@loja.com.br");
  QTemporaryDir state;
  const QString record = state.filePath(QStringLiteral("estado/origem-da-chave.txt"));
  MemoryLog log;
  const FixedClock clock;
  {
    ServiceKeys till([] { return kSecret; }, log, clock, record);
    CurlFormPoster registering({}, nullptr, &till);
    ASSERT_EQ(
        registering.post(http() + QStringLiteral("/app2.php"), registrationOf(email)).toStdString(),
        "1");
  }
  const QString registeredAt = ServiceOrigin::of(http())->text();
  QString localhost = http();
  localhost.replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));

  ServiceKeys till([] { return kSecret; }, log, clock, record); // a later run
  CurlFormPoster poster({}, nullptr, &till);
  Options options;
  options.set(option::email, email);
  options.set(option::api, localhost + QStringLiteral("/app.php"));
  QString cause;
  EXPECT_FALSE(insere_dados(document, options, poster, log, clock, &cause));
  EXPECT_EQ(cause, refusalCause(QStringLiteral("chave-recusada"), {.address = options[option::api],
                                                                   .setting = QStringLiteral("api"),
                                                                   .email = email,
                                                                   .keyAcceptedBy = registeredAt}));
  EXPECT_TRUE(cause.contains(registeredAt)) << cause.toStdString();
  EXPECT_TRUE(cause.contains(ServiceOrigin::of(localhost)->text())) << cause.toStdString();
  EXPECT_FALSE(
      cause.contains(QString::fromLatin1(installationKey(kSecret, *ServiceOrigin::of(localhost)))));
  EXPECT_FALSE(
      cause.contains(QString::fromLatin1(installationKey(kSecret, *ServiceOrigin::of(http())))));

  options.set(option::api, http() + QStringLiteral("/app.php"));
  EXPECT_TRUE(insere_dados(document, options, poster, log, clock, &cause));
}

} // namespace
} // namespace pontelo::test
