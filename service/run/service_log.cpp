#include "service_log.h"

#include "common/error.h"
#include "log_text.h"
#include "start_file.h"

#include <QDir>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>

namespace pontelo::service {
namespace {

constexpr std::size_t kFileBytes = 4 * 1024 * 1024;
constexpr std::size_t kFiles = 3;
constexpr auto kFlushEvery = std::chrono::seconds(2);

// Every line's message is escaped where it is written: whatever a caller logged from outside,
// one entry stays one line.
class EscapingFormatter final : public spdlog::formatter {
public:
  void format(const spdlog::details::log_msg &message, spdlog::memory_buf_t &dest) override {
    const std::string escaped = escapedLogText({message.payload.data(), message.payload.size()});
    spdlog::details::log_msg safe = message;
    safe.payload = escaped;
    lines_.format(safe, dest);
  }
  std::unique_ptr<spdlog::formatter> clone() const override {
    return std::make_unique<EscapingFormatter>();
  }

private:
  spdlog::pattern_formatter lines_;
};

} // namespace

void startServiceLog(const QString &dataFolder) {
  const QString path = QDir(dataFolder).filePath(QStringLiteral("dashboard-service.log"));
  std::shared_ptr<spdlog::logger> log;
  try {
    log = spdlog::rotating_logger_mt("dashboard-service", path.toStdString(), kFileBytes, kFiles);
  } catch (const spdlog::spdlog_ex &e) {
    throw Error(startFileProblem(path, QString::fromStdString(e.what()), "data"));
  }
  // Failures reach the file at once; the per-request lines with the periodic flush.
  log->flush_on(spdlog::level::err);
  log->set_formatter(std::make_unique<EscapingFormatter>());
  spdlog::set_default_logger(std::move(log));
  spdlog::flush_every(kFlushEvery);
}

} // namespace pontelo::service
