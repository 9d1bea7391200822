#pragma once

#include <QGuiApplication>

namespace pontelo {

// The busy cursor while the database works, put back also when the work fails.
class WaitCursor final {
public:
  WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor &) = delete;
  WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace pontelo
