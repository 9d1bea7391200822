#pragma once

#include <condition_variable>
#include <httplib.h>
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

// Holds the requests that must go unanswered until the service stops.
class Silence final {
public:
  void hold();
  void release();

private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool over_ = false;
};

// Paths that misbehave on purpose, only with --test-paths:
//   any method /teste/<token>?corpo=TEXT&status=N&local=URL&silencio=1
//     records the request, then answers TEXT (default empty) with status N (default 200), or
//     redirects to URL, or never answers;
//   GET /teste/<token>/pedido: the request recorded under the token (404 when none).
void addTestRoutes(httplib::Server &server, RecordedRequests &recorded, Silence &silence);

} // namespace pontelo::service
