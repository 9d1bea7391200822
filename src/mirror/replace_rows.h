#pragma once

#include "mirror/app_connection.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

namespace pontelo {

// Replaces every row of an app table with the given rows (values in the order of columns) in one
// transaction, so that a failure anywhere leaves the table with the rows it held before. The rows
// go in multi-row inserts. Raises Error with the server's message.
void replaceAppRows(AppConnection &connection, const QString &table, const QStringList &columns,
                    const QList<QVariantList> &rows);

} // namespace pontelo
