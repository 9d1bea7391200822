#include "panel_owner.h"
#include "raw_client.h"

#include <QDeadlineTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <vector>

namespace pontelo::test {
namespace {

// How the service reads the bytes of a request and whom it takes them from, each case against a
// service of its own on loopback.
class ServiceTransport : public testing::Test {
protected:
  void SetUp() override {
    if (!service.failure().isEmpty())
      FAIL() << service.failure().toStdString();
  }

  // Waits for the log to hold every line (it is written every few seconds).
  bool logged(const QList<QByteArray> &lines) const {
    const QDeadlineTimer deadline(8000);
    for (;;) {
      const QByteArray log = service.log();
      if (std::all_of(lines.begin(), lines.end(),
                      [&log](const QByteArray &l) { return log.contains(l); }))
        return true;
      if (deadline.hasExpired())
        return false;
      QThread::msleep(200);
    }
  }

  // A request to one of the service's paths and what it must answer (any body when answer is
  // empty).
  struct Answered {
    const char *what;
    QString path;
    QByteArray body;
    long status;
    QByteArray answer;
  };
  void expectAnswers(const std::vector<Answered> &cases, const QList<QByteArray> &headers = {}) {
    for (const Answered &c : cases) {
      SCOPED_TRACE(c.what);
      const HttpResult result = perform({service.http() + c.path, c.body, headers, {}});
      EXPECT_EQ(result.curlCode, 0);
      EXPECT_EQ(result.status, c.status);
      if (!c.answer.isEmpty()) {
        EXPECT_EQ(result.body, c.answer);
      }
    }
  }

