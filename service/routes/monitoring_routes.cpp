#include "monitoring_routes.h"

#include "common/error.h"
#include "loopback_address.h"

#include <spdlog/spdlog.h>

namespace pontelo::service {

HttpResponse MonitoringRoutes::health() const {
  const auto start = std::chrono::steady_clock::now();
  try {
    // A write, not a read: a store whose writer another process holds reads well and takes no
    // post.
    store_.takeWrite();
  } catch (const Error &) {
    spdlog::warn("saúde: {}", caughtMessage().toStdString());
    // The store's own words (its file, its server) stay in the log.
    return HttpResponse::text(503, "banco indisponível: o banco não aceitou uma gravação");
  }
  metrics_.storeTook(std::chrono::steady_clock::now() - start);
  return HttpResponse::text(200, "ok");
}

HttpResponse MonitoringRoutes::metrics(const HttpRequest &request) const {
  const QString client = QString::fromStdString(request.clientAddress);
  if (!isLoopback(client) && (metricsFrom_.isEmpty() || client != metricsFrom_))
    return HttpResponse::text(403, "recusado");
  std::vector<QueueDepth> depths;
  for (const auto &[name, queue] : queues_)
    depths.push_back({name, queue->depth()});
  HttpResponse response =
      HttpResponse::text(200, metrics_.exposition(depths, store_.documentAges(), clock_.now()));
  response.contentType = "text/plain; version=0.0.4; charset=utf-8";
  response.headers.emplace_back("Cache-Control", "no-store");
  return response;
}

} // namespace pontelo::service
