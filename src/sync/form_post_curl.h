#pragma once

#include "sync/form_post.h"

#include <chrono>

namespace pontelo {

struct FormPostOptions {
  // A PEM file of certificate authorities trusted instead of the system's store. The program
  // leaves it empty; only a test that stands up its own authority sets it.
  QString trustedAuthorities;
  // A hung or unreachable service must not hold the window forever.
  std::chrono::milliseconds connectTimeout{std::chrono::seconds(15)};
  std::chrono::milliseconds totalTimeout{std::chrono::seconds(60)};
};

// Form posts over libcurl: HTTP/1.1, no proxy (whatever the environment says), no
// authentication, redirects not followed, https verified.
class CurlFormPoster final : public FormPoster {
public:
  explicit CurlFormPoster(FormPostOptions options = {});
  QString post(const QString &address, const FormFields &fields) override;

private:
  FormPostOptions options_;
};

} // namespace pontelo
