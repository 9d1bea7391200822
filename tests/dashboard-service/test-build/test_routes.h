#pragma once

#include "company_store.h"
#include "route_table.h"

#include <map>
#include <mutex>
#include <string>

namespace pontelo::service {

// Requests to /teste/<token>, kept as received so a test can compare them byte for byte.
class RecordedRequests final {
public:
  void record(const std::string &token, std::string request);
  // Empty when nothing was received under the token.
  std::string find(const std::string &token) const;

private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string> byToken_;
};

// Paths that misbehave on purpose, only in the tests' build of the service:
//   any method /teste/<token>?corpo=TEXT&status=N&local=URL&silencio=1&motivo=CODE
//     records the request, then answers TEXT (default empty) with status N (default 200) and
//     the reason header CODE when given, or redirects to URL, or never answers (until the service
//     stops);
//   GET /teste/<token>/pedido: the request recorded under the token (404 when none);
//   GET /teste-empresas: every company with its registration and its last document, unguarded.
class TestRoutes final {
public:
  explicit TestRoutes(const CompanyStore &store) : store_(store) {}

  void listing(const Reply &reply) const;
  // Any request under /teste/.
  void underTest(const HttpRequest &request, const Reply &reply);

private:
  void misbehave(const std::string &token, const HttpRequest &request, const Reply &reply);

  const CompanyStore &store_;
  RecordedRequests recorded_;
};

// The rows the tests' build adds to the service's table.
std::vector<Route> testRoutes(const CompanyStore &store);

} // namespace pontelo::service
