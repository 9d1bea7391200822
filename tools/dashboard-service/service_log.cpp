#include "service_log.h"

#include <QDir>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>

namespace pontelo::service {
namespace {

constexpr std::size_t kFileBytes = 4 * 1024 * 1024;
constexpr std::size_t kFiles = 3;
constexpr auto kFlushEvery = std::chrono::seconds(2);

} // namespace

void startServiceLog(const QString &dataFolder) {
  const QString path = QDir(dataFolder).filePath(QStringLiteral("dashboard-service.log"));
  auto log =
      spdlog::rotating_logger_mt("dashboard-service", path.toStdString(), kFileBytes, kFiles);
  // Failures reach the file at once; the per-request lines with the periodic flush.
  log->flush_on(spdlog::level::err);
  spdlog::set_default_logger(std::move(log));
  spdlog::flush_every(kFlushEvery);
}

} // namespace pontelo::service
