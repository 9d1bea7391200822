#include "post/curl/form_post_curl.h"

#include "common/error.h"
#include "post/form_post_body.h"

#include <curl/curl.h>
#include <memory>

namespace pontelo {
namespace {

struct EasyDeleter {
  void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter {
  // Frees the whole chain, so a HeaderList must own the head and nothing else may own a later
  // node.
  void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

// What a transfer keeps, and why it may have given up.
struct Transfer {
  QByteArray answer;
  qsizetype answerLimit = 0;
  const StopRequest *stop = nullptr;
  bool answerTooLong = false;
  QByteArray reason; // of the last response's headers
};

// A reason is a short code; a longer value is not one the program knows, and is not kept whole.
constexpr qsizetype kReasonLimit = 64;

// Called once per header line, the status line of each response included.
size_t header(char *data, size_t size, size_t count, void *target) {
  auto &transfer = *static_cast<Transfer *>(target);
  const QByteArray line = QByteArray::fromRawData(data, qsizetype(size * count));
  if (line.startsWith("HTTP/")) // an interim response's headers are not the answer's
    transfer.reason.clear();
  const QByteArray name = QByteArray(kReasonHeader) + ':';
  if (line.size() > name.size() && line.first(name.size()).compare(name, Qt::CaseInsensitive) == 0)
    transfer.reason = line.sliced(name.size()).trimmed().left(kReasonLimit);
  return size * count;
}

// Refusing a piece (returning less than its size) ends the transfer with a write error.
size_t collect(char *data, size_t size, size_t count, void *target) {
  auto &transfer = *static_cast<Transfer *>(target);
  const auto length = static_cast<qsizetype>(size * count);
  // Checked before appending, so the answer never exceeds the limit: with a limit of 1000 and 900
  // held, a piece of 100 is taken and one of 101 is refused.
  if (transfer.answer.size() + length > transfer.answerLimit) {
    transfer.answerTooLong = true;
    return 0;
  }
  transfer.answer.append(data, length);
  return size * count;
}

// Called often during the transfer; non-zero aborts it.
int progress(void *target, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // Without a stop request the transfer is never aborted from here. libcurl calls this only
  // because post() sets CURLOPT_NOPROGRESS to 0.
  const auto &transfer = *static_cast<const Transfer *>(target);
  return transfer.stop && transfer.stop->requested() ? 1 : 0;
}

HeaderList requestHeaders(const std::optional<QByteArray> &authorization) {
  QList<QByteArray> headers{
      "Accept: text/html, image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*",
      // No "Expect: 100-continue" round trip before large documents.
      "Expect:"};
  if (authorization)
    headers.append("Authorization: " + *authorization);
  HeaderList list;
  for (const QByteArray &header : headers) {
    // libcurl copies the text, so the list does not depend on the local headers. On failure it
    // returns null and leaves the old chain intact, still owned by list.
    curl_slist *grown = curl_slist_append(list.get(), header.constData());
    if (!grown)
      throw Error(QStringLiteral("Memória insuficiente para montar a requisição."));
    // Appending to a non-empty list returns the same head, so a reset without this release would
    // free the chain just grown.
    static_cast<void>(list.release());
    list.reset(grown);
  }
  return list;
}

// curl_easy_setopt is variadic and converts nothing, so Value must be exactly the type the option
// expects. That is why callers write 1L or cast to long or curl_off_t.
template <typename Value> void set(CURL *curl, CURLoption option, Value value) {
  if (const CURLcode code = curl_easy_setopt(curl, option, value); code != CURLE_OK)
    throw Error(QStringLiteral("Falha ao preparar a requisição: %1")
                    .arg(QString::fromUtf8(curl_easy_strerror(code))));
}

QString redirectMessage(CURL *curl, long status) {
  // Stays null when the answer names no target. The text belongs to the handle, so it is copied
  // into the message while the handle is alive.
  const char *location = nullptr;
  curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
  QString message =
      QStringLiteral("O serviço respondeu com um redirecionamento (HTTP %1)").arg(status);
  if (location)
    message += QStringLiteral(" para %1").arg(QString::fromUtf8(location));
  return message + QStringLiteral("; redirecionamentos não são seguidos.");
}

} // namespace

CurlFormPoster::CurlFormPoster(FormPostOptions options, const StopRequest *stop, ServiceKeys *keys)
    : options_(std::move(options)), stop_(stop), keys_(keys) {}

FormAnswer CurlFormPoster::send(const QString &address, const FormFields &fields) {
  if (address.trimmed().isEmpty())
    throw Error(QStringLiteral("Endereço do serviço não informado."));

  const std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
  if (!curl)
    throw Error(QStringLiteral("Falha ao iniciar o cliente HTTP."));
  CURL *const c = curl.get();

  const QByteArray url = address.toUtf8();
  const QByteArray body = formUrlEncoded(fields);
  const QByteArray authorities = options_.trustedAuthorities.toLocal8Bit();
  Transfer transfer{.answer = {},
                    .answerLimit = options_.answerLimit,
                    .stop = stop_,
                    .answerTooLong = false,
                    .reason = {}};
  char errorText[CURL_ERROR_SIZE] = {};

  const std::optional<QByteArray> authorization =
      keys_ ? keys_->authorization(address) : std::optional<QByteArray>();
  const HeaderList headers = requestHeaders(authorization);

  set(c, CURLOPT_ERRORBUFFER, errorText);
  set(c, CURLOPT_NOSIGNAL, 1L);
  set(c, CURLOPT_URL, url.constData());
  set(c, CURLOPT_PROTOCOLS_STR, "http,https");
  set(c, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  // An empty proxy also overrides http_proxy, https_proxy and all_proxy from the environment.
  set(c, CURLOPT_PROXY, "");
  set(c, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_NONE));
  set(c, CURLOPT_FOLLOWLOCATION, 0L);
  set(c, CURLOPT_USERAGENT, "Mozilla/4.0");
  set(c, CURLOPT_HTTPHEADER, headers.get());
  set(c, CURLOPT_POST, 1L);
  set(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  set(c, CURLOPT_POSTFIELDS, body.constData());
  set(c, CURLOPT_SSL_VERIFYPEER, 1L);
  set(c, CURLOPT_SSL_VERIFYHOST, 2L);
  set(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  if (!authorities.isEmpty()) {
    set(c, CURLOPT_CAINFO, authorities.constData());
    set(c, CURLOPT_CAPATH, static_cast<const char *>(nullptr));
  } else {
#ifdef _WIN32
    // OpenSSL on Windows has no store of its own: use the system's.
    set(c, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA));
#endif
  }
  set(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.connectTimeout.count()));
  set(c, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.totalTimeout.count()));
  set(c, CURLOPT_WRITEFUNCTION, &collect);
  set(c, CURLOPT_WRITEDATA, &transfer);
  set(c, CURLOPT_HEADERFUNCTION, &header);
  set(c, CURLOPT_HEADERDATA, &transfer);
  set(c, CURLOPT_XFERINFOFUNCTION, &progress);
  set(c, CURLOPT_XFERINFODATA, &transfer);
  set(c, CURLOPT_NOPROGRESS, 0L);

