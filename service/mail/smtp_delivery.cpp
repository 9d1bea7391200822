/*
 * Hands one message to the mail server through a fresh curl handle and reports failure as an
 * SmtpError. sendMail() sets the options, then blocks in curl_easy_perform, which calls back into
 * this code: readMessage feeds it the message and stopWhenAsked polls the stop flag. The read
 * position lives in an Upload on sendMail's stack, so each call starts from the first byte.
 */
#include "smtp_delivery.h"

#include "loopback_address.h"

#include <QUrl>
#include <cstring>
#include <curl/curl.h>
#include <memory>

namespace pontelo::service {
namespace {

struct Upload {
  const QByteArray &bytes;
  qsizetype sent = 0;
};

// Returns 0 once no bytes are left, which curl takes as the end of the data. With 20000 bytes to
// send and a 16384-byte buffer, the first call returns 16384 and the second 3616.
size_t readMessage(char *buffer, size_t size, size_t count, void *userdata) {
  auto *upload = static_cast<Upload *>(userdata);
  const size_t left = size_t(upload->bytes.size() - upload->sent);
  const size_t taken = std::min(left, size * count);
  std::memcpy(buffer, upload->bytes.constData() + upload->sent, taken);
  upload->sent += qsizetype(taken);
  return taken;
}

// The server's answers are not kept: a few bytes of greeting at most.
size_t ignore(char *, size_t size, size_t count, void *) {
  // A smaller count would make curl fail the transfer with a write error.
  return size * count;
}

// Called by curl about once a second, and more often while bytes move.
int stopWhenAsked(void *userdata, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool> *>(userdata)->load() ? 1 : 0;
}

struct CurlDeleter {
  void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter {
  void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

} // namespace

void sendMail(const SmtpServer &server, const QueuedMail &mail, const std::atomic<bool> &stopping) {
  const std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl)
    throw SmtpError(QStringLiteral("curl não iniciou."));
  const QByteArray url = server.url.toUtf8();
  const QByteArray from = '<' + server.from.toUtf8() + '>';
  const QByteArray to = '<' + mail.recipient.toUtf8() + '>';
  const QByteArray password = server.password.toUtf8();
  const QByteArray authority = server.authority.toUtf8();
  const QUrl parsed(server.url);
  // curl does not copy this list, so it has to outlive the transfer.
  const std::unique_ptr<curl_slist, ListDeleter> recipients(
      curl_slist_append(nullptr, to.constData()));
  Upload upload{mail.message};
  // Zeroed so that a buffer curl left untouched reads as empty below, where curl's general text
  // for the result replaces it.
  char reason[CURL_ERROR_SIZE] = {};
  CURL *c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.constData());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  // STARTTLS is required, but a server on this machine may speak in the clear.
  curl_easy_setopt(c, CURLOPT_USE_SSL,
                   long(isLoopback(parsed.host()) ? CURLUSESSL_TRY : CURLUSESSL_ALL));
  if (!authority.isEmpty())
    curl_easy_setopt(c, CURLOPT_CAINFO, authority.constData());
  if (!password.isEmpty())
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_READFUNCTION, readMessage);
  curl_easy_setopt(c, CURLOPT_READDATA, &upload);
  curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(mail.message.size()));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, ignore);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 15L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, 60L);
  // Keeps curl from using signals for its timeouts, which a program with several threads must
  // avoid.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // Progress callbacks are off by default; without this curl would not call stopWhenAsked.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, stopWhenAsked);
  // The option takes a non-const pointer, but stopWhenAsked casts it back to const and only reads
  // the flag.
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool> *>(&stopping));
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, reason);
  const CURLcode result = curl_easy_perform(c);
  if (result == CURLE_OK)
    return;
  // Stays 0 when the server sent no reply, and the text then leaves the code out; a 550 adds "
  // (resposta 550)".
  long code = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
  throw SmtpError(QStringLiteral("%1%2")
                      .arg(QString::fromUtf8(*reason ? reason : curl_easy_strerror(result)))
                      .arg(code ? QStringLiteral(" (resposta %1)").arg(code) : QString()));
}

} // namespace pontelo::service
