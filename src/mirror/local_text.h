#pragma once

#include "common/query.h"

namespace pontelo {

// A local text column as the app database gets it: a null reads as an empty text, not as NULL.
inline QString localText(const Query &query, const QString &column) {
  const QString text = query.asText(column);
  return text.isNull() ? QStringLiteral("") : text;
}

// A fixed-length (CHAR) local column without the blanks that pad it: over a UTF-8 link a CHAR(1)
// arrives padded to four bytes.
inline QString localFixedText(const Query &query, const QString &column) {
  QString text = localText(query, column);
  qsizetype end = text.size();
  while (end > 0 && text.at(end - 1) == u' ')
    --end;
  text.truncate(end);
  return text;
}

} // namespace pontelo
