#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace pontelo::test {

// ASAN_OPTIONS for a process that libfaketime is preloaded into: a program built with
// AddressSanitizer wants its runtime loaded first, which it bears once told.
inline QByteArray sanitizerOptionsUnderPreload() {
  return qgetenv("ASAN_OPTIONS") + ":verify_asan_link_order=0";
}

} // namespace pontelo::test
