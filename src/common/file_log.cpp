/*
 * Writes log lines to a size-rotated spdlog file and keeps failures from the caller: if opening
 * throws, the logger stays null and append does nothing.
 */
#include "common/file_log.h"

#include <QDir>
#include <QFileInfo>
#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>

namespace pontelo {

FileLog::FileLog(const QString &path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  try {
    auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
        QFile::encodeName(path).toStdString(), kFileBytes, kOldFiles);
    logger_ = std::make_shared<spdlog::logger>("pontelo", std::move(sink));
    logger_->set_pattern("%d/%m/%Y %H:%M:%S %v");
    logger_->flush_on(spdlog::level::trace); // a line is on disk before the next step runs
    // Takes the place of spdlog's default handler, which would print write errors to stderr.
    logger_->set_error_handler([](const std::string &) {});
  } catch (const std::exception &) {
    logger_.reset();
  }
}

FileLog::~FileLog() = default;

void FileLog::append(const QString &line) {
  if (!logger_)
    return;
  try {
    logger_->info(line.toStdString());
  } catch (const std::exception &) {
  }
}

} // namespace pontelo
