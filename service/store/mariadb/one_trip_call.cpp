/*
 * Calls a stored procedure through the MySQL client library's own prepared statements, on the link
 * that Qt's connection already holds. The CALL text, built from the procedure's name and the
 * number of values, also serves as the key under which the connection keeps the statement. A run
 * binds the values afresh, executes, and reads each result to its end, so that the link is free
 * for the next statement. What the library reports as an error is turned into a QSqlError and
 * handed to the connection's fail().
 */
#include "one_trip_call.h"

#include <QSqlDriver>
#include <QSqlError>
#include <mysql.h>
#include <vector>

namespace pontelo::service {
namespace {

// The client library's link under Qt's connection.
MYSQL *nativeLink(const StoreConnection &db) {
  // The handle's type name tells which driver made it; the cast below is valid only for a MYSQL *,
  // so the name is compared first.
  const QVariant handle = db.db().driver()->handle();
  if (qstrcmp(handle.typeName(), QMetaType::fromType<MYSQL *>().name()) != 0)
    throw Error(QStringLiteral("A conexão do painel não é do MariaDB."));
  return *static_cast<MYSQL *const *>(handle.constData());
}

QSqlError statementError(MYSQL_STMT *statement) {
  return {QString(), QString::fromUtf8(mysql_stmt_error(statement)), QSqlError::StatementError,
          QString::number(mysql_stmt_errno(statement))};
}

// A null text or bytes is NULL too, as Qt binds them.
bool isNull(const QVariant &value) {
  return value.isNull() ||
         (value.typeId() == QMetaType::QByteArray && value.toByteArray().isNull()) ||
         (value.typeId() == QMetaType::QString && value.toString().isNull());
}

// The values of one run, bound where the library reads them during mysql_stmt_execute.
class Binding final {
public:
  // The vectors get their full size here and never grow: the binds point into numbers_ and
  // doubles_, and a reallocation would leave those pointers dangling. Value initialization also
  // zeroes each MYSQL_BIND, so the fields that bind() does not set hold zero.
  explicit Binding(const QVariantList &values)
      : binds_(std::size_t(values.size())), bytes_(std::size_t(values.size())),
        numbers_(std::size_t(values.size())), doubles_(std::size_t(values.size())) {
    for (std::size_t i = 0; i < binds_.size(); ++i)
      bind(i, values[qsizetype(i)]);
  }
  MYSQL_BIND *binds() { return binds_.data(); }

private:
  void bind(std::size_t i, const QVariant &value) {
    MYSQL_BIND &bind = binds_[i];
    // Nulls are sorted out before the switch, since a null QString still has the type QString and
    // would go as an empty text.
    if (isNull(value)) {
      bind.buffer_type = MYSQL_TYPE_NULL;
      return;
    }
    switch (value.typeId()) {
    case QMetaType::QByteArray:
      // The array is held in bytes_ because the bind keeps only a pointer, which must stay valid
      // until the statement has executed.
      bytes_[i] = value.toByteArray();
      bindBytes(bind, MYSQL_TYPE_BLOB, bytes_[i]);
      return;
    case QMetaType::QString:
      bytes_[i] = value.toString().toUtf8();
      bindBytes(bind, MYSQL_TYPE_STRING, bytes_[i]);
      return;
    case QMetaType::Double:
      doubles_[i] = value.toDouble();
      bind.buffer_type = MYSQL_TYPE_DOUBLE;
      bind.buffer = &doubles_[i];
      return;
    // Both widths go as a signed 64-bit number. A bool has no case here and raises the error
    // below, so a caller passes it as an int.
    case QMetaType::Int:
    case QMetaType::LongLong:
      numbers_[i] = value.toLongLong();
      bind.buffer_type = MYSQL_TYPE_LONGLONG;
      bind.buffer = &numbers_[i];
      return;
    default:
      throw Error(QStringLiteral("Valor do tipo %1 numa chamada ao banco do painel.")
                      .arg(QLatin1String(value.typeName())));
    }
  }
  // The library only reads the buffer: the bytes stay shared with the caller's, not copied.
  static void bindBytes(MYSQL_BIND &bind, enum_field_types type, const QByteArray &bytes) {
    bind.buffer_type = type;
    bind.buffer = const_cast<char *>(bytes.constData());
    bind.buffer_length = static_cast<unsigned long>(bytes.size());
  }

  std::vector<MYSQL_BIND> binds_;
  std::vector<QByteArray> bytes_;
  std::vector<long long> numbers_;
  std::vector<double> doubles_;
};

class CallStatement final : public NativeStatement {
public:
  CallStatement(const StoreConnection &db, const QByteArray &text)
      : statement_(mysql_stmt_init(nativeLink(db))) {
    if (!statement_)
      throw StoreError(QStringLiteral("Sem memória para uma chamada ao banco do painel."), false);
    if (mysql_stmt_prepare(statement_, text.constData(), static_cast<unsigned long>(text.size())))
      fail(db);
  }
  ~CallStatement() override { mysql_stmt_close(statement_); }
  CallStatement(const CallStatement &) = delete;
  CallStatement &operator=(const CallStatement &) = delete;

  void run(const StoreConnection &db, const QVariantList &values) {
    Binding binding(values);
    if (mysql_stmt_bind_param(statement_, binding.binds()) || mysql_stmt_execute(statement_))
      fail(db);
    // The call's answer comes whole: what its statements gave, then its own status; all is read
    // before the next statement.
    for (;;) {
      // A result with columns is fetched and dropped, as nothing here uses its rows; the call's
      // own status has no columns and skips this.
      if (mysql_stmt_field_count(statement_) > 0 &&
          (mysql_stmt_store_result(statement_) || mysql_stmt_free_result(statement_)))
        fail(db);
      // The library gives 0 when another result follows, -1 when there is none, and a positive
      // number on an error.
      const int more = mysql_stmt_next_result(statement_);
      if (more < 0)
        return;
      if (more > 0)
        fail(db);
    }
  }

private:
  [[noreturn]] void fail(const StoreConnection &db) const { db.fail(statementError(statement_)); }

  MYSQL_STMT *statement_;
};

} // namespace

void callInOneTrip(StoreConnection &db, const char *procedure, const QVariantList &values) {
  // Three values for a procedure p give "CALL p(?, ?, ?)". The name goes into the text as it is;
  // only the values are bound.
  QByteArray text = "CALL " + QByteArray(procedure) + '(';
  for (qsizetype i = 0; i < values.size(); ++i)
    text += i == 0 ? "?" : ", ?";
  text += ')';
  // The cast holds as long as what is stored under a CALL text is a CallStatement, so no other
  // kind of statement may be kept under such a key.
  auto &call = static_cast<CallStatement &>(
      db.native(text, [&] { return std::make_unique<CallStatement>(db, text); }));
  call.run(db, values);
}

} // namespace pontelo::service
