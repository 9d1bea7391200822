#pragma once

#include "common/error.h"

#include <QString>
#include <exception>

namespace pontelo {

// The user-visible message of whatever a job caught.
inline QString errorText(const std::exception &e) {
  if (const auto *error = dynamic_cast<const Error *>(&e))
    return error->message();
  return QString::fromUtf8(e.what());
}

} // namespace pontelo
