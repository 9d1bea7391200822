#pragma once

#include "common/stop_request.h"
#include "post/form_post.h"
#include "post/installation_key.h"

#include <chrono>

namespace pontelo {

struct FormPostOptions {
  // A PEM file of certificate authorities trusted instead of the system's store. The program
  // leaves it empty; only a test that stands up its own authority sets it.
  QString trustedAuthorities;
  // A hung or unreachable service must not hold the window forever.
  std::chrono::milliseconds connectTimeout{std::chrono::seconds(15)};
  std::chrono::milliseconds totalTimeout{std::chrono::seconds(60)};
  // The answer needs one character; a service that sends more than this is cut off.
  qsizetype answerLimit = 4096;
};

// Form posts over libcurl: HTTP/1.1, no proxy (whatever the environment says), no HTTP
// authentication scheme, redirects not followed, https verified.
class CurlFormPoster final : public FormPoster {
public:
  // When stop is given, a post in flight gives up as soon as the program is asked to end. When keys
  // are given, each post carries the installation's key where it may go.
  explicit CurlFormPoster(FormPostOptions options = {}, const StopRequest *stop = nullptr,
                          ServiceKeys *keys = nullptr);
  QString post(const QString &address, const FormFields &fields) override;

private:
  FormPostOptions options_;
  const StopRequest *stop_;
  ServiceKeys *keys_;
};

} // namespace pontelo
