#pragma once

#include "http_exchange.h"

#include <string>
#include <vector>

namespace pontelo::service {

// What a route does with a request's body: the server decides how to read it before any of it
// arrives.
enum class BodyUse {
  None, // skipped
  Form, // streamed through the form parser into HttpRequest::form
  Whole // kept byte for byte in HttpRequest::body
};

struct Route {
  std::string method; // "*": any
  std::string path;   // the whole path, or its beginning when prefix is set
  BodyUse body;
  HttpHandler handler;
  bool prefix = false;
  // The form fields the handler reads; a form keeps these alone.
  std::vector<std::string> fields{};
};

// Every path the service answers, looked up once the headers are in.
class RouteTable final {
public:
  explicit RouteTable(std::vector<Route> routes) : routes_(std::move(routes)) {}

  // Null when no route takes the request.
  const Route *find(const std::string &method, const std::string &path) const;

private:
  std::vector<Route> routes_;
};

} // namespace pontelo::service
