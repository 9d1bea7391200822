#pragma once

#include "loader.h"
#include "prng.h"
#include "shop_data.h"
#include "size_profile.h"

#include <QDate>
#include <QTime>
#include <map>
#include <utility>

namespace pontelo::gendata {

// The sales of the years of history up to today with their lines and payments, the cash registers
// with their openings and movements (two of them open today), the cash book, the consumer notes,
// and the receivables and ledger entries of the sales on account.
class SalesWriter final {
public:
  SalesWriter(Loader &loader, Prng &prng, QDate today, const SizeProfile &profile, ShopData &shop);
  void run();

private:
  struct Session {
    int conta;
    int lote;
    int operador;
    QDate day;
    qint64 openingCents;
    qint64 cashCents = 0;
  };
  struct Line {
    const Product *product;
    qint64 quantity;
    qint64 discount;
    qint64 total;
    bool voided;
  };

  void writeDay(const QDate &day, int count);
  Session &session(const QDate &day, int conta);
  void writeSale(const QDate &day, QTime time, Session &session);
  QList<Line> makeLines(bool cancelled);
  void writePayment(int sale, qint64 cents, bool cancelled, const QDate &day, QTime time,
                    Session &session);
  void writeOnAccount(int sale, qint64 cents, const QDate &day);
  void movement(const Session &session, qint64 in, qint64 out, QTime time, const QString &text);
  void closeDay(const QDate &day);
  void writeRegisters();

  Loader &loader_;
  Prng &prng_;
  QDate today_;
  const SizeProfile &profile_;
  ShopData &shop_;
  RowInserter &master_;
  RowInserter &lines_;
  RowInserter &payments_;
  RowInserter &movements_;
  RowInserter &cashBook_;
  RowInserter &consumerNotes_;
  RowInserter &receivables_;
  RowInserter &ledger_;
  std::map<std::pair<QDate, int>, Session> sessions_;
  std::map<int, const Session *> lastSession_; // by register
  qint64 dayCashCents_ = 0;
  int nextLine_ = 1;
  int nextPayment_ = 1;
  int nextMovement_ = 1;
  int nextCashBook_ = 1;
  int nextConsumerNote_ = 1;
  int nextLote_ = 1;
};

} // namespace pontelo::gendata
