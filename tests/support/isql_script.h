#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantList>

namespace pontelo::test {

// A statement as isql-fb runs it: each placeholder, in order, replaced by its date literal.
QString withDateLiterals(const QString &sql, const QVariantList &parameters);

// Runs a script through isql-fb on a database file, embedded, and returns what it printed. Raises
// Error when isql-fb reports anything on its error output. The file must not be open in this
// process: the embedded engine holds it for the process that opened it.
QByteArray runIsql(const QString &database, const QByteArray &script);

} // namespace pontelo::test
