#include "test_routes.h"

#include <chrono>

namespace pontelo::service {
namespace {

// Headers the library adds on its own; they were never on the wire.
bool addedByServer(const std::string &name) {
  return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
         name == "LOCAL_PORT";
}

// Request line, headers (as the library orders them: by name, ignoring case), empty line, body.
std::string describe(const httplib::Request &request, const std::string &body) {
  std::string text = request.method + ' ' + request.target + ' ' + request.version + '\n';
  for (const auto &[name, value] : request.headers)
    if (!addedByServer(name))
      text += name + ": " + value + '\n';
  return text + '\n' + body;
}

} // namespace

void RecordedRequests::record(const std::string &token, std::string request) {
  const std::lock_guard lock(mutex_);
  byToken_[token] = std::move(request);
}

std::string RecordedRequests::find(const std::string &token) const {
  const std::lock_guard lock(mutex_);
  const auto found = byToken_.find(token);
  return found == byToken_.end() ? std::string() : found->second;
}

void Silence::hold() {
  std::unique_lock lock(mutex_);
  // Bounded, so a forgotten client can't keep a worker forever.
  released_.wait_for(lock, std::chrono::minutes(5), [this] { return over_; });
}

void Silence::release() {
  {
    const std::lock_guard lock(mutex_);
    over_ = true;
  }
  released_.notify_all();
}

void addTestRoutes(httplib::Server &server, RecordedRequests &recorded, Silence &silence) {
  const auto misbehave = [&recorded, &silence](const httplib::Request &request,
                                               httplib::Response &response,
                                               const std::string &body) {
    recorded.record(request.matches[1], describe(request, body));
    if (request.has_param("silencio"))
      silence.hold();
    if (request.has_param("local"))
      response.set_redirect(request.get_param_value("local"));
    else if (request.has_param("status"))
      response.status = std::stoi(request.get_param_value("status"));
    else
      response.status = 200;
    response.set_content(request.get_param_value("corpo"), "text/plain; charset=utf-8");
  };
  const std::string path = "/teste/([A-Za-z0-9-]+)";
  // Read through the content reader: the library's own form parsing refuses a body of a few
  // kilobytes, and a dashboard document is larger.
  server.Post(path, [misbehave](const httplib::Request &request, httplib::Response &response,
                                const httplib::ContentReader &reader) {
    std::string body;
    reader([&body](const char *data, size_t length) {
      body.append(data, length);
      return true;
    });
    misbehave(request, response, body);
  });
  server.Get(path, [misbehave](const httplib::Request &request, httplib::Response &response) {
    misbehave(request, response, request.body);
  });
  server.Get(path + "/pedido",
             [&recorded](const httplib::Request &request, httplib::Response &response) {
               const std::string found = recorded.find(request.matches[1]);
               if (found.empty()) {
                 response.status = 404;
                 return;
               }
               response.set_content(found, "text/plain; charset=utf-8");
             });
}

} // namespace pontelo::service
