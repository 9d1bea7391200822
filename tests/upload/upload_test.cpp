/*
 * Runs insere_dados with a real curl poster against the local test service and checks its boolean
 * result, the cause it reports, the lines it logs and what reached the service. The upload helper
 * writes address and e-mail into the shared settings, posts, and leaves any log lines in the
 * fixture's log. Expected values come from tables of cases whose query strings tell the service
 * how to answer. Tokens tie a post to the request recorded for it, and the storage test reads the
 * service's company listing instead. A document is stored only for an e-mail registered
 * beforehand, so registration has to precede the upload there.
 */
#include "common/clock.h"
#include "common/log.h"
#include "service_test.h"
#include "sync/failure_cause.h"
#include "sync/upload.h"

#include <QFile>
#include <QStringList>
#include <chrono>
#include <functional>
#include <vector>

namespace pontelo::test {
namespace {

// GoogleTest builds a new fixture for each test, so settings and log start empty in a test but
// carry over between uploads inside it. A loop that expects log lines must therefore reset the log
// itself.
class UploadTest : public ServiceTest {
protected:
  // Sets the two options the upload reads, then runs it.
  bool upload(const QString &address, const FormPostOptions &options,
              const QString &email = QStringLiteral("loja@teste.example"),
              const QString &document = QStringLiteral(R"({"vendas":1})"),
              QString *cause = nullptr) {
    settings.set(option::api, address);
    settings.set(option::email, email);
    // The poster lives for one call because its options are fixed at construction and the cases
    // differ in timeout and trusted authority.
    CurlFormPoster poster(options);
    return insere_dados(document, settings, poster, log, clock, cause);
  }

