/*
 * Fills the receivable, payable and customer-ledger tables with random rows around today's date.
 * Receivables and payables share settle, which decides whether a bill is paid and when; ledger
 * entries are either a debt or a payment. The customers, sellers and suppliers must already be in
 * ShopData, because drawing from an empty list would take a modulo by zero.
 */
#include "accounts_writer.h"

#include "shop_catalog.h"
#include "values.h"

#include <algorithm>

namespace pontelo::gendata {
namespace {

struct Settlement {
  bool settled;
  QVariant date;
  char state;
};

// Most bills due by today are settled, a few early; "T" marks the odd one left out of the lists.
Settlement settle(Prng &prng, const QDate &due, const QDate &today) {
  // Drawn before anything else, so 4% of bills get "T" whatever their due date. Of the other 96%,
  // three quarters of those already due are settled, about 72% of all due bills.
  if (prng.percent(4))
    return Settlement{false, noDate(), 'T'};
  const bool settled = due <= today ? prng.percent(75) : prng.percent(10);
  if (!settled)
    return Settlement{false, noDate(), 'A'};
  // Payment falls from five days before to three days after the due date, but never after today.
  // For a bill due on the 10th with today the 8th, a draw of -5 gives the 5th and a draw of 3 is
  // cut back to the 8th.
  const QDate date = std::min(due.addDays(prng.between(-5, 3)), today);
  return Settlement{true, date, 'Q'};
}

} // namespace

void writeAccounts(Loader &loader, Prng &prng, const QDate &today, const SizeProfile &profile,
                   ShopData &shop) {
  const QDate month(today.year(), today.month(), 1);
  const QDate first = month.addMonths(-1);
  // Counts both end days. With today in May, first is 1 April, the last day is 30 June and span is
  // 91, so below(span) reaches every day of the three months.
  const qint64 span = first.daysTo(month.addMonths(2).addDays(-1)) + 1;

  RowInserter &receivables = loader.table(
      QStringLiteral("creceber"), {"codigo", "fkcliente", "id_vendedor", "historico", "valor",
                                   "vrecebido", "dtvencimento", "data_recebimento", "situacao"});
  for (int i = 0; i < profile.receivables; ++i) {
    const QDate due = first.addDays(prng.below(span));
    const qint64 value = prng.between(2000, 150000);
    const Settlement s = settle(prng, due, today);
    // Some customers pay part, and a settled title may carry nothing received at all.
    const qint64 received = !s.settled         ? 0
                            : prng.percent(10) ? value * prng.between(30, 90) / 100
                            : prng.percent(3)  ? 0
                                               : value;
    // Elements of a braced list are evaluated from left to right, so the draws inside it keep a
    // fixed order and the same seed gives the same rows.
    loader.insert(receivables,
                  {shop.nextReceivable++, shop.customers[prng.below(shop.customers.size())],
                   shop.sellers[prng.below(shop.sellers.size())],
                   QStringLiteral("PARCELA %1/3").arg(prng.between(1, 3)), money(value),
                   money(received), due, s.date, letter(s.state)});
  }

  RowInserter &payables =
      loader.table(QStringLiteral("cpagar"), {"codigo", "fkfornece", "historico", "valor",
                                              "dtvencimento", "data_pagamento", "situacao"});
  const auto bills = billDescriptions();
  for (int i = 0; i < profile.payables; ++i) {
    const QDate due = first.addDays(prng.below(span));
    const Settlement s = settle(prng, due, today);
    loader.insert(payables, {i + 1, shop.suppliers[prng.below(shop.suppliers.size())],
                             text(bills[prng.below(bills.size())]),
                             money(prng.between(5000, 400000)), due, s.date, letter(s.state)});
  }

  RowInserter &ledger =
      loader.table(QStringLiteral("pessoa_conta"), {"codigo", "fkpessoa", "fkvenda", "historico",
                                                    "saida", "entrada", "data_vencimento"});
  const qint64 monthDays = month.daysInMonth();
  for (int i = 0; i < profile.ledgerEntries; ++i) {
    const QDate due = month.addDays(prng.below(monthDays));
    // The test of shop.sales comes before any draw of a sale, since between(1, 0) would take a
    // modulo by zero. The range assumes that sale codes run from 1 to shop.sales.
    const qint64 value = prng.between(1500, 50000);
    // Entries without a sale are instalments agreed at the counter, and payments.
    const QVariant sale = shop.sales > 0 && prng.percent(50)
                              ? QVariant(static_cast<int>(prng.between(1, shop.sales)))
                              : noInteger();
    const bool payment = prng.percent(30);
    // The value goes to one side and zero to the other: a payment fills entrada, an instalment
    // saida.
    loader.insert(ledger,
                  {shop.nextLedgerEntry++, shop.customers[prng.below(shop.customers.size())], sale,
                   payment ? QStringLiteral("PAGAMENTO RECEBIDO")
                           : QStringLiteral("PARCELA %1").arg(prng.between(1, 3)),
                   money(payment ? 0 : value), money(payment ? value : 0), due});
  }
}

} // namespace pontelo::gendata
