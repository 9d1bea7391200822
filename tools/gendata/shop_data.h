#pragma once

#include <QList>

namespace pontelo::gendata {

struct Product {
  int codigo;
  int priceCents;
  int costCents;
  bool byWeight;
};

// What the later steps of a fill take from the earlier ones: keys to refer to and the next free
// keys of the tables more than one step writes.
struct ShopData {
  QList<Product> products;
  QList<int> activeUsers;
  QList<int> customers;
  QList<int> suppliers;
  QList<int> sellers;
  int sales = 0;
  int nextReceivable = 1;
  int nextLedgerEntry = 1;
};

} // namespace pontelo::gendata
