#pragma once

#include <QSqlDatabase>

namespace pontelo {

// Reads every figure of one document in one transaction of the connection: one snapshot for the
// whole document, and one commit instead of one per statement. Rolled back unless committed; a
// transaction the caller already holds is left to the caller.
class DocumentTransaction final {
public:
  explicit DocumentTransaction(QSqlDatabase db);
  ~DocumentTransaction();
  DocumentTransaction(const DocumentTransaction &) = delete;
  DocumentTransaction &operator=(const DocumentTransaction &) = delete;

  void commit();

private:
  QSqlDatabase db_;
  bool own_ = false;
};

} // namespace pontelo
