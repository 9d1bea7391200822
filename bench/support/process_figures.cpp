/*
 * Reads this process's memory and descriptor figures from Linux's /proc, afresh on each call.
 */
#include "process_figures.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace pontelo::bench {

double residentMiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return 0;
  static const QRegularExpression line(QStringLiteral("VmRSS:\\s+(\\d+) kB"));
  // Without a match the captured text is empty and converts to 0; 20480 kB gives 20.
  return line.match(QString::fromLatin1(status.readAll())).captured(1).toDouble() / 1024;
}

qsizetype openDescriptors() {
  return QDir(QStringLiteral("/proc/self/fd"))
      .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
      .size();
}

} // namespace pontelo::bench
