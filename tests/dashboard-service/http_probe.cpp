/*
 * Sends HTTP requests through libcurl and hands back status, raw header text and body. A Transfer
 * sets up one easy handle from a call. perform runs it blocking, while performTogether drives
 * several through one multi handle. In both cases finish copies the result out before the Transfer
 * is destroyed.
 */
#include "http_probe.h"

#include <QUrl>
#include <curl/curl.h>
#include <memory>

namespace pontelo::test {
namespace {

// libcurl may deliver a response in several pieces, so this appends. Returning a number other than
// size * count would make libcurl abort the transfer with a write error.
size_t collect(char *data, size_t size, size_t count, void *target) {
  static_cast<QByteArray *>(target)->append(data, qsizetype(size * count));
  return size * count;
}

// An easy handle with everything it points at, alive until the transfer is done.
struct Transfer {
  explicit Transfer(const HttpCall &call) : call(call), url(call.url.toUtf8()) {
    curl = curl_easy_init();
    for (const QByteArray &h : call.headers)
      headerList = curl_slist_append(headerList, h.constData());
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    // The connection is closed after the transfer, not kept for a later one.
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &collect);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &result.headers);
    // Null and empty differ here: a null body leaves a GET, an empty non-null one still makes a
    // POST of length 0.
    if (!call.body.isNull()) {
      // libcurl keeps this pointer without copying the bytes, so the HttpCall must outlive the
      // transfer. The explicit size lets a body hold zero bytes.
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, call.body.constData());
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(call.body.size()));
    }
    if (!call.method.isEmpty())
      curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, call.method.constData());
    if (!call.sourceAddress.isEmpty()) {
      // The "host!" prefix makes libcurl read the rest as an address or host name, not as an
      // interface name.
      source = "host!" + call.sourceAddress;
      curl_easy_setopt(curl, CURLOPT_INTERFACE, source.constData());
    }
    if (!call.authority.isEmpty()) {
      authority = call.authority.toUtf8();
      curl_easy_setopt(curl, CURLOPT_CAINFO, authority.constData());
    }
  }
  ~Transfer() {
    curl_easy_cleanup(curl);
    curl_slist_free_all(headerList);
  }
  // libcurl holds the addresses of result.body and result.headers, and the destructor frees the
  // handle, so a copy would break both.
  Transfer(const Transfer &) = delete;
  Transfer &operator=(const Transfer &) = delete;

  HttpResult finish(CURLcode code) {
    result.curlCode = code;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    return result;
  }

  const HttpCall &call;
  QByteArray url;
  QByteArray authority;
  QByteArray source;
  CURL *curl = nullptr;
  curl_slist *headerList = nullptr;
  HttpResult result;
};

} // namespace

QByteArray HttpResult::header(const QByteArray &name) const {
  for (const QByteArray &line : headers.split('\n')) {
    const qsizetype colon = line.indexOf(':');
    if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
      return line.mid(colon + 1).trimmed();
  }
  return {};
}

// The '=' in the match keeps "sess" from matching "sessao". "Set-Cookie: sessao=abc; Path=/" gives
// "abc", the attributes cut at the first ';'.
QByteArray HttpResult::cookie(const QByteArray &name) const {
  for (const QByteArray &line : headers.split('\n')) {
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0 || line.left(colon).trimmed().compare("Set-Cookie", Qt::CaseInsensitive) != 0)
      continue;
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (value.startsWith(name + '='))
      return value.mid(name.size() + 1).split(';').first();
  }
  return {};
}

HttpResult perform(const HttpCall &call) {
  Transfer transfer(call);
  return transfer.finish(curl_easy_perform(transfer.curl));
}

QList<HttpResult> performTogether(const QList<HttpCall> &calls) {
  const std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(),
                                                                    &curl_multi_cleanup);
  // Held by pointer because libcurl keeps addresses inside each Transfer, which must not move as
  // the vector grows.
  std::vector<std::unique_ptr<Transfer>> transfers;
  for (const HttpCall &call : calls) {
    transfers.push_back(std::make_unique<Transfer>(call));
    curl_multi_add_handle(multi.get(), transfers.back()->curl);
  }
  std::vector<CURLcode> codes(transfers.size(), CURLE_OK);
  int running = 0;
  do {
    curl_multi_perform(multi.get(), &running);
    curl_multi_poll(multi.get(), nullptr, 0, 100, nullptr);
    int left = 0;
    while (CURLMsg *message = curl_multi_info_read(multi.get(), &left))
      for (std::size_t i = 0; i < transfers.size(); ++i)
        if (message->msg == CURLMSG_DONE && transfers[i]->curl == message->easy_handle)
          codes[i] = message->data.result;
  } while (running > 0);
  QList<HttpResult> results;
  for (std::size_t i = 0; i < transfers.size(); ++i) {
    // Handles leave the multi handle before their Transfer cleans them up; results follow the
    // order of calls.
    curl_multi_remove_handle(multi.get(), transfers[i]->curl);
    results.append(transfers[i]->finish(codes[i]));
  }
  return results;
}

} // namespace pontelo::test