  // The test's loopback client is the trusted proxy; registration stays open, as on loopback.
  ServiceInstance service{true, {}, "aberto", {"--behind-proxy", "127.0.0.1"}};
};

// Where a body ends must be read one way only: anything else is refused with 400 and the
// connection closed, so nothing riding inside the body can pass for a request.
TEST_F(ServiceTransport, AmbiguousFramingIsRefusedAndTheConnectionClosed) {
  ASSERT_EQ(registerCompany(service, "moldura@teste.example", "Loja", kInitialPassword).body, "1");
  const QByteArray form =
      formBody({{"email", "moldura@teste.example"}, {"json", sampleDocument()}});
  const QByteArray smuggled = "GET /teste-empresas HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  const QByteArray start = "POST /app.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                           "Content-Type: application/x-www-form-urlencoded\r\n"
                           "Authorization: Bearer " +
                           kTillKey + "\r\n";
  const QByteArray length = "Content-Length: " + QByteArray::number(form.size()) + "\r\n";
  const QByteArray chunked = "Transfer-Encoding: chunked\r\n";
  const QByteArray chunks = QByteArray::number(form.size(), 16) + "\r\n" + form + "\r\n0\r\n\r\n";
  struct Case {
    const char *what;
    QByteArray bytes;
  };
  const std::vector<Case> cases{
      {"the same Content-Length twice", start + length + length + "\r\n" + form},
      {"two different Content-Length", start + length + "Content-Length: 4\r\n\r\n" + form},
      {"Content-Length with chunked", start + length + chunked + "\r\n" + chunks + smuggled},
      {"chunked with Content-Length after it",
       start + chunked + length + "\r\n" + chunks + smuggled},
      {"chunked twice", start + chunked + chunked + "\r\n" + chunks},
      {"an encoding that is not chunked",
       start + "Transfer-Encoding: gzip, chunked\r\n\r\n" + chunks},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RawClient client(service.http());
    ASSERT_TRUE(client.send(c.bytes));
    const QByteArray answer = client.receive(3000);
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 400")) << answer.data();
    EXPECT_EQ(answer.count("HTTP/1.1"), 1) << "a second request was answered";
    EXPECT_TRUE(client.closedWithin(1000));
  }
  EXPECT_FALSE(documentStored(service, "moldura@teste.example"));

  // The same body framed one way is taken.
  RawClient plain(service.http());
  ASSERT_TRUE(plain.send(start + chunked + "\r\n" + chunks));
  const QByteArray answer = plain.receive(3000);
  EXPECT_TRUE(answer.startsWith("HTTP/1.1 200") && answer.endsWith("\r\n1")) << answer.data();
  EXPECT_TRUE(documentStored(service, "moldura@teste.example"));
}

// Forwarded headers count from the trusted proxy only, and then its last hop only. The log line
// of each request names the client it was counted against; HTTPS as the client saw it brings
// Strict-Transport-Security.
TEST_F(ServiceTransport, ForwardedHeadersCountOnlyFromTheTrustedProxy) {
  struct Case {
    const char *path;
    QByteArray from;
    QList<QByteArray> headers;
    QByteArray client; // as logged
    bool strictTransport;
  };
  const std::vector<Case> cases{
      {"/caso-direto", "127.0.0.1", {}, "127.0.0.1", false},
      {"/caso-proxy", "127.0.0.1", {"X-Forwarded-For: 198.51.100.7"}, "198.51.100.7", false},
      {"/caso-cadeia",
       "127.0.0.1",
       {"X-Forwarded-For: 203.0.113.9, 198.51.100.8"},
       "198.51.100.8",
       false},
      {"/caso-lixo", "127.0.0.1", {"X-Forwarded-For: nao-e-endereco"}, "127.0.0.1", false},
      {"/caso-https",
       "127.0.0.1",
       {"X-Forwarded-For: 198.51.100.9", "X-Forwarded-Proto: https"},
       "198.51.100.9",
       true},
      {"/caso-outro",
       "127.0.0.2",
       {"X-Forwarded-For: 198.51.100.7", "X-Forwarded-Proto: https"},
       "127.0.0.2",
       false},
  };
  QList<QByteArray> lines;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    HttpCall call{service.http() + c.path, {}, c.headers, {}};
    call.sourceAddress = c.from;
    const HttpResult result = perform(call);
    EXPECT_EQ(result.status, 404);
    EXPECT_EQ(!result.header("Strict-Transport-Security").isEmpty(), c.strictTransport);
    lines.append(c.client + " GET " + c.path + " 404");
  }
  EXPECT_TRUE(logged(lines)) << service.log().data();
}

TEST_F(ServiceTransport, HttpsAnswersCarryStrictTransportSecurity) {
  const HttpResult overHttps = perform({service.https() + "/", {}, {}, service.authority()});
  EXPECT_EQ(overHttps.status, 200);
  EXPECT_EQ(overHttps.header("Strict-Transport-Security"), "max-age=31536000");
  EXPECT_TRUE(
      perform({service.http() + "/", {}, {}, {}}).header("Strict-Transport-Security").isEmpty());
}

// Form fields as browsers and the program encode them: '+' for a space, percent escapes, the
// first of repeated names, a name without a value.
TEST_F(ServiceTransport, FormFieldsAreDecodedAsEncoded) {
  const QByteArray body = "CNPJ&email=forma%40teste.example&fantasia=Padaria+do+Sol"
                          "&fantasia=Outra&razao_social=A%2BB+Ltda&proprietario=Ana&pass=" +
                          kInitialPassword;
  ASSERT_EQ(perform({service.http() + "/app2.php", body, {}, {}}).body, "1");
  const QByteArray listing = storedCompanies(service);
  EXPECT_TRUE(listing.contains("Padaria do Sol (A+B Ltda)")) << listing.data();
  EXPECT_FALSE(listing.contains("Outra"));
}

// RFC 9112's strict reading of a request: an HTTP/1.1 request names its Host, and no header holds
// a NUL or a CR that ends no line (a proxy in front may read either as the header's end); a
// target in absolute form is read as its path.
TEST_F(ServiceTransport, StrictRequestsAreReadOneWayOnly) {
  struct Case {
    const char *what;
    QByteArray request;
    const char *status;
  };
  const std::vector<Case> cases{
      {"HTTP/1.1 without Host", "GET /saude HTTP/1.1\r\n\r\n", "HTTP/1.1 400"},
      {"HTTP/1.0 without Host", "GET /saude HTTP/1.0\r\n\r\n", "HTTP/1.1 200"},
      {"a NUL in a header's name",
       QByteArray("GET /saude HTTP/1.1\r\nHost: 127.0.0.1\r\nX-A\0: b\r\n\r\n", 49),
       "HTTP/1.1 400"},
      {"a lone CR in a header", "GET /saude HTTP/1.1\r\nHost: 127.0.0.1\r\nX-A: a\rX-B: b\r\n\r\n",
       "HTTP/1.1 400"},
      {"a lone CR in Host", "GET /saude HTTP/1.1\r\nHost: 127.0.0.1\rX: y\r\n\r\n", "HTTP/1.1 400"},
      {"an absolute-form target", "GET http://127.0.0.1/saude HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
       "HTTP/1.1 200"},
      {"an absolute-form target with a query",
       "GET HTTP://127.0.0.1:80/saude?x=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "HTTP/1.1 200"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RawClient client(service.http());
    ASSERT_TRUE(client.send(c.request));
    const QByteArray answer = client.receive(2000);
    EXPECT_TRUE(answer.startsWith(c.status)) << answer.left(300).data();
  }
}

// Each route keeps the fields it reads; a form with any other is refused unread: "0" to the
// program's posts, 400 to the panel's.
TEST_F(ServiceTransport, FormsWithFieldsTheRouteDoesNotReadAreRefused) {
  ASSERT_EQ(registerCompany(service, "campos@teste.example", "Loja", kInitialPassword).body, "1");
  const QByteArray document =
      formBody({{"email", "campos@teste.example"}, {"json", sampleDocument()}});
  const QList<QByteArray> key{"Authorization: Bearer " + kTillKey};
  const HttpResult stored = perform({service.http() + "/app.php", document, key, {}});
  ASSERT_EQ(stored.body, "1") << "the form as the program posts it";
  expectAnswers(
      {
          {"a document with one more field", "/app.php", document + "&extra=1", 200, "0"},
          {"a registration with one more field", "/app2.php",
           formBody({{"email", "outra@teste.example"}, {"pass", kInitialPassword}, {"x", "1"}}),
           200, "0"},
          {"a login with one more field",
           "/entrar",
           formBody({{"email", "campos@teste.example"}, {"senha", "a"}, {"lembrar", "1"}}),
           400,
           {}},
          {"a log-out with a field", "/sair", "x=1", 400, {}},
      },
      key);
  EXPECT_EQ(perform({service.http() + "/app.php", document + "&extra=1", key, {}})
                .header("X-Pontelo-Motivo"),
            "documento-recusado")
      << "the till is told why";
  EXPECT_TRUE(storedFor(service, "outra@teste.example").isEmpty()) << "nothing registered";
}

// An e-mail carrying a line break or another control character is refused wherever it arrives,
// and whatever an outside value holds, it never starts a line of the log of its own.
TEST_F(ServiceTransport, TextFromOutsideNeverShapesALogLine) {
  const QByteArray forged = "[2027-01-01 00:00:00.000] [dashboard-service] [info] forjada";
  const QByteArray email = "falso@teste.example\n" + forged;
  expectAnswers({
      {"a registration", "/app2.php",
       formBody({{"email", email}, {"fantasia", "Loja"}, {"pass", kInitialPassword}}), 200, "0"},
      {"a registration with an escape", "/app2.php",
       formBody({{"email", "cor\x1b[31m@teste.example"}, {"pass", kInitialPassword}}), 200, "0"},
      {"a post", "/app.php", formBody({{"email", email}, {"json", sampleDocument()}}), 200, "0"},
      {"a login", "/entrar", formBody({{"email", email}, {"senha", "a"}}), 400, {}},
  });
  // A path is text from outside too.
  EXPECT_EQ(
      perform(
          {service.http() + "/x%0a" + QString::fromLatin1(forged.toPercentEncoding()), {}, {}, {}})
          .status,
      404);
  ASSERT_TRUE(logged({"falso@teste.example\\x0a[2027-01-01"}));
  for (const QByteArray &line : service.log().split('\n'))
    EXPECT_FALSE(line.startsWith(forged)) << line.data();
  EXPECT_TRUE(storedCompanies(service).isEmpty() ||
              !storedCompanies(service).contains("falso@teste.example"));
}

} // namespace
} // namespace pontelo::test
