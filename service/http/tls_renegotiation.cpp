/*
 * Sits between a GnuTLS session and its socket, with the object itself as the session's transport
 * pointer, so it must outlive the session's reads and writes. Received bytes pass through the
 * record follower before GnuTLS gets them, while writes go to the socket unchanged. The place in
 * the record stream is kept between reads, since a read may end inside a header or a body.
 */
#include "tls_renegotiation.h"

#include <cerrno>
#include <sys/socket.h>
#include <sys/uio.h>

namespace pontelo::service {
namespace {

constexpr unsigned char kChangeCipherSpecRecord = 20;
constexpr unsigned char kHandshakeRecord = 22;

RenegotiationRefusal &guard(gnutls_transport_ptr_t self) {
  return *static_cast<RenegotiationRefusal *>(self);
}

} // namespace

RenegotiationRefusal::RenegotiationRefusal(gnutls_session_t session, int socket)
    : session_(session), socket_(socket) {
  gnutls_transport_set_ptr(session, this);
  gnutls_transport_set_pull_function(session, &pull);
  gnutls_transport_set_push_function(session, &push);
  gnutls_transport_set_vec_push_function(session, &pushVector);
}

ssize_t RenegotiationRefusal::pull(gnutls_transport_ptr_t self, void *data, std::size_t size) {
  RenegotiationRefusal &refusal = guard(self);
  const ssize_t read = ::recv(refusal.socket_, data, size, 0);
  // End of stream and errors go back as they are, with the errno of recv still in place for
  // GnuTLS.
  if (read <= 0)
    return read;
  if (!refusal.renegotiationIn(static_cast<const unsigned char *>(data), std::size_t(read)))
    return read;
  // The alert leaves through this object's own push functions. errno is set after it, because
  // sending may change errno and GnuTLS reads it when pull returns -1.
  gnutls_alert_send(refusal.session_, GNUTLS_AL_FATAL, GNUTLS_A_NO_RENEGOTIATION);
  errno = ECONNRESET;
  return -1;
}

ssize_t RenegotiationRefusal::push(gnutls_transport_ptr_t self, const void *data,
                                   std::size_t size) {
  // Without MSG_NOSIGNAL, writing to a closed peer could raise SIGPIPE, which by default ends the
  // process.
  return ::send(guard(self).socket_, data, size, MSG_NOSIGNAL);
}

ssize_t RenegotiationRefusal::pushVector(gnutls_transport_ptr_t self, const giovec_t *parts,
                                         int count) {
  msghdr message{};
  message.msg_iov = const_cast<iovec *>(parts);
  message.msg_iovlen = std::size_t(count);
  return ::sendmsg(guard(self).socket_, &message, MSG_NOSIGNAL);
}

bool RenegotiationRefusal::renegotiationIn(const unsigned char *bytes, std::size_t size) {
  bool renegotiation = false;
  while (size > 0) {
    if (bodyLeft_ > 0) {
      const std::size_t skipped = size < bodyLeft_ ? size : bodyLeft_;
      bodyLeft_ -= skipped;
      bytes += skipped;
      size -= skipped;
      continue;
    }
    header_[headerRead_++] = *bytes++;
    --size;
    if (headerRead_ < sizeof header_)
      continue;
    headerRead_ = 0;
    // The length is big-endian in the header's last two bytes: 1 and 44 give 300. If 100 body
    // bytes follow in this read, 200 stay to be skipped in later ones.
    bodyLeft_ = std::size_t(header_[3]) << 8 | header_[4];
    // After the client's ChangeCipherSpec comes one handshake record, its Finished in TLS 1.2 (or
    // a second ClientHello in TLS 1.3, whose later messages travel as application data): any
    // further one starts a new handshake.
    if (header_[0] == kChangeCipherSpecRecord)
      changedCipher_ = true;
    else if (header_[0] == kHandshakeRecord && changedCipher_ && ++handshakesAfterChange_ > 1)
      renegotiation = true;
  }
  return renegotiation;
}

} // namespace pontelo::service