  Options settings; // named so beside the post's own options
  MemoryLog log;
  // The frozen time is what lets tests compare the whole first log line, which ends in 14/12/2025
  // 16:05:03.
  FixedClock clock{QDateTime(QDate(2025, 12, 14), QTime(16, 5, 3))};
};

// The service's reason reaches the cause line and nothing else: the log holds what it held, a
// refusal without a reason has no cause, and an error status or no answer at all names api=.
TEST_F(UploadTest, ARefusalGivesTheServicesReasonAndTheLogStaysAsItWas) {
  const QString email = QStringLiteral("loja@teste.example");
  // Relies on nothing listening on port 1 of the loopback address. The connection is then refused
  // at once, so this case needs no shortened timeout.
  const QString gone = QStringLiteral("http://127.0.0.1:1/app.php");
  const struct {
    const char *name;
    QString query;  // of the service's misbehaving path; empty: an address nobody answers on
    QString reason; // empty: a cause that names api=
    bool logged;
  } cases[] = {
      {"email-desconhecido", "corpo=0&motivo=email-desconhecido", "email-desconhecido", false},
      {"chave-ausente", "corpo=0&motivo=chave-ausente", "chave-ausente", false},
      {"chave-recusada", "corpo=0&motivo=chave-recusada", "chave-recusada", false},
      {"documento-recusado", "corpo=0&motivo=documento-recusado", "documento-recusado", false},
      {"nao-aprovado", "corpo=0&motivo=nao-aprovado", "nao-aprovado", false},
      {"codigo-errado", "corpo=0&motivo=codigo-errado", "codigo-errado", false},
      {"limite", "corpo=0&motivo=limite", "limite", false},
      {"banco-indisponivel", "corpo=0&motivo=banco-indisponivel", "banco-indisponivel", false},
      {"a reason the program does not know", "corpo=0&motivo=novo", "novo", false},
      {"a full queue", "corpo=0&status=503&motivo=limite", "limite", true},
      // A hostile peer's header is kept only as long as a code can be.
      {"a reason too long to be one", "corpo=0&motivo=" + QString(2000, u'x'), QString(64, u'x'),
       false},
      {"an error status without a reason", "status=500", {}, true},
      {"nobody answers", {}, {}, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    log = MemoryLog();
    const QString address = c.query.isEmpty() ? gone : testPath(http(), newToken(), c.query);
    // A marker no real cause equals, so a call that leaves the pointer untouched fails the
    // comparisons below.
    QString cause = QStringLiteral("not set");
    EXPECT_FALSE(upload(address, trusting(), email, QStringLiteral("{}"), &cause));
    // The expected cause is built from the same address and e-mail the upload was given, because
    // the wording may depend on them.
    const PostedTo post{
        .address = address, .setting = QStringLiteral("api"), .email = email, .keyAcceptedBy = {}};
    if (!c.reason.isEmpty()) {
      EXPECT_EQ(cause, refusalCause(c.reason, post));
    } else {
      // The second line is read just below, so a wrong count must stop here. ASSERT leaves the
      // whole test, not just this case.
      ASSERT_EQ(log.lines().size(), 2);
      EXPECT_EQ(cause, unreachableCause(post, log.lines().at(1)));
      // The comparison above uses the program's own function on both sides; this literal pins the
      // wording the user reads.
      EXPECT_TRUE(cause.startsWith("Não foi possível enviar ao serviço: confira api= do app.ini (" +
                                   address + "). Detalhe: "))
          << cause.toStdString();
    }
    // Cause and log are independent: status 503 with the reason limite gives both a refusal cause
    // and two log lines, while the same reason without an error status logs nothing.
    if (c.logged) {
      ASSERT_EQ(log.lines().size(), 2);
      EXPECT_EQ(log.lines().first(), "Falha ao atualizar JSON - 14/12/2025 16:05:03");
    } else {
      EXPECT_EQ(log.lines(), QStringList());
    }
  }
  // A refusal without a reason is what it always was: no cause, no line.
  log = MemoryLog();
  // Starting from the marker again proves that a refusal without a reason clears the caller's
  // string to empty.
  QString cause = QStringLiteral("not set");
  EXPECT_FALSE(upload(testPath(http(), newToken(), "corpo=0"), trusting(), email,
                      QStringLiteral("{}"), &cause));
  EXPECT_EQ(cause, QString());
  EXPECT_EQ(log.lines(), QStringList());
}

TEST_F(UploadTest, SucceedsExactlyOnTheAnswerOneAndLogsNoAnswer) {
  struct Case {
    QString answer;
    bool accepted;
  };
  // Whitespace around the digit is tolerated, so " 1\r\n" and "\t1\n" succeed. What is left must
  // be exactly "1": "11" and "1 1" fail.
  const std::vector<Case> cases{
      {"1", true},   {" 1\r\n", true}, {"1   ", true}, {"\t1\n", true}, {"11", false},
      {"ok", false}, {"0", false},     {"", false},    {"1 1", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.answer.toStdString());
    // The answer has to be encoded, since raw spaces, tabs and line breaks would not survive in a
    // URL query.
    const QString address = testPath(http(), newToken(), "corpo=" + queryValue(c.answer));
    EXPECT_EQ(upload(address, trusting()), c.accepted);
    // The log is not reset in this loop, so a line written by one case also fails the ones after
    // it.
    EXPECT_EQ(log.lines(), QStringList());
  }
}

TEST_F(UploadTest, EveryFailureToGetAnAnswerGivesFalseAndTwoLogLines) {
  // One second in all keeps the two silent cases short; the other cases keep the default limit.
  FormPostOptions impatient = trusting();
  impatient.totalTimeout = std::chrono::seconds(1);
  const QString redirectToken = newToken();

  struct Case {
    const char *what;
    QString address;
    FormPostOptions options;
    QString message;  // the whole second line, when it is ours
    QString contains; // a part of it, when it comes from the transport
  };
  const std::vector<Case> cases{
      {"HTTP 500",
       testPath(http(), newToken(), "status=500&corpo=1"),
       trusting(),
       "O serviço respondeu com o status HTTP 500.",
       {}},
      {"HTTP 404",
       testPath(http(), newToken(), "status=404&corpo=1"),
       trusting(),
       "O serviço respondeu com o status HTTP 404.",
       {}},
      {"redirect",
       testPath(http(), redirectToken, "local=/app.php&corpo=1"),
       trusting(),
       "O serviço respondeu com um redirecionamento (HTTP 302) para " + http() +
           "/app.php; redirecionamentos não são seguidos.",
       {}},
      {"unreachable port", "http://127.0.0.1:1/app.php", trusting(), {}, "Failed to connect"},
      // The program's own configuration: the system's trust store, which knows nothing of the
      // test authority.
      {"unknown certificate", https() + "/app.php", FormPostOptions{}, {}, "certificate"},
      {"never answers over http",
       testPath(http(), newToken(), "silencio=1"),
       impatient,
       {},
       "timed out"},
      {"never answers over https",
       testPath(https(), newToken(), "silencio=1"),
       impatient,
       {},
       "timed out"},
      {"empty address", "", trusting(), "Endereço do serviço não informado.", {}},
      {"not an http address", "file:///etc/hostname", trusting(), {}, "file"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    log = MemoryLog();
    EXPECT_FALSE(upload(c.address, c.options));
    // Continuing instead of asserting lets the remaining cases run, and still keeps the indexing
    // below within range.
    if (log.lines().size() != 2) {
      ADD_FAILURE() << "expected two log lines:\n" << log.lines().join('\n').toStdString();
      continue;
    }
    EXPECT_EQ(log.lines()[0].toStdString(), "Falha ao atualizar JSON - 14/12/2025 16:05:03");
    const std::string message = log.lines()[1].toStdString();
    // An empty message selects the looser check, as the transport's wording is not the program's.
    // For the unreachable port the line must start with the program's prefix and contain "Failed
    // to connect" somewhere.
    if (c.message.isEmpty()) {
      EXPECT_TRUE(log.lines()[1].startsWith("Falha na comunicação com o serviço: ")) << message;
      EXPECT_TRUE(log.lines()[1].contains(c.contains)) << message;
    } else {
      EXPECT_EQ(message, c.message.toStdString());
    }
  }
}

TEST_F(UploadTest, PostsTheEmailThenTheDocumentAsTheOptionsHoldThemWhenItRuns) {
  struct Case {
    QString email;
    QString document;
    QByteArray body;
  };
  const std::vector<Case> cases{
      {"loja@teste.example", R"({"a":"São João"})",
       "email=loja%40teste.example&json=%7B%22a%22%3A%22S%C3%A3o+Jo%C3%A3o%22%7D"},
      // The empty text of a document that failed is still sent.
      {"loja@teste.example", "", "email=loja%40teste.example&json="},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.body.toStdString());
    const QString token = newToken();
    EXPECT_TRUE(upload(testPath(https(), token, "corpo=1"), trusting(), c.email, c.document));
    const QByteArray request = recordedRequest(token);
    // The body is what follows the first blank line, the 2 skipping both newlines. Without a blank
    // line indexOf gives -1, mid starts at 1 and the comparison fails.
    EXPECT_EQ(request.mid(request.indexOf("\n\n") + 2).toStdString(), c.body.toStdString());
  }
  EXPECT_EQ(log.lines(), QStringList());
}

// The service would file the document where no page shows it and still answer "1".
TEST_F(UploadTest, AnEmptyEmailFailsBeforeAnythingIsPostedAndNamesTheKey) {
  for (const char *email : {"", "   ", "\t"}) {
    SCOPED_TRACE(email);
    // Calls insere_dados directly rather than through the helper, so that each address has its own
    // log and the two lines can be compared whole.
    MemoryLog fresh;
    const QString token = newToken();
    // This path would answer "1", so a false result can only come from the check on the e-mail.
    settings.set(option::api, testPath(http(), token, "corpo=1"));
    settings.set(option::email, QString::fromLatin1(email));
    CurlFormPoster poster(trusting());
    EXPECT_FALSE(insere_dados(QStringLiteral("{}"), settings, poster, fresh, clock));
    EXPECT_FALSE(received(token)) << "posted";
    EXPECT_EQ(fresh.lines(),
              QStringList({"Falha ao atualizar JSON - 14/12/2025 16:05:03",
                           "O e-mail da empresa está vazio: preencha a chave \"email\" do app.ini "
                           "(\"Email vinculado a empresa\")."}));
  }
}

// The service stores documents of registered companies only, and only dashboard documents: the
// program's own layout, here with members of the test's in front.
TEST_F(UploadTest, TheServiceStoresAJsonDocumentAndRefusesAnythingElse) {
  // Puts the members right after the first brace: {"a":1} with "x":2 becomes {"x":2,"a":1}.
  // Members must not end in a comma, and text before the brace stays. EXPECT is used because
  // ASSERT cannot return from a function that gives back a value.
  const auto dashboard = [](const QString &members) {
    QFile file(QStringLiteral(PONTELO_SOURCE_DIR "/tests/document/fixtures/small_both.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    return text.replace(text.indexOf(u'{'), 1, u'{' + members + u',');
  };
  // The accent, ampersand and angle brackets show whether UTF-8 and HTML escaping hold on the way
  // to the page.
  const QString members = R"("empresa":"Pão & Café <Ltda>","total":1.5)";
  struct Case {
    const char *what;
    QString base;
    QString document;
    bool accepted;
  };
  const std::vector<Case> cases{
      {"http", http(), dashboard(members), true},
      {"https", https(), dashboard(members), true},
      {"not json", http(), "{\"empresa\":", false},
      {"empty document", https(), "", false},
      {"json, not a dashboard document", http(), "{" + members + "}", false},
      // A real document is tens of kilobytes, well past the HTTP library's own form limit.
      {"large document", http(), dashboard(members + R"(,"texto":")" + QString(40000, u'x') + "\""),
       true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // A new e-mail per case means a document stored by an earlier case cannot satisfy this one.
    const QString email = newToken() + "@teste.example";
    ASSERT_TRUE(registered(email));
    EXPECT_EQ(upload(c.base + "/app.php", trusting(), email, c.document), c.accepted);
    // Refused documents leave the log empty too: the service did answer, just not with "1".
    EXPECT_EQ(log.lines(), QStringList());
    const QByteArray page = storedCompanies();
    const qsizetype section = page.indexOf("<h2>" + email.toUtf8() + "</h2>");
    ASSERT_GE(section, 0);
    // Cuts the page down to this company's section, so the placeholder or document of another
    // company is not counted.
    const QByteArray stored = page.mid(section, page.indexOf("</section>", section) - section);
    EXPECT_EQ(!stored.contains("Nenhum documento recebido."), c.accepted);
    if (c.accepted) {
      // The page shows the document HTML-escaped, and the spaces before the brace are the
      // fixture's own, kept by the insertion.
      EXPECT_TRUE(stored.contains("<pre>   {&quot;empresa&quot;:&quot;Pão &amp; Café &lt;Ltda&gt;"
                                  "&quot;,&quot;total&quot;:1.5,"));
    }
  }
  // The same document was accepted above, so the missing registration is what makes this one fail.
  EXPECT_FALSE(
      upload(http() + "/app.php", trusting(), newToken() + "@teste.example", dashboard(members)))
      << "a company that never registered";
}

} // namespace
} // namespace pontelo::test
