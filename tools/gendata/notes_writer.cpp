/*
 * Generates notes with one to four product lines each. All dates are drawn first and sorted, so
 * note codes rise with the date, and today's guaranteed notes follow at the end. Each note's lines
 * are drawn before its master row is inserted, because that row carries their total.
 */
#include "notes_writer.h"

#include "values.h"

#include <algorithm>

namespace pontelo::gendata {
namespace {

// Cumulative limits over 0 to 99 give 45% "2", 20% "T", 12% "3", 13% "C" and 10% "O".
char pickState(Prng &prng) {
  const auto r = prng.below(100);
  return r < 45 ? '2' : r < 65 ? 'T' : r < 77 ? '3' : r < 90 ? 'C' : 'O';
}

} // namespace

void writeNotes(Loader &loader, Prng &prng, const QDate &today, const SizeProfile &profile,
                const ShopData &shop) {
  RowInserter &master = loader.table(QStringLiteral("nfe_master"),
                                     {"codigo", "total", "situacao", "data_emissao", "fk_usuario"});
  RowInserter &lines =
      loader.table(QStringLiteral("nfe_detalhe"),
                   {"codigo", "fknfe", "id_produto", "qtd", "preco", "desconto", "total"});
  const QDate start = profile.historyStart;
  QList<QDate> days;
  // The + 1 lets a history note fall on today as well.
  for (int i = 0; i < profile.notes; ++i)
    days.append(start.addDays(prng.below(start.daysTo(today) + 1)));
  std::sort(days.begin(), days.end());
  for (int i = 0; i < profile.notesToday; ++i)
    days.append(today);

  int nextLine = 1;
  for (qsizetype n = 0; n < days.size(); ++n) {
    struct Line {
      const Product *product;
      qint64 quantity;
      qint64 price;
      qint64 discount;
      qint64 total;
    };
    QList<Line> noteLines;
    qint64 total = 0;
    const auto count = prng.between(1, 4);
    for (int i = 0; i < count; ++i) {
      const Product &product = shop.products[prng.below(shop.products.size())];
      const qint64 quantity =
          product.byWeight ? prng.between(2000, 20000) : prng.between(5, 60) * 1000;
      const qint64 price = product.priceCents * 90 / 100; // wholesale price
      // Quantity is in thousandths and price in cents; adding 500 rounds to the nearest cent. With
      // quantity 2500 and price 900, gross is 2250; a 3% discount is cut down to 67, leaving 2183.
      const qint64 gross = (quantity * price + 500) / 1000;
      const qint64 discount = prng.percent(15) ? gross * 3 / 100 : 0;
      noteLines.append(Line{&product, quantity, price, discount, gross - discount});
      total += gross - discount;
    }
    const int codigo = static_cast<int>(n + 1);
    // The first of today's own notes is authorised, so today always has a completed one.
    const char state = days[n] == today && n == profile.notes ? '2' : pickState(prng);
    loader.insert(master, {codigo, money(total), letter(state), days[n],
                           shop.activeUsers[prng.below(shop.activeUsers.size())]});
    for (const Line &line : noteLines)
      loader.insert(lines, {nextLine++, codigo, line.product->codigo, quantity(line.quantity),
                            money(line.price), money(line.discount), money(line.total)});
  }
}

} // namespace pontelo::gendata
