/*
 * Keeps running totals of what the service does and writes them as Prometheus text on request.
 * storeTook() sorts a duration into a histogram bucket; exposition() reads the counters one by one
 * while other threads may still add to them, so its output is no single snapshot. Queue depths and
 * document ages are not kept here: the caller passes them in, with the time to measure ages from.
 * Exposition gathers the text, and a family must be opened before its samples.
 */
#include "service_metrics.h"

namespace pontelo::service {
namespace {

// Indexed by the value of Refusal, so the order must follow that enum: StoreFailed is 3 and gives
// falha_banco. A new reason needs a name here and a larger refused_.
const char *const kRefusalNames[] = {"nao_documento", "nao_cadastrada", "chave", "falha_banco"};

class Exposition final {
public:
  void family(const char *name, const char *type, const char *help) {
    text_ += "# HELP " + std::string(name) + ' ' + help + "\n# TYPE " + name + ' ' + type + '\n';
  }
  void sample(const std::string &name, const std::string &labels, double value) {
    text_ += name;
    if (!labels.empty())
      text_ += '{' + labels + '}';
    // Fifteen digits keep counts below 10^15 whole; with six, 1234567 would come out as
    // 1.23457e+06.
    text_ += ' ' + QByteArray::number(value, 'g', 15).toStdString() + '\n';
  }
  QByteArray bytes() const { return QByteArray::fromStdString(text_); }

private:
  std::string text_;
};

} // namespace

void ServiceMetrics::storeTook(std::chrono::steady_clock::duration spent) {
  const double seconds = std::chrono::duration<double>(spent).count();
  ++storeCalls_;
  storeMicroseconds_ +=
      std::uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(spent).count());
  // Only the first bound that holds the duration is counted: 3 ms goes to 0.005 alone. Above 2.5 s
  // no bucket takes it, and the call shows only in the count and the sum.
  for (std::size_t i = 0; i < kBounds.size(); ++i)
    if (seconds <= kBounds[i]) {
      ++storeBuckets_[i];
      break;
    }
}

QByteArray ServiceMetrics::exposition(const std::vector<QueueDepth> &queues,
                                      const QList<DocumentAge> &ages, const QDateTime &now) const {
  Exposition out;
  out.family("painel_documentos_recebidos_total", "counter", "Documentos gravados.");
  out.sample("painel_documentos_recebidos_total", {}, double(stored_));
  out.family("painel_documentos_recusados_total", "counter",
             "Documentos respondidos com 0, por motivo.");
  for (std::size_t i = 0; i < refused_.size(); ++i)
    out.sample("painel_documentos_recusados_total",
               std::string("motivo=\"") + kRefusalNames[i] + '"', double(refused_[i]));
  out.family("painel_logins_recusados_total", "counter",
             "Logins recusados: senha errada, ou tentativa antes do fim da espera.");
  out.sample("painel_logins_recusados_total", "motivo=\"senha\"", double(loginsRefused_));
  out.sample("painel_logins_recusados_total", "motivo=\"espera\"", double(loginsSlowed_));
  out.family("painel_emails_total", "counter",
             "E-mails aos donos: enviados, falhas postas para nova tentativa, descartados após "
             "um dia.");
  out.sample("painel_emails_total", "resultado=\"enviado\"", double(mail_.sent));
  out.sample("painel_emails_total", "resultado=\"nova_tentativa\"", double(mail_.retried));
  out.sample("painel_emails_total", "resultado=\"descartado\"", double(mail_.dropped));
  out.family("painel_paginas_desenhadas_total", "counter",
             "Páginas de empresa desenhadas; as outras saíram como estavam guardadas.");
  out.sample("painel_paginas_desenhadas_total", {}, double(pagesDrawn_));
  out.family("painel_fila_trabalhos", "gauge", "Trabalhos esperando em cada fila.");
  for (const QueueDepth &queue : queues)
    out.sample("painel_fila_trabalhos", "fila=\"" + queue.name + '"', double(queue.depth));
  out.family("painel_banco_segundos", "histogram",
             "Tempo de cada gravação de documento e de cada verificação do banco.");
  // Read once, so that the +Inf bucket and the count agree even if a call is counted meanwhile.
  const std::uint64_t calls = storeCalls_;
  std::uint64_t cumulative = 0;
  for (std::size_t i = 0; i < kBounds.size(); ++i) {
    // The format wants each bucket to include the shorter ones: after a single 3 ms call, le
    // 0.0025 says 0 and every bound from 0.005 says 1.
    cumulative += storeBuckets_[i];
    out.sample("painel_banco_segundos_bucket",
               "le=\"" + QByteArray::number(kBounds[i], 'g', 6).toStdString() + '"',
               double(cumulative));
  }
  out.sample("painel_banco_segundos_bucket", "le=\"+Inf\"", double(calls));
  out.sample("painel_banco_segundos_sum", {}, double(storeMicroseconds_) / 1e6);
  out.sample("painel_banco_segundos_count", {}, double(calls));
  out.family("painel_idade_ultimo_documento_segundos", "gauge",
             "Há quanto tempo chegou o último documento de cada empresa (rótulo opaco).");
  // A document stamped later than now gets age 0, not a negative one.
  for (const DocumentAge &age : ages)
    out.sample("painel_idade_ultimo_documento_segundos",
               "empresa=\"" + age.label.toStdString() + '"',
               double(std::max<qint64>(0, age.receivedAt.msecsTo(now))) / 1000.0);
  return out.bytes();
}

} // namespace pontelo::service
