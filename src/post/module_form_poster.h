#pragma once

#include "common/stop_request.h"
#include "post/form_post.h"
#include "post/installation_key.h"

#include <QLibrary>
#include <QStringList>
#include <memory>

namespace pontelo {

// The poster module's one entry point: a poster the caller owns, or nothing.
using MakeFormPoster = FormPoster *(const FormPostOptions &options, const StopRequest *stop,
                                    ServiceKeys *keys);
inline constexpr char kMakeFormPosterEntry[] = "pontelo_make_form_poster";
#ifdef _WIN32
inline constexpr char kFormPosterModule[] = "pontelo-post-curl.dll";
#else
inline constexpr char kFormPosterModule[] = "pontelo-post-curl.so";
#endif

// The HTTP client and its TLS libraries cost megabytes in every process that maps them, and a
// tray may idle for hours before its first post: the client is a module, loaded at the first post
// from the first of the folders that holds one. A module that is missing or does not load fails
// that post like any other failure, and the next post tries again.
class ModuleFormPoster final : public FormPoster {
public:
  ModuleFormPoster(QStringList folders, FormPostOptions options, const StopRequest *stop,
                   ServiceKeys *keys);
  FormAnswer send(const QString &address, const FormFields &fields) override;

private:
  FormPoster &loaded();

  const QStringList folders_;
  const FormPostOptions options_;
  const StopRequest *stop_;
  ServiceKeys *keys_;
  // Never unloaded: the client's libraries keep handlers until the process ends.
  QLibrary library_;
  std::unique_ptr<FormPoster> poster_;
};

// Where the program's module sits: beside the running executable (a copy unpacked into a folder of
// its own, the build folder), or in the installed module folder as seen from the installed
// executables' folder or from the installed window program's.
QStringList programModuleFolders();

} // namespace pontelo
