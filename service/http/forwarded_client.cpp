/*
 * Turns socket addresses into text and settles which client address and scheme a request carries.
 * The peer is compared with the trusted proxy as plain text, so both must be written in the same
 * form.
 */
#include "forwarded_client.h"

#include <QByteArray>
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>

namespace pontelo::service {
namespace {

// The whole text must be the address: inet_pton would stop at an embedded NUL and let the rest
// ride along into the throttles' keys and the log.
bool isAddress(const std::string &text) {
  // Large enough for either family: its 16 bytes also hold the 4 of an IPv4 address, and only the
  // result of the parse matters.
  in6_addr any{};
  return text.find('\0') == std::string::npos && (inet_pton(AF_INET, text.c_str(), &any) == 1 ||
                                                  inet_pton(AF_INET6, text.c_str(), &any) == 1);
}

// "a, b" gives "b"; without a comma the whole header is the entry.
std::string lastForwarded(const std::string &header) {
  const std::size_t comma = header.rfind(',');
  return QByteArray::fromStdString(comma == std::string::npos ? header : header.substr(comma + 1))
      .trimmed()
      .toStdString();
}

} // namespace

std::string numericAddress(const sockaddr *address) {
  if (!address || (address->sa_family != AF_INET && address->sa_family != AF_INET6))
    return {};
  const socklen_t length =
      address->sa_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
  char text[NI_MAXHOST] = {};
  // NI_NUMERICHOST keeps this to formatting, with no name lookup to wait for.
  if (getnameinfo(address, length, text, sizeof text, nullptr, 0, NI_NUMERICHOST) != 0)
    return {};
  return text;
}

void identifyClient(HttpRequest &request, const std::string &peer,
                    const std::string &trustedProxy) {
  request.clientAddress = peer;
  if (trustedProxy.empty() || peer != trustedProxy)
    return;
  const std::string forwarded = lastForwarded(request.header("X-Forwarded-For"));
  // An entry that is missing or no address leaves the proxy's own address in place.
  if (isAddress(forwarded))
    request.clientAddress = forwarded;
  const std::string scheme = request.header("X-Forwarded-Proto");
  // Without the header, the scheme set before the call stands; with it, anything but "https", in
  // whatever case, means false.
  if (!scheme.empty())
    request.https = strcasecmp(scheme.c_str(), "https") == 0;
}

} // namespace pontelo::service
