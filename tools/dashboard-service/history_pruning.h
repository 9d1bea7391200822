#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

namespace pontelo::service {

// What a post removes of its company's history, in the post's transaction: one statement reads the
// ids of those rows, each beside its table, through the (email, dia, id) indexes with constant
// bounds, and those rows alone are then deleted by id. A post so costs the same however many
// companies and days the store holds, and locks no other company's rows: a delete bounded by id
// alone may walk the primary key through every company's rows, and two posts doing so deadlock.
// Its positional values come from pruningValues().
inline constexpr const char *kHistoryPruning =
    // Today's earlier documents: of each day only the last stays.
    "SELECT 'documentos', id FROM documentos WHERE email = ? AND dia = ? AND id < ?"
    // Days beyond those kept.
    " UNION ALL SELECT 'documentos', id FROM documentos WHERE email = ? AND dia < ?"
    " UNION ALL SELECT 'chegadas', id FROM chegadas WHERE email = ? AND dia < ?"
    // Today's headlines beyond a day's worth, oldest first: up to the newest of those beyond,
    // none while there are fewer.
    " UNION ALL SELECT 'chegadas', id FROM chegadas WHERE email = ? AND dia = ? AND id <="
    " (SELECT id FROM chegadas WHERE email = ? AND dia = ? ORDER BY id DESC LIMIT 1 OFFSET ?)";

// The tables kHistoryPruning names.
inline constexpr const char *kPrunedTables[] = {"documentos", "chegadas"};

// kHistoryPruning's values, in its order: the company, today, the oldest day kept, the headlines
// kept a day and the id of the document just stored.
inline QVariantList pruningValues(const QString &email, const QDate &today, const QDate &oldest,
                                  int perDay, qint64 document) {
  const QString day = today.toString(Qt::ISODate);
  const QString oldestDay = oldest.toString(Qt::ISODate);
  return {email, day, document, email, oldestDay, email, oldestDay, email, day, email, day, perDay};
}

} // namespace pontelo::service
