#pragma once

#include "platform/platform.h"

namespace pontelo::test {

// A system that is always online and asks nothing else of the tests; it counts the times it was
// asked.
class OnlinePlatform : public Platform {
public:
  bool online = true;
  int internetChecks = 0;
  bool isAppAlreadyRunning(const QString &) override { return false; }
  void releaseSingleInstance() override {}
  QString productName() override { return {}; }
  QString userName() override { return {}; }
  void createShortcut(const QString &, const QString &, const QString &) override {}
  void writeRunValue(const QString &, const QString &) override {}
  void deleteRunValue(const QString &) override {}
  bool internetConnected(quint32 &flags) override {
    ++internetChecks;
    flags = online ? 1 : 0;
    return online;
  }
  QString fileVersion(const QString &) override { return {}; }
  void openFile(const QString &) override {}
};

} // namespace pontelo::test
