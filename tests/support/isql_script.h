#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace pontelo::test {

// A statement as isql-fb runs it: each placeholder, in order, replaced by its date literal.
QString withDateLiterals(const QString &sql, const QVariantList &parameters);

// One script of the statements, each after a line that marks where its output begins.
QByteArray markedScript(const QStringList &statements);

// The output of a marked script cut at its marks: one piece per statement.
QList<QByteArray> outputPieces(const QByteArray &output);

// Runs a script through isql-fb on a database file, embedded, and returns what it printed. Raises
// Error when isql-fb reports anything on its error output. The file must not be open in this
// process: the embedded engine holds it for the process that opened it.
QByteArray runIsql(const QString &database, const QByteArray &script);

} // namespace pontelo::test
