#pragma once

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace pontelo {

// A reusable query component on one connection: close it, set its text, bind, open, read the
// current row. Moving past the last row leaves the last row current; fields of an empty result read
// as 0 or as an empty text. Every database failure raises Error with the driver's message; a
// failure that means the link to the server is gone also closes the connection, so that the next
// unit of work connects again.
class Query final {
public:
  explicit Query(QSqlDatabase db);

  void close();
  void clearSql();
  void setSql(const QString &text);
  void addLine(const QString &line);
  const QString &sql() const { return sql_; }

  // Parameters by position (0 = the first placeholder in the text) or by name (without ':').
  void bind(int position, const QVariant &value);
  void bind(const QString &name, const QVariant &value);
  void bindDate(int position, const QDate &value) { bind(position, QVariant(value)); }
  void bindDate(const QString &name, const QDate &value) { bind(name, QVariant(value)); }

  void open();    // a statement that returns rows; the first row becomes current
  void execute(); // a statement that returns none

  bool isOpen() const { return open_; }
  bool isEmpty() const { return open_ && !hasRow_; }
  bool eof() const { return eof_; }
  void next();

  QVariant value(int index) const;
  QVariant value(const QString &name) const;
  double asFloat(int index) const;
  double asFloat(const QString &name) const;
  // Whole numbers read from a fractional value are truncated toward zero.
  qint64 asInteger(int index) const;
  qint64 asInteger(const QString &name) const;
  QString asText(int index) const;
  QString asText(const QString &name) const;
  QDate asDate(const QString &name) const;
  QTime asTime(const QString &name) const;
  QDateTime asDateTime(const QString &name) const;

  // When set, sees every statement the queries on a connection run, with their positional
  // parameters in order, just before they run: measurements replay the same sequence elsewhere,
  // tests check the texts. It lasts until the returned object is deleted, or the connection goes.
  using StatementTap = std::function<void(const QString &sql, const QVariantList &parameters)>;
  static QObject *setStatementTap(const QSqlDatabase &db, StatementTap tap);

private:
  void run(bool returnsRows);
  [[noreturn]] void fail();
  static double toFloat(const QVariant &v);
  static qint64 toInteger(const QVariant &v);

  QSqlDatabase db_;
  QSqlQuery query_;
  QString sql_;
  QList<QPair<int, QVariant>> positional_;
  QList<QPair<QString, QVariant>> named_;
  void readRow();
  QStringList columnNames();

  QStringList columns_; // names of the result's columns, in order
  QVariantList row_;    // the current row's values
  bool open_ = false;
  bool hasRow_ = false;
  bool eof_ = true;
};

// Firebird reports a broken or refused link with SQLCODE -902 (network errors, a lost or shut
// down connection).
bool linkLost(const QSqlError &error);

// Drops what queries learnt of the connection's statements; called whenever it is opened anew.
void forgetColumnNames(const QSqlDatabase &db);

// Closes a connection whose link is gone, with what was learnt of it, so that the next unit of work
// connects again.
void dropConnection(QSqlDatabase &db);

} // namespace pontelo
