#pragma once

#include <cstddef>
#include <gnutls/gnutls.h>
#include <sys/types.h>

namespace pontelo::service {

// TLS 1.2 lets a client start a new handshake on an open connection at any time, each one far
// dearer for the server than for the client. GnuTLS hands such a handshake up to the library,
// which closes the connection politely, and a polite close reads as consent to a scanner. This
// guard sits between the session and its socket, follows the records, and answers a handshake
// record after the handshake with a fatal alert: the connection ends, refused.
class RenegotiationRefusal final {
public:
  // Takes over the session's transport; the socket stays the library's to close.
  RenegotiationRefusal(gnutls_session_t session, int socket);
  RenegotiationRefusal(const RenegotiationRefusal &) = delete;
  RenegotiationRefusal &operator=(const RenegotiationRefusal &) = delete;

private:
  static ssize_t pull(gnutls_transport_ptr_t self, void *data, std::size_t size);
  static ssize_t push(gnutls_transport_ptr_t self, const void *data, std::size_t size);
  static ssize_t pushVector(gnutls_transport_ptr_t self, const giovec_t *parts, int count);
  // Follows the record boundaries through the bytes read; true when a new handshake starts.
  bool renegotiationIn(const unsigned char *bytes, std::size_t size);

  gnutls_session_t session_;
  int socket_;
  unsigned char header_[5]{};
  std::size_t headerRead_ = 0;
  std::size_t bodyLeft_ = 0;
  bool changedCipher_ = false;
  int handshakesAfterChange_ = 0;
};

} // namespace pontelo::service
