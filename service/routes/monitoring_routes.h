#pragma once

#include "common/clock.h"
#include "company_store.h"
#include "http_exchange.h"
#include "service_metrics.h"
#include "work_queue.h"

#include <QString>
#include <string>
#include <utility>
#include <vector>

namespace pontelo::service {

// For load balancers and monitoring: the health, 200 while the store takes a write and 503 with
// the reason otherwise, and the service's counts in the Prometheus text format, only to clients on
// this machine's loopback or at the one configured address (behind a proxy, the forwarded client
// counts, so the proxy does not open it to everyone); others get 403.
class MonitoringRoutes final {
public:
  using NamedQueue = std::pair<std::string, const WorkQueue *>;

  MonitoringRoutes(const CompanyStore &store, ServiceMetrics &metrics,
                   std::vector<NamedQueue> queues, QString metricsFrom, const Clock &clock)
      : store_(store), metrics_(metrics), queues_(std::move(queues)),
        metricsFrom_(std::move(metricsFrom)), clock_(clock) {}

  HttpResponse health() const;
  // Reads every company's newest document time: runs off the network threads.
  HttpResponse metrics(const HttpRequest &request) const;

private:
  const CompanyStore &store_;
  ServiceMetrics &metrics_;
  std::vector<NamedQueue> queues_;
  QString metricsFrom_;
  const Clock &clock_;
};

} // namespace pontelo::service