  if (const CURLcode code = curl_easy_perform(c); code != CURLE_OK) {
    if (transfer.answerTooLong)
      throw Error(
          QStringLiteral("A resposta do serviço passou de %1 bytes; o envio foi abandonado.")
              .arg(options_.answerLimit));
    if (code == CURLE_ABORTED_BY_CALLBACK)
      throw Error(QStringLiteral("Envio interrompido: o programa está sendo encerrado."));
    const QString detail =
        errorText[0] ? QString::fromUtf8(errorText) : QString::fromUtf8(curl_easy_strerror(code));
    throw Error(QStringLiteral("Falha na comunicação com o serviço: %1").arg(detail.trimmed()));
  }

  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (status >= 300 && status < 400)
    throw Error(redirectMessage(c, status));
  const QString reason = QString::fromLatin1(transfer.reason);
  if (status >= 400)
    throw RefusedStatus(QStringLiteral("O serviço respondeu com o status HTTP %1.").arg(status),
                        reason);
  FormAnswer answer{.body = trimmedAnswer(QString::fromUtf8(transfer.answer)),
                    .reason = reason,
                    .keyAcceptedBy = {}};
  if (authorization && keys_) {
    if (answer.body == u"1")
      keys_->accepted(address);
    else
      answer.keyAcceptedBy = keys_->acceptedBy();
  }
  return answer;
}

} // namespace pontelo
