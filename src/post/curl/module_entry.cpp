/*
 * Exports, under an unmangled name, the function through which ModuleFormPoster obtains its
 * heap-allocated libcurl poster.
 */
#include "post/curl/form_post_curl.h"
#include "post/module_form_poster.h"

#include <QtGlobal>
#include <type_traits>

extern "C" Q_DECL_EXPORT pontelo::FormPoster *
pontelo_make_form_poster(const pontelo::FormPostOptions &options, const pontelo::StopRequest *stop,
                         pontelo::ServiceKeys *keys) {
  return new pontelo::CurlFormPoster(options, stop, keys);
}

// The loader casts the resolved symbol unchecked, so a changed signature has to stop the build
// here.
static_assert(std::is_same_v<decltype(pontelo_make_form_poster), pontelo::MakeFormPoster>,
              "the entry point the loader resolves");
