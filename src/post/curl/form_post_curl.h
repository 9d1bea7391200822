#pragma once

#include "common/stop_request.h"
#include "post/form_post.h"
#include "post/installation_key.h"

namespace pontelo {

// Form posts over libcurl: HTTP/1.1, no proxy (whatever the environment says), no HTTP
// authentication scheme, redirects not followed, https verified.
class CurlFormPoster final : public FormPoster {
public:
  // When stop is given, a post in flight gives up as soon as the program is asked to end. When keys
  // are given, each post carries the installation's key where it may go.
  explicit CurlFormPoster(FormPostOptions options = {}, const StopRequest *stop = nullptr,
                          ServiceKeys *keys = nullptr);
  FormAnswer send(const QString &address, const FormFields &fields) override;

private:
  FormPostOptions options_;
  const StopRequest *stop_;
  ServiceKeys *keys_;
};

} // namespace pontelo
