#pragma once

#include <QString>
#include <cstdio>
#include <cstdlib>

namespace pontelo::fuzz {

// A broken property is a finding like a crash: the fuzzer keeps the input that broke it.
inline void require(bool holds, const char *property, const QString &detail = {}) {
  if (holds)
    return;
  std::fprintf(stderr, "property broken: %s\n%s\n", property, detail.toUtf8().constData());
  std::abort();
}

} // namespace pontelo::fuzz
