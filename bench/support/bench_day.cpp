/*
 * Settles which day a benchmark takes as today and turns it into the environment of a child
 * process: the day comes from the arguments or the system clock, gets a fixed hour, and that
 * moment is written out for libfaketime.
 */
#include "bench_day.h"

#include "common/error.h"

#include <QFile>

namespace pontelo::bench {

QDate defaultBenchDay(const QDate &today) {
  // A run on 2 March 2025 gives 18 December 2024.
  return QDate(today.year() - 1, 12, 18);
}

QDate takeBenchDay(QStringList &arguments) {
  const qsizetype at = arguments.indexOf(QStringLiteral("--day"));
  if (at < 0)
    return defaultBenchDay(SystemClock().today());
  // With --day as the last argument, value() yields an empty string, which is no date and ends in
  // the error below.
  const QString text = arguments.value(at + 1);
  const QDate day = QDate::fromString(text, Qt::ISODate);
  if (!day.isValid())
    throw Error(QStringLiteral("--day wants a date as YYYY-MM-DD, not \"%1\"").arg(text));
  arguments.remove(at, 2);
  return day;
}

QDateTime benchMoment(const QDate &day) {
  return QDateTime(day, QTime(15, 0));
}

QStringList pinnedClockEnvironment(const QDateTime &moment) {
  const QString library = QStringLiteral(PONTELO_LIBFAKETIME);
  if (!QFile::exists(library))
    throw Error(QStringLiteral("%1 is missing: install libfaketime (scripts/install-deps.sh) to "
                               "run the program for a given day")
                    .arg(library));
  // Each process the program starts begins at the moment again: the afternoon leaves room.
  return {QStringLiteral("LD_PRELOAD=" PONTELO_CLOCK_PRELOAD),
          QStringLiteral("FAKETIME=@") + moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
          QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC=1")};
}

} // namespace pontelo::bench
