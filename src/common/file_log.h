#pragma once

#include "common/log.h"

#include <memory>
#include <optional>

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

// The program's log: every line to where the front-end shows it (the pane or standard output)
// and, once opened, to the log file.
class LogFanOut final : public LogPane {
public:
  explicit LogFanOut(LogPane &shown) : shown_(shown) {}

  // The file is shared by every copy of the program: only the one that runs opens it.
  void openFile(const QString &path) { file_.emplace(path); }
  void append(const QString &line) override {
    shown_.append(line);
    if (file_)
      file_->append(line);
  }

private:
  LogPane &shown_;
  std::optional<FileLog> file_;
};

} // namespace pontelo
