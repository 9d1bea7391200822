/*
 * Holds one transaction on a connection: own_ is true only if construction began one, and commit()
 * clears it first, leaving the destructor nothing to roll back.
 */
#include "sync/document_transaction.h"

#include "common/error.h"

#include <QSqlError>

namespace pontelo {

DocumentTransaction::DocumentTransaction(QSqlDatabase db) : db_(std::move(db)) {
  own_ = db_.isOpen() && db_.transaction();
}

DocumentTransaction::~DocumentTransaction() {
  if (own_)
    db_.rollback();
}

void DocumentTransaction::commit() {
  if (!own_)
    return;
  own_ = false;
  if (!db_.commit())
    throw Error(db_.lastError().text());
}

} // namespace pontelo
