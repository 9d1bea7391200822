/*
 * Fills an empty database in fixed steps that share one loader, one seeded generator and one
 * ShopData. The registry comes first because sales refer to its products, users, customers and
 * sellers.
 */
#include "shop_fill.h"

#include "accounts_writer.h"
#include "common/error.h"
#include "common/query.h"
#include "loader.h"
#include "notes_writer.h"
#include "prng.h"
#include "registry_writer.h"
#include "sales_writer.h"

namespace pontelo::gendata {
namespace {

constexpr std::uint64_t kSeed = 0x5EED2024;

void requireEmpty(const QSqlDatabase &db) {
  Query q(db);
  // The four counts are added into one number, so a row in any of these tables stops the fill.
  // rdb$database is Firebird's one-row system table, which makes the result a single row.
  q.setSql(QStringLiteral("select (select count(*) from usuarios) + (select count(*) from produto)"
                          " + (select count(*) from vendas_master) + (select count(*) from empresa)"
                          " from rdb$database"));
  q.open();
  if (q.asInteger(0) != 0)
    throw Error(QStringLiteral("O banco já tem dados: preencha um banco recém-criado."));
}

} // namespace

int fillShop(QSqlDatabase db, DataSize size, const QDate &today, int years) {
  requireEmpty(db);
  const SizeProfile profile = withHistory(profileFor(size), today, years);
  Prng prng(kSeed);
  Loader loader(db, profile.rowsPerCommit);
  ShopData shop = writeRegistry(loader, prng, profile);
  SalesWriter(loader, prng, today, profile, shop).run();
  writeNotes(loader, prng, today, profile, shop);
  writeAccounts(loader, prng, today, profile, shop);
  loader.finish();
  return shop.sales;
}

} // namespace pontelo::gendata
