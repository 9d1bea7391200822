/*
 * Stores accented text in the test database and reads it back through Query, so a conversion that
 * loses the accents shows up.
 */
#include "common/query.h"
#include "support/local_db.h"

#include <gtest/gtest.h>

namespace pontelo {

TEST(LocalDb, AccentedTextsRoundTripThroughWin1252) {
  test::LocalDb local;
  local.exec(QStringLiteral("insert into produto (codigo, descricao) values (1, 'PÃO FRANCÊS')"));
  Query q(local.db());
  q.setSql(QStringLiteral("select descricao from produto"));
  q.open();
  EXPECT_EQ(q.asText(0), QStringLiteral("PÃO FRANCÊS"));
}

} // namespace pontelo
