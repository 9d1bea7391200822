// /saude for load balancers and /metrics for Prometheus, on a service behind a proxy on loopback.
#include "panel_owner.h"
#include "prometheus_text.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace pontelo::test {
namespace {

const QByteArray kEmail = "dono@padaria.example";
// The Prometheus server's address; only the proxy's forwarded header says it, nothing connects
// from it.
const QByteArray kMonitor = "192.0.2.8";

HttpResult fetch(const ServiceInstance &service, const char *path, const QByteArray &forwardedFor) {
  QList<QByteArray> headers;
  if (!forwardedFor.isEmpty())
    headers.append("X-Forwarded-For: " + forwardedFor);
  return perform({service.http() + path, {}, headers, {}, {}, {}});
}

class Monitoring : public testing::Test {
protected:
  ServiceInstance service{false,
                          {},
                          QStringLiteral("aberto"),
                          {"--behind-proxy", "127.0.0.1", "--metrics-from", kMonitor}};
};

// The reader of the format is strict: each of these is refused.
TEST(PrometheusText, TheReaderRefusesWhatTheFormatForbids) {
  const char *const refused[] = {
      "a 1",                      // no final line feed
      "1a 1\n",                   // name
      "a{b=\"x\" 1\n",            // unclosed labels
      "a{b=x} 1\n",               // unquoted value
      "a{b=\"\\t\"} 1\n",         // escape
      "a{b=\"x\",b=\"y\"} 1\n",   // label twice
      "a one\n",                  // value
      "a 1\na 2\n",               // series twice
      "a 1\nb 1\na{c=\"d\"} 1\n", // family apart
      "a 1\n# TYPE a counter\n",  // late TYPE
      "# TYPE a meter\na 1\n",    // type
      "# TYPE h histogram\nh_bucket{le=\"1\"} 2\nh_bucket{le=\"+Inf\"} 1\nh_sum 1\nh_count 1\n",
      "# TYPE h histogram\nh_bucket{le=\"1\"} 1\nh_sum 1\nh_count 1\n", // no +Inf
  };
  for (const char *text : refused) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(parsePrometheusText(text, nullptr));
  }
  EXPECT_TRUE(parsePrometheusText("# HELP a x\n# TYPE a counter\na{b=\"\\\"\"} 1.5e3\n", nullptr));
}

// The counts follow what happened, in the Prometheus text format, and a company appears only
// under its opaque label, never its e-mail.
TEST_F(Monitoring, TheMetricsCountWhatHappenedUnderOpaqueLabels) {
  ASSERT_TRUE(service.failure().isEmpty()) << service.failure().toStdString();
  ASSERT_EQ(registerCompany(service, kEmail, "Padaria", kInitialPassword).body, "1");
  ASSERT_EQ(postDocument(service, kEmail, sampleDocument()).body, "1");
  ASSERT_EQ(postDocument(service, "ninguem@padaria.example", sampleDocument()).body, "0");
  ASSERT_EQ(postDocument(service, kEmail, "{\"nada\": 1}").body, "0");
  ASSERT_EQ(logIn(service.http(), kEmail, "errada-123").status, 401);

  const HttpResult answer = fetch(service, "/metrics", {});
  ASSERT_EQ(answer.status, 200);
  EXPECT_TRUE(answer.header("Content-Type").startsWith("text/plain; version=0.0.4"));
  QString mistake;
  const std::optional<Exposition> metrics = parsePrometheusText(answer.body, &mistake);
  ASSERT_TRUE(metrics) << mistake.toStdString() << '\n' << answer.body.toStdString();
  struct Expected {
    const char *name;
    std::map<std::string, std::string> labels;
    double value;
  };
  const Expected expected[] = {
      {"painel_documentos_recebidos_total", {}, 1},
      {"painel_documentos_recusados_total", {{"motivo", "nao_cadastrada"}}, 1},
      {"painel_documentos_recusados_total", {{"motivo", "nao_documento"}}, 1},
      {"painel_documentos_recusados_total", {{"motivo", "chave"}}, 0},
      {"painel_logins_recusados_total", {{"motivo", "senha"}}, 1},
      {"painel_fila_trabalhos", {{"fila", "paginas"}}, 0},
  };
  for (const Expected &e : expected) {
    SCOPED_TRACE(e.name);
    const auto found = metrics->find(e.name, e.labels);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front().value, e.value);
  }
  EXPECT_EQ(metrics->types.at("painel_banco_segundos"), "histogram");
  EXPECT_GE(metrics->find("painel_banco_segundos_count").front().value, 2);
  const auto ages = metrics->find("painel_idade_ultimo_documento_segundos");
  ASSERT_EQ(ages.size(), 1u) << "one company has a document";
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{16}$"))
                  .match(QString::fromStdString(ages.front().labels.at("empresa")))
                  .hasMatch());
  EXPECT_GE(ages.front().value, 0);
  EXPECT_LT(ages.front().value, 600);
  EXPECT_FALSE(answer.body.contains("@")) << "no e-mail";
  EXPECT_FALSE(answer.body.contains("padaria"));
}

// /metrics only to loopback and the configured address, as the proxy forwards them; /saude to
// anyone.
TEST_F(Monitoring, TheMetricsAreOnlyForLoopbackAndTheConfiguredAddress) {
  ASSERT_TRUE(service.failure().isEmpty()) << service.failure().toStdString();
  struct Case {
    QByteArray forwardedFor;
    long metrics;
  };
  const Case cases[] = {
      {{}, 200},          {"127.0.0.1", 200},   {kMonitor, 200},
      {"192.0.2.7", 403}, {"2001:db8::8", 403}, {"192.0.2.80", 403},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.forwardedFor.toStdString());
    EXPECT_EQ(fetch(service, "/metrics", c.forwardedFor).status, c.metrics);
    const HttpResult health = fetch(service, "/saude", c.forwardedFor);
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.body, "ok");
  }
}

} // namespace
} // namespace pontelo::test
