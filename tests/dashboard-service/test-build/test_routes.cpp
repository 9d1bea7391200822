/*
 * Serves a listing of the stored companies and a family of test paths that answer as their query
 * string asks. A request to a token path is written out as text and kept under its token before
 * the answer is chosen, and a later GET of the same token with the "pedido" ending reads it back.
 * The handlers share one object, so what one request records another can find.
 */
#include "test_routes.h"

#include "listing_page.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <strings.h>

namespace pontelo::service {
namespace {

// The token of a path /teste/<token><rest>, when the path is one; tokens are letters, digits and
// dashes.
std::optional<std::string> testToken(std::string_view path, std::string_view rest) {
  constexpr std::string_view prefix = "/teste/";
  // The size test refuses an empty token and keeps the length below from wrapping under zero.
  // "/teste/abc/pedido" has 17 characters against 7 + 7, which leaves the 3 of "abc";
  // "/teste//pedido" has just 14 and gives nothing.
  if (!path.starts_with(prefix) || !path.ends_with(rest) ||
      path.size() <= prefix.size() + rest.size())
    return std::nullopt;
  const std::string_view token =
      path.substr(prefix.size(), path.size() - prefix.size() - rest.size());
  // A slash is not accepted, so with an empty rest "/teste/abc/pedido" is no token path.
  const bool plain = std::all_of(token.begin(), token.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
  return plain ? std::optional<std::string>(token) : std::nullopt;
}

// Request line, headers ordered by name ignoring case (as the tests expect), empty line, body.
std::string describe(const HttpRequest &request) {
  std::string text = request.method + ' ' + request.target + ' ' + request.version + '\n';
  auto headers = request.headers;
  // The sort is stable: headers whose names differ in case alone, or repeat, stay in order of
  // arrival.
  std::stable_sort(headers.begin(), headers.end(), [](const auto &a, const auto &b) {
    return strcasecmp(a.first.c_str(), b.first.c_str()) < 0;
  });
  for (const auto &[name, value] : headers)
    text += name + ": " + value + '\n';
  return text + '\n' + request.body.toStdString();
}

} // namespace

void RecordedRequests::record(const std::string &token, std::string request) {
  const std::lock_guard lock(mutex_);
  // A later request under the same token replaces the earlier one.
  byToken_[token] = std::move(request);
}

std::string RecordedRequests::find(const std::string &token) const {
  const std::lock_guard lock(mutex_);
  const auto found = byToken_.find(token);
  return found == byToken_.end() ? std::string() : found->second;
}

void TestRoutes::listing(const Reply &reply) const {
  reply(HttpResponse::html(listingPage(store_.companies())));
}

void TestRoutes::underTest(const HttpRequest &request, const Reply &reply) {
  const std::optional<std::string> asked = testToken(request.path, "/pedido");
  const std::optional<std::string> token = testToken(request.path, "");
  if (request.method == "GET" && asked) {
    const std::string found = recorded_.find(*asked);
    // Empty can stand for "nothing recorded" because a described request holds at least its
    // separators.
    reply(found.empty() ? HttpResponse::text(404, {})
                        : HttpResponse::text(200, QByteArray::fromStdString(found)));
  } else if (token) {
    misbehave(*token, request, reply);
  } else {
    reply(HttpResponse::text(404, "não encontrado"));
  }
}

void TestRoutes::misbehave(const std::string &token, const HttpRequest &request,
                           const Reply &reply) {
  // Recording comes before the answer, so a test that has its answer can already ask for the
  // request, and a silent one is recorded too.
  recorded_.record(token, describe(request));
  if (request.queryValue("silencio"))
    return;
  HttpResponse response =
      HttpResponse::text(200, QByteArray::fromStdString(request.queryValue("corpo").value_or("")));
  // A "local" value wins over "status": with both given, the answer is 302.
  if (const auto location = request.queryValue("local")) {
    response.status = 302;
    response.headers.emplace_back("Location", *location);
  } else if (const auto status = request.queryValue("status")) {
    response.status = std::stoi(*status);
  }
  if (const auto reason = request.queryValue("motivo"))
    response.headers.emplace_back("X-Pontelo-Motivo", *reason);
  reply(response);
}

std::vector<Route> testRoutes(const CompanyStore &store) {
  // Both handlers hold the shared pointer, which keeps the object and its records alive as long as
  // either remains. The store is held by reference and must outlive them.
  const auto routes = std::make_shared<TestRoutes>(store);
  return {
      {"GET", "/teste-empresas", BodyUse::None,
       [routes](const HttpRequest &, const Reply &reply) { routes->listing(reply); }},
      {"*", "/teste/", BodyUse::Whole,
       [routes](const HttpRequest &request, const Reply &reply) {
         routes->underTest(request, reply);
       },
       true},
  };
}

} // namespace pontelo::service
