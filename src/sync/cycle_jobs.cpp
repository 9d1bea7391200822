/*
 * Names the cycle's jobs and picks the first non-empty message or cause from its failures.
 */
#include "sync/cycle_jobs.h"

#include <array>

namespace pontelo {

QString jobName(MirrorJob job) {
  // Indexed by the enum's value with no bounds check: the names must keep MirrorJob's order, and a
  // new job needs an entry and a larger size.
  static const std::array<const char *, 10> kNames{
      "deleteImplausibleSales", "TotalVendas",      "TotalVendasFICAL", "TotalVendasDIA",
      "lucratividade",          "formadepagamento", "contasapagar",     "receber",
      "ficha_cliente",          "produtos"};
  return QLatin1String(kNames[size_t(job)]);
}

QString firstMessage(const QList<JobFailure> &failures) {
  for (const JobFailure &failure : failures)
    if (!failure.message.isEmpty())
      return failure.message;
  return {};
}

QString firstCause(const QList<JobFailure> &failures) {
  for (const JobFailure &failure : failures)
    if (!failure.cause.isEmpty())
      return failure.cause;
  return {};
}

} // namespace pontelo
