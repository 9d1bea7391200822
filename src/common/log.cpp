/*
 * Builds the time stamps of the log pane and appends its two kinds of entry, taking the separators
 * from dateLocale and the moment from the given clock.
 */
#include "common/log.h"

#include "common/date_locale.h"

namespace pontelo {
namespace {

QChar firstSeparator(const QString &format, QChar fallback) {
  // Letters, spaces and quotes are passed over: "dd/MM/yyyy" yields '/', while "HH'h'mm" has
  // nothing left and yields the fallback.
  for (const QChar c : format)
    if (!c.isLetter() && !c.isSpace() && c != u'\'')
      return c;
  return fallback;
}

} // namespace

QString eventStamp(const Clock &clock) {
  const QLocale locale = dateLocale();
  const QString date = locale.toString(clock.now().date(), QLocale::ShortFormat);
  const QString time = clock.now().time().toString(QStringLiteral("HH:mm:ss"));
  return date + QStringLiteral(" - ") + time;
}

QString failureStamp(const Clock &clock) {
  const QLocale locale = dateLocale();
  const QChar dateSep = firstSeparator(locale.dateFormat(QLocale::ShortFormat), u'/');
  const QChar timeSep = firstSeparator(locale.timeFormat(QLocale::LongFormat), u':');
  const QDateTime now = clock.now();
  // The quotes keep each separator literal in the format: '.' gives dd'.'MM'.'yyyy.
  return now.toString(QStringLiteral("dd'%1'MM'%1'yyyy HH'%2'mm'%2'ss").arg(dateSep, timeSep));
}

void logEvent(LogPane &log, const Clock &clock, const QString &message) {
  log.append(message);
  log.append(eventStamp(clock));
  log.append(QString());
}

void logFailure(LogPane &log, const Clock &clock, const QString &prefix, const QString &message) {
  log.append(prefix + failureStamp(clock));
  log.append(message);
}

} // namespace pontelo
