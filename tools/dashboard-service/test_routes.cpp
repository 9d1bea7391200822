/*
 * Answers a page listing the store's companies, replies shaped by the query string, and the text
 * of a request received earlier. handle tries its routes in turn and returns false, without
 * replying, when none matches. misbehave stores each request's text under its token before
 * answering, and a later GET reads it back from the same mutex-guarded map.
 */
#include "test_routes.h"

#include "listing_page.h"

#include <algorithm>
#include <strings.h>

namespace pontelo::service {
namespace {

// Request line, headers ordered by name ignoring case (as the tests expect), empty line, body.
std::string describe(const HttpRequest &request) {
  std::string text = request.method + ' ' + request.target + ' ' + request.version + '\n';
  auto headers = request.headers;
  // Stable, so repeated headers, or names differing only in case, keep their order from
  // request.headers.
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

bool TestRoutes::handle(const HttpRequest &request, const Reply &reply) {
  std::smatch match;
  if (request.method == "GET" && request.path == "/teste-empresas") {
    reply(HttpResponse::html(listingPage(store_.companies())));
    return true;
  }
  if (request.method == "GET" && std::regex_match(request.path, match, recordedOne_)) {
    const std::string found = recorded_.find(match[1]);
    // describe always writes separators, so an empty string can only mean that nothing was
    // recorded.
    reply(found.empty() ? HttpResponse::text(404, {})
                        : HttpResponse::text(200, QByteArray::fromStdString(found)));
    return true;
  }
  if (std::regex_match(request.path, match, misbehaving_)) {
    misbehave(match[1], request, reply);
    return true;
  }
  return false;
}

void TestRoutes::misbehave(const std::string &token, const HttpRequest &request,
                           const Reply &reply) {
  recorded_.record(token, describe(request));
  // reply is never called here, yet the request is already recorded and handle still returns true.
  if (request.queryValue("silencio"))
    return;
  HttpResponse response =
      HttpResponse::text(200, QByteArray::fromStdString(request.queryValue("corpo").value_or("")));
  // local wins over status: ?local=/a&status=500 answers 302, with corpo still as the body.
  if (const auto location = request.queryValue("local")) {
    response.status = 302;
    response.headers.emplace_back("Location", *location);
  } else if (const auto status = request.queryValue("status")) {
    response.status = std::stoi(*status);
  }
  reply(response);
}

} // namespace pontelo::service
