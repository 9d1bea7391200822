#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <span>

namespace pontelo::test {

// A dashboard service of the test's own, started by scripts/dashboard-service.sh (HTTP and HTTPS
// on 127.0.0.1, a private authority) in a fresh folder, stopped by its pid when the object goes.
class ServiceInstance final {
public:
  // testPaths: the misbehaving paths and the unguarded listing. prepare runs on the folder before
  // the start (e.g. to mount a small file system on the data folder). registration: the
  // service's --registro, its own default when empty. arguments: more for the service's
  // command line.
  explicit ServiceInstance(bool testPaths,
                           const std::function<void(const QString &dataFolder)> &prepare = {},
                           const QString &registration = {}, const QStringList &arguments = {});
  ~ServiceInstance();
  ServiceInstance(const ServiceInstance &) = delete;
  ServiceInstance &operator=(const ServiceInstance &) = delete;

  // Empty when the start failed; failure() says why.
  const QString &http() const { return http_; }
  const QString &https() const { return https_; }
  const QString &authority() const { return authority_; }
  const QString &failure() const { return failure_; }
  QString dataFolder() const;
  qint64 pid() const;
  // VmHWM of the service, in bytes: the most memory it ever held.
  qint64 peakMemory() const;
  // Runs the operator's "empresa adicionar" on the service's data; the claim code it printed,
  // empty when it failed.
  QByteArray approve(const QByteArray &email) const;
  // The service's own log so far (it reaches the file within a few seconds).
  QByteArray log() const;

private:
  QTemporaryDir folder_;
  QString http_;
  QString https_;
  QString authority_;
  QString failure_;
  QStringList storeArguments_; // --store and its password file, for the operator's commands
};

// Stops the processes at once rather than one after another (each takes its time to end).
void stopTogether(std::span<std::optional<ServiceInstance>> processes);

} // namespace pontelo::test
