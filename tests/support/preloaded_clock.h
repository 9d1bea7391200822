#pragma once

#include "support/scoped_variable.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>

namespace pontelo::test {

// The clock starts at `moment` ("YYYY-MM-DD hh:mm:ss", in the processes' zone) and runs on.
struct StartingAt {
  QString moment;
};

// The clock is read from the file on every call ("@YYYY-MM-DD hh:mm:ss" stands still there,
// "+seconds" runs ahead of this machine's), so the test moves it while the processes run.
struct FollowingFile {
  QString path;
};

// The system clock of the processes started while it lives, as libfaketime shows it to them; the
// test's own clock is left alone, and the monotonic clock stays real so that time-outs keep their
// length. The targets that use it are built with pontelo_faked_clock().
class PreloadedClock final {
public:
  explicit PreloadedClock(const StartingAt &start)
      : setting_("FAKETIME", QStringLiteral("@") + start.moment) {}
  explicit PreloadedClock(const FollowingFile &file)
      : setting_("FAKETIME_TIMESTAMP_FILE", file.path) {
    noCache_.emplace("FAKETIME_NO_CACHE", QStringLiteral("1"));
  }

  static bool installed() { return QFile::exists(QStringLiteral(PONTELO_LIBFAKETIME)); }

private:
  ScopedVariable preload_{"LD_PRELOAD", QStringLiteral(PONTELO_CLOCK_PRELOAD)};
  ScopedVariable setting_;
  std::optional<ScopedVariable> noCache_;
  ScopedVariable monotonic_{"FAKETIME_DONT_FAKE_MONOTONIC", QStringLiteral("1")};
  // A program built with AddressSanitizer wants its runtime loaded first, which it bears once
  // told.
  ScopedVariable sanitizer_{"ASAN_OPTIONS", QString::fromLocal8Bit(qgetenv("ASAN_OPTIONS") +
                                                                   ":verify_asan_link_order=0")};
};

} // namespace pontelo::test
