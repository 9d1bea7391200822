#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace pontelo::bench {

// A service process of the bench's own on a free loopback port, stopped by its pid when this goes;
// `environment` entries ("NAME=value") are added to this process's.
class BenchService final {
public:
  BenchService(const QString &dataFolder, const QStringList &moreArguments = {},
               const QStringList &environment = {});
  ~BenchService();
  BenchService(const BenchService &) = delete;
  BenchService &operator=(const BenchService &) = delete;

  const QByteArray &base() const { return base_; }
  int port() const { return port_; }

private:
  QProcess process_;
  QByteArray base_;
  int port_ = 0;
};

} // namespace pontelo::bench
