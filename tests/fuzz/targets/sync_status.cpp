// The status file another version or a crash may have left: any bytes give a status or an Error,
// and "--status" never says OK for a status it cannot trust, nor prints a control character.
#include "sync/sync_status.h"
#include "common/error.h"
#include "property.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

namespace {

// A little clock drift is no reason to distrust a stamp; more is.
bool trustworthySuccess(const pontelo::SyncStatus &status, const QDateTime &now) {
  const QDateTime latest = now.addSecs(5 * 60);
  return status.lastSucceeded && status.failureStreak == 0 && status.failedJob.isEmpty() &&
         status.lastRun.isValid() && status.lastRun <= latest && status.lastSuccess.isValid() &&
         status.lastSuccess <= latest && status.lastSuccess <= status.lastRun;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace pontelo;
  using pontelo::fuzz::require;
  const QString path =
      pontelo::fuzz::scratchFile(QStringLiteral("status.json"),
                                 QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
  SyncStatus status;
  try {
    status = readSyncStatus(path);
  } catch (const Error &e) {
    require(e.message().contains(path), "the error names the file", e.message());
    return 0;
  }
  const QDateTime now(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);
  const StatusReport report = statusReport(status, now, QStringLiteral("/var/log/pontelo.log"));
  require(report.exitCode >= 0 && report.exitCode <= 3, "a monitoring exit status");
  require(!report.lines.isEmpty(), "a summary line");
  if (report.exitCode == 0)
    require(trustworthySuccess(status, now), "OK only for a status that holds together",
            report.lines.join(u'\n'));
  for (const QString &line : report.lines)
    for (const QChar c : line)
      require(c.unicode() >= 0x20 && c.unicode() != 0x7f, "no control character printed", line);
  return 0;
}
