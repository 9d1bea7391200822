#pragma once

#include "common/log.h"

#include <memory>

namespace spdlog {
class logger;
}

namespace pontelo {

// The log pane's lines kept on disk with their date and time, in a file that rotates by size so it
// never fills the disk. A file that cannot be written (a full disk, no permission) is passed over
// in silence: the pane and standard output go on, and so does the cycle.
class FileLog final : public LogPane {
public:
  static constexpr std::size_t kFileBytes = 1024 * 1024;
  static constexpr std::size_t kOldFiles = 5;

  explicit FileLog(const QString &path);
  ~FileLog() override;
  FileLog(const FileLog &) = delete;
  FileLog &operator=(const FileLog &) = delete;

  void append(const QString &line) override;

private:
  std::shared_ptr<spdlog::logger> logger_; // none when the file could not be opened
};

// Every line to each of the panes, in order.
class TeeLog final : public LogPane {
public:
  TeeLog(std::initializer_list<LogPane *> panes) : panes_(panes) {}
  void append(const QString &line) override {
    for (LogPane *pane : panes_)
      pane->append(line);
  }

private:
  QList<LogPane *> panes_;
};

} // namespace pontelo
