#pragma once

#include "common/dialogs.h"
#include "common/job_result.h"
#include "common/log.h"

namespace pontelo {

// The log and the message boxes as a job sees them: everything goes on to the real ones, and the
// first line since the job began is kept, so that a job that failed reports what it said first.
class JobWatch final : public LogPane, public Dialogs {
public:
  JobWatch(LogPane &log, Dialogs &dialogs) : log_(log), dialogs_(dialogs) {}

  void begin() {
    first_.reset();
    second_.reset();
  }
  // Nothing when the job did its work, else the first line it reported.
  JobResult ended(bool done) const {
    return done ? JobResult() : JobResult(first_.value_or(QString()));
  }
  // The second line since the job began: a log failure entry's error message.
  QString detail() const { return second_.value_or(QString()); }

  void append(const QString &line) override {
    keep(line);
    log_.append(line);
  }
  void showMessage(const QString &text) override {
    keep(text);
    dialogs_.showMessage(text);
  }
  bool askYesNo(const QString &title, const QString &question) override {
    return dialogs_.askYesNo(title, question);
  }

private:
  void keep(const QString &line) {
    if (!first_)
      first_ = line;
    else if (!second_)
      second_ = line;
  }

  LogPane &log_;
  Dialogs &dialogs_;
  std::optional<QString> first_;
  std::optional<QString> second_;
};

} // namespace pontelo
