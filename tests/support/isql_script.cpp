/*
 * Runs many statements through one isql-fb process and sorts the printed output back to them.
 * Dates are written into the statements first, markedScript puts a numbered select ahead of each
 * one, and outputPieces cuts the output where those marks appear.
 */
#include "support/isql_script.h"

#include "common/error.h"

#include <QDate>
#include <QProcess>
#include <QRegularExpression>

namespace pontelo::test {

// Values go by position, not by name, so a placeholder used twice takes two values. With
// 2025-06-25, "d >= :de" becomes "d >= DATE '2025-06-25'". A colon before a digit, as in 14:03, is
// left alone.
QString withDateLiterals(const QString &sql, const QVariantList &parameters) {
  static const QRegularExpression placeholder(QStringLiteral(":[A-Za-z_][A-Za-z0-9_]*"));
  QString result;
  qsizetype from = 0;
  qsizetype index = 0;
  for (auto it = placeholder.globalMatch(sql); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    result += sql.mid(from, m.capturedStart() - from);
    result += QStringLiteral("DATE '") +
              parameters.value(index++).toDate().toString(u"yyyy-MM-dd") + u'\'';
    from = m.capturedEnd();
  }
  return result + sql.mid(from);
}

QByteArray markedScript(const QStringList &statements) {
  QByteArray script;
  // Statements come without a closing semicolon, since one is added here.
  for (qsizetype i = 0; i < statements.size(); ++i)
    script += "select '@@ " + QByteArray::number(i) + "' marker from rdb$database;\n" +
              statements[i].toUtf8() + ";\n";
  return script;
}

QList<QByteArray> outputPieces(const QByteArray &output) {
  QList<QByteArray> result;
  for (const QByteArray &line : output.split('\n')) {
    // Output before the first mark is dropped, and whatever is printed ahead of a later mark goes
    // to the piece before it.
    if (line.startsWith("@@ "))
      result.append(QByteArray());
    else if (!result.isEmpty())
      result.last() += line + '\n';
  }
  return result;
}

QByteArray runIsql(const QString &database, const QByteArray &script) {
  QProcess isql;
  isql.start(QStringLiteral("isql-fb"),
             {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
              QStringLiteral("-u"), QStringLiteral("SYSDBA"), database});
  if (!isql.waitForStarted())
    throw Error(QStringLiteral("isql-fb could not be started"));
  isql.write(script);
  // The end of input is what lets isql-fb finish; the unlimited wait below depends on it.
  isql.closeWriteChannel();
  isql.waitForFinished(-1);
  const QByteArray errors = isql.readAllStandardError();
  // Error output counts as failure even with exit code 0.
  if (isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0 ||
      !errors.trimmed().isEmpty())
    throw Error(QStringLiteral("isql-fb: ") + QString::fromUtf8(errors));
  return isql.readAllStandardOutput();
}

} // namespace pontelo::test
