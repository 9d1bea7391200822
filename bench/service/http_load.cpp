/*
 * Gives the benches an HTTP client over one reused libcurl handle and a loop that measures request
 * rates with many such clients. Both get and post set the method on the handle and then go through
 * perform, which sets the remaining options and lets two callbacks fill the answer. Options
 * persist on the handle between requests, so each request must overwrite or clear what the one
 * before left.
 */
#include "http_load.h"

#include <QElapsedTimer>
#include <atomic>
#include <curl/curl.h>
#include <thread>
#include <vector>

namespace pontelo::bench {
namespace {

std::size_t collectBody(char *data, std::size_t size, std::size_t count, void *target) {
  // libcurl may deliver a body in several pieces, so each is appended; returning a count other
  // than the one received would abort the transfer.
  static_cast<QByteArray *>(target)->append(data, qsizetype(size * count));
  return size * count;
}

// Every cookie set, as a browser would send them back: a log-in sets the session and the trusted
// browser's.
std::size_t collectCookie(char *data, std::size_t size, std::size_t count, void *target) {
  const QByteArray line(data, qsizetype(size * count));
  if (line.toLower().startsWith("set-cookie:")) {
    QByteArray &cookies = *static_cast<QByteArray *>(target);
    // "Set-Cookie: a=1; Path=/" adds "a=1": the attributes after the first ';' are dropped.
    cookies += (cookies.isEmpty() ? "" : "; ") + line.mid(11).split(';').front().trimmed();
  }
  return size * count;
}

} // namespace

// Only values are percent-encoded, so names must need no escaping: {"a", "x y"}, {"b", "1"}
// becomes "a=x%20y&b=1".
QByteArray encodedForm(const Form &form) {
  QByteArray body;
  for (const auto &[name, value] : form)
    body += (body.isEmpty() ? "" : "&") + name + '=' + value.toPercentEncoding();
  return body;
}

HttpClient::HttpClient(QByteArray base, const QByteArray &sourceAddress)
    : base_(std::move(base)), handle_(curl_easy_init()) {
  // The "host!" prefix makes libcurl take the text as an address or host name, not as a network
  // interface.
  if (!sourceAddress.isEmpty())
    curl_easy_setopt(handle_, CURLOPT_INTERFACE, ("host!" + sourceAddress).constData());
}

HttpClient::~HttpClient() {
  curl_easy_cleanup(handle_);
}

HttpAnswer HttpClient::get(const QByteArray &path, const QByteArray &cookie,
                           const QList<QByteArray> &headers) {
  // Puts the handle back to GET after an earlier post.
  curl_easy_setopt(handle_, CURLOPT_HTTPGET, 1L);
  return perform(path, cookie, headers);
}

HttpAnswer HttpClient::post(const QByteArray &path, const Form &form, const QByteArray &cookie) {
  const QByteArray body = encodedForm(form);
  // The size has to be set before the copy, since it tells libcurl how many bytes to copy.
  curl_easy_setopt(handle_, CURLOPT_POSTFIELDSIZE, long(body.size()));
  curl_easy_setopt(handle_, CURLOPT_COPYPOSTFIELDS, body.constData());
  return perform(path, cookie);
}

HttpAnswer HttpClient::perform(const QByteArray &path, const QByteArray &cookie,
                               const QList<QByteArray> &headers) {
  HttpAnswer answer;
  curl_slist *list = nullptr;
  for (const QByteArray &header : headers)
    list = curl_slist_append(list, header.constData());
  curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, list);
  const QByteArray url = base_ + path;
  curl_easy_setopt(handle_, CURLOPT_URL, url.constData());
  // Null drops the cookie of the previous request.
  curl_easy_setopt(handle_, CURLOPT_COOKIE, cookie.isEmpty() ? nullptr : cookie.constData());
  curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION, collectBody);
  curl_easy_setopt(handle_, CURLOPT_WRITEDATA, &answer.body);
  curl_easy_setopt(handle_, CURLOPT_HEADERFUNCTION, collectCookie);
  curl_easy_setopt(handle_, CURLOPT_HEADERDATA, &answer.cookie);
  curl_easy_setopt(handle_, CURLOPT_TIMEOUT, 30L);
  if (curl_easy_perform(handle_) == CURLE_OK)
    curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &answer.status);
  // The handle outlives the list, so it must let go of it before the list is freed.
  curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, nullptr);
  curl_slist_free_all(list);
  return answer;
}

// Each thread owns its client, but all share `request`, which must therefore bear concurrent
// calls. The span is checked only before a request, so one begun in time still finishes and
// counts; dividing by the time really elapsed allows for that. 600 successes in 3,000 ms give 200
// per second.
double requestsPerSecond(const QByteArray &base, int clients, std::chrono::milliseconds span,
                         const std::function<bool(HttpClient &, int)> &request) {
  std::atomic<qint64> done = 0;
  QElapsedTimer elapsed;
  elapsed.start();
  std::vector<std::thread> threads;
  for (int index = 0; index < clients; ++index)
    threads.emplace_back([&, index] {
      HttpClient client(base);
      while (elapsed.elapsed() < span.count())
        if (request(client, index))
          ++done;
    });
  for (std::thread &thread : threads)
    thread.join();
  return double(done) * 1000.0 / double(elapsed.elapsed());
}

} // namespace pontelo::bench
