/*
 * Turns typed minutes into a timer interval: the text must be a whole number within the limit, and
 * negatives become zero.
 */
#include "settings/sync_interval.h"

#include "common/error.h"

namespace pontelo {
namespace {

qint64 wholeNumber(const QString &text) {
  const auto invalid = [&] {
    return Error(QStringLiteral("'%1' não é um valor inteiro válido").arg(text));
  };
  const qsizetype digits = text.startsWith(u'-') || text.startsWith(u'+') ? 1 : 0;
  if (digits == text.size())
    throw invalid();
  // Checked by hand because toLongLong skips surrounding spaces, which would let " 5" through.
  for (qsizetype i = digits; i < text.size(); ++i)
    if (text[i] < u'0' || text[i] > u'9')
      throw invalid();
  bool ok = false;
  const qint64 value = text.toLongLong(&ok, 10);
  // Digits alone can still overflow 64 bits.
  if (!ok)
    throw invalid();
  return value;
}

} // namespace

std::chrono::milliseconds syncInterval(const QString &tempo) {
  const qint64 minutes = wholeNumber(tempo);
  if (minutes > kMostSyncMinutes)
    throw Error(QStringLiteral("O intervalo de %1 minutos é maior que o máximo de %2 minutos "
                               "(cerca de 24 dias).")
                    .arg(tempo)
                    .arg(kMostSyncMinutes));
  // "-5" gives 0 ms, "35791" gives 2147460000 ms.
  return std::chrono::minutes(std::max<qint64>(minutes, 0));
}

} // namespace pontelo
