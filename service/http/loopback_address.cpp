/*
 * Tries the text as IPv4, where a first byte of 127 decides, then as IPv6; text that parses as
 * neither gives false.
 */
#include "loopback_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace pontelo::service {

bool isLoopback(const QString &address) {
  in_addr v4{};
  in6_addr v6{};
  const QByteArray text = address.toLatin1();
  if (inet_pton(AF_INET, text.constData(), &v4) == 1)
    return (ntohl(v4.s_addr) >> 24) == 127;
  return inet_pton(AF_INET6, text.constData(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

} // namespace pontelo::service
