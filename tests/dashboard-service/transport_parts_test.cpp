/*
 * Exercises the decisions taken about a request without starting a service: whether its framing is
 * ambiguous, which client it counts against, how many body bytes may be held and which route it
 * gets. The header tests run tables of cases, each building an HttpRequest in memory and comparing
 * one function's result with the row's expected value. The budget test depends on the order of its
 * steps, since each grow starts from what the earlier ones took.
 */
#include "body_budget.h"
#include "forwarded_client.h"
#include "request_framing.h"
#include "route_table.h"

#include <gtest/gtest.h>
#include <vector>

namespace pontelo::service {
namespace {

// Takes the headers as a list of pairs, so a name can appear twice and in different letter case,
// which the framing cases depend on.
HttpRequest withHeaders(std::vector<std::pair<std::string, std::string>> headers) {
  HttpRequest request;
  request.headers = std::move(headers);
  return request;
}

TEST(RequestFraming, OnlyOneWayToReadWhereTheBodyEnds) {
  struct Case {
    const char *what;
    std::vector<std::pair<std::string, std::string>> headers;
    bool ambiguous;
  };
  // A repeated header is ambiguous even when both values agree: length 5 given twice, under two
  // spellings of the name, still expects true. Letter case alone changes nothing, so "Chunked"
  // counts as chunked.
  const std::vector<Case> cases{
      {"no body", {}, false},
      {"one length", {{"Content-Length", "5"}}, false},
      {"chunked", {{"Transfer-Encoding", "chunked"}}, false},
      {"chunked in capitals", {{"transfer-encoding", "Chunked"}}, false},
      {"the same length twice", {{"Content-Length", "5"}, {"content-length", "5"}}, true},
      {"two lengths", {{"Content-Length", "5"}, {"Content-Length", "6"}}, true},
      {"length and chunked", {{"Content-Length", "5"}, {"Transfer-Encoding", "chunked"}}, true},
      {"chunked twice", {{"Transfer-Encoding", "chunked"}, {"Transfer-Encoding", "chunked"}}, true},
      {"another encoding", {{"Transfer-Encoding", "gzip, chunked"}}, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ambiguousFraming(withHeaders(c.headers)), c.ambiguous);
  }
}

TEST(ForwardedClient, TheProxysWordCountsOnlyFromTheProxy) {
  struct Case {
    const char *what;
    std::string peer;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string client;
    bool https;
  };
  const std::string proxy = "10.0.0.1";
  const std::vector<Case> cases{
      {"direct", "192.168.0.7", {}, "192.168.0.7", false},
      {"a stranger's word",
       "192.168.0.7",
       {{"X-Forwarded-For", "198.51.100.1"}, {"X-Forwarded-Proto", "https"}},
       "192.168.0.7",
       false},
      {"the proxy's word",
       proxy,
       {{"X-Forwarded-For", "198.51.100.1"}, {"X-Forwarded-Proto", "https"}},
       "198.51.100.1",
       true},
      {"the last hop of a chain",
       proxy,
       {{"X-Forwarded-For", "203.0.113.5, 198.51.100.2"}},
       "198.51.100.2",
       false},
      {"an IPv6 hop", proxy, {{"X-Forwarded-For", "2001:db8::7"}}, "2001:db8::7", false},
      {"not an address", proxy, {{"X-Forwarded-For", "localhost"}}, proxy, false},
      {"the proxy without the header", proxy, {}, proxy, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Built anew for each case, because identifyClient writes its result into the request.
    HttpRequest request = withHeaders(c.headers);
    identifyClient(request, c.peer, proxy);
    EXPECT_EQ(request.clientAddress, c.client);
    EXPECT_EQ(request.https, c.https);
  }
  HttpRequest noProxy = withHeaders({{"X-Forwarded-For", "198.51.100.1"}});
  // With an empty proxy address the forwarded header is ignored and the peer stays the client.
  identifyClient(noProxy, "192.168.0.7", {});
  EXPECT_EQ(noProxy.clientAddress, "192.168.0.7");
}

TEST(BodyBudget, BoundsTheWholeAndEachClientAndGivesBackWhatGoes) {
  // 100 bytes for all clients together, 60 for each one. The first client takes 50, is refused 20
  // more (70 is over 60), then takes 10 and stands at its limit.
  BodyBudget budget(100, 60);
  auto first = budget.open("a");
  EXPECT_TRUE(first->grow(50));
  auto second = budget.open("a");
  EXPECT_FALSE(second->grow(20)) << "one client beyond its share";
  EXPECT_TRUE(second->grow(10));
  auto other = budget.open("b");
  // 60 + 41 = 101 is one byte over the whole; 40 fits exactly.
  EXPECT_FALSE(other->grow(41)) << "beyond the whole";
  EXPECT_TRUE(other->grow(40));
  // Gives back 50, leaving 50 held in all, so the next 20 bring the whole to 70 and this client to
  // exactly 60.
  first.reset();
  EXPECT_TRUE(other->grow(20)) << "a share that went gave its bytes back";
  // 40 + 20: the refused 41 bytes were not counted.
  EXPECT_EQ(other->held(), 60u);
}

TEST(RouteTable, FindsByMethodAndPath) {
  const HttpHandler none = [](const HttpRequest &, const Reply &) {};
  // The last route takes any method, and its trailing true makes the path a prefix: "/teste/abc"
  // matches, "/teste" without the slash does not.
  const RouteTable table({{"POST", "/app.php", BodyUse::Form, none},
                          {"GET", "/", BodyUse::None, none},
                          {"*", "/teste/", BodyUse::Whole, none, true}});
  EXPECT_EQ(table.find("POST", "/app.php")->body, BodyUse::Form);
  EXPECT_EQ(table.find("GET", "/app.php"), nullptr);
  EXPECT_EQ(table.find("GET", "/x"), nullptr);
  EXPECT_EQ(table.find("PUT", "/teste/abc")->body, BodyUse::Whole);
  EXPECT_EQ(table.find("GET", "/teste"), nullptr);
}

} // namespace
} // namespace pontelo::service
