#pragma once

#include <QStringList>

namespace pontelo::test {

// A small shop's database rows around "today" = 29/02/2024, chosen so that every section of the
// document meets its edge cases: month and year boundaries, yesterday and today, cancelled lines
// and sales, fractional quantities, registers with and without an opening movement.
QStringList smallShopRows();

} // namespace pontelo::test
