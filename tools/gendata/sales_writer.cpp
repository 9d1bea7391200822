/*
 * Generates the sales history day by day and writes each sale with its lines, payments, cash
 * movements, debts and consumer note. run() draws and sorts the past dates, hands the sales of
 * each day to writeDay, then does today and lastly the register rows. A session, one per day and
 * register, is opened on first use and gathers the cash that closeDay takes out again. The draws
 * share one generator, so adding, dropping or moving one changes what follows.
 */
#include "sales_writer.h"

#include "shop_catalog.h"
#include "values.h"

#include <algorithm>

namespace pontelo::gendata {
namespace {

constexpr int kRegisterOne = 1;
constexpr int kRegisterTwo = 2;
constexpr int kClosedRegister = 3;
constexpr int kBankAccount = 4;
constexpr int kFirstSale = 7 * 3600;              // 07:00
constexpr int kSellingSeconds = 14 * 3600 + 1800; // until 21:30
const QTime kClosing(21, 45);

// Draws a form in proportion to its weight by walking the list and taking each passed weight off
// the draw. With weights 34, 20 and 20, a draw of 40 passes the first form, becomes 6 and stops at
// the second. The reference stays valid because the catalogue is static.
const CatalogPaymentForm &pickForm(Prng &prng) {
  const auto forms = paymentForms();
  int total = 0;
  for (const CatalogPaymentForm &form : forms)
    total += form.weight;
  auto pick = prng.below(total);
  for (const CatalogPaymentForm &form : forms) {
    if (pick < form.weight)
      return form;
    pick -= form.weight;
  }
  return forms.front();
}

} // namespace

// Each column list fixes the order in which the matching insert passes its values, so change both
// together.
SalesWriter::SalesWriter(Loader &loader, Prng &prng, QDate today, const SizeProfile &profile,
                         ShopData &shop)
    : loader_(loader), prng_(prng), today_(today), profile_(profile), shop_(shop),
      master_(loader.table(
          QStringLiteral("vendas_master"),
          {"codigo", "total", "situacao", "data_emissao", "lote", "fk_caixa", "fk_usuario"})),
      lines_(loader.table(QStringLiteral("vendas_detalhe"),
                          {"codigo", "fkvenda", "id_produto", "qtd", "preco", "vdesconto", "total",
                           "pr_custo", "situacao"})),
      payments_(loader.table(QStringLiteral("vendas_fpg"), {"codigo", "vendas_master", "id_forma",
                                                            "total", "valor", "tipo", "situacao"})),
      movements_(loader.table(
          QStringLiteral("contas_movimento"),
          {"codigo", "id_conta", "entrada", "saida", "hora", "lote", "historico", "id_usuario"})),
      cashBook_(loader.table(QStringLiteral("caixa"),
                             {"codigo", "historico", "entrada", "saida", "emissao"})),
      consumerNotes_(loader.table(QStringLiteral("nfce_master"),
                                  {"codigo", "total", "situacao", "data_emissao"})),
      receivables_(loader.table(QStringLiteral("creceber"),
                                {"codigo", "fkcliente", "id_vendedor", "historico", "valor",
                                 "vrecebido", "dtvencimento", "data_recebimento", "situacao"})),
      ledger_(loader.table(
          QStringLiteral("pessoa_conta"),
          {"codigo", "fkpessoa", "fkvenda", "historico", "saida", "entrada", "data_vencimento"})) {}

void SalesWriter::run() {
  const QDate start = profile_.historyStart;
  // On 1 January with one year of history this is 0: there is no past day to draw and only today
  // is written.
  const qint64 pastDays = start.daysTo(today_);
  QList<QDate> days;
  if (pastDays > 0) {
    days.reserve(profile_.historicSales);
    for (int i = 0; i < profile_.historicSales; ++i)
      days.append(start.addDays(prng_.below(pastDays)));
    // Sorting puts equal dates side by side for the grouping below, makes sale numbers rise with
    // the date and leaves lastSession_ at the latest day.
    std::sort(days.begin(), days.end());
  }
  for (qsizetype i = 0; i < days.size();) {
    qsizetype end = i;
    while (end < days.size() && days[end] == days[i])
      ++end;
    writeDay(days[i], static_cast<int>(end - i));
    i = end;
  }
  // Both registers of today are open whether or not anyone has bought yet.
  session(today_, kRegisterOne);
  // writeRegisters reads both registers with at(), which throws if one has no session.
  session(today_, kRegisterTwo);
  writeDay(today_, profile_.todaySales);
  writeRegisters();
}

void SalesWriter::writeDay(const QDate &day, int count) {
  dayCashCents_ = 0;
  // Cuts the 52200 selling seconds into one slot per sale, so times rise with the sale number. 600
  // sales give slots of 87 seconds, the first from 07:00:00 to 07:01:26.
  const int gap = count > 0 ? kSellingSeconds / count : 0;
  for (int k = 0; k < count; ++k) {
    const int second = kFirstSale + k * gap + static_cast<int>(prng_.below(std::max(gap, 1)));
    int conta = kRegisterOne;
    if (day == today_) {
      conta = prng_.percent(60) ? kRegisterOne : kRegisterTwo;
    } else {
      const auto r = prng_.below(100);
      conta = r < 55 ? kRegisterOne : r < 90 ? kRegisterTwo : kClosedRegister;
    }
    writeSale(day, QTime(0, 0).addSecs(second), session(day, conta));
  }
  closeDay(day);
}

// Finds the session of a register on a day or opens it, which takes the next lot number and writes
// the opening movement. Map nodes do not move on insertion, so the returned reference and the
// pointers in lastSession_ stay valid as sessions are added.
SalesWriter::Session &SalesWriter::session(const QDate &day, int conta) {
  const auto key = std::make_pair(day, conta);
  if (const auto found = sessions_.find(key); found != sessions_.end())
    return found->second;
  const QList<int> &users = shop_.activeUsers;
  // Today needs at least two active users, one per register. On past days the users rotate: with
  // four of them, day 10 at register 1 gives index 11 % 4 = 3.
  const int operador = day == today_ ? users[conta == kRegisterOne ? 0 : 1]
                                     : users[(day.dayOfYear() + conta) % users.size()];
  static const qint64 openings[] = {10000, 15000, 20000};
  Session &opened = sessions_
                        .emplace(key, Session{.conta = conta,
                                              .lote = nextLote_++,
                                              .operador = operador,
                                              .day = day,
                                              .openingCents = openings[prng_.below(3)]})
                        .first->second;
  movement(opened, opened.openingCents, 0, QTime(6, 45).addSecs(conta * 300),
           QStringLiteral("ABERTURA DE CAIXA"));
  lastSession_[conta] = &opened;
  return opened;
}

QList<SalesWriter::Line> SalesWriter::makeLines(bool cancelled) {
  const auto r = prng_.below(100);
  const int count = r < 45 ? 1 : r < 75 ? 2 : r < 92 ? 3 : static_cast<int>(prng_.between(4, 6));
  QList<Line> lines;
  for (int i = 0; i < count; ++i) {
    const Product &product = shop_.products[prng_.below(shop_.products.size())];
    const qint64 quantity = product.byWeight    ? prng_.between(100, 1500)
                            : prng_.percent(80) ? prng_.between(1, 2) * 1000
                                                : prng_.between(3, 10) * 1000;
    // Adding 500 rounds half a cent up: 250 g at 1490 cents a kilogram gives 372500, then 373000,
    // so 373 cents.
    const qint64 gross = (quantity * product.priceCents + 500) / 1000;
    const qint64 discount = prng_.percent(8) ? gross * 5 / 100 : 0;
    // A line taken back at the counter leaves the sale completed.
    const bool voided = !cancelled && prng_.percent(3);
    lines.append(Line{&product, quantity, discount, gross - discount, voided});
  }
  return lines;
}

void SalesWriter::writeSale(const QDate &day, QTime time, Session &session) {
  const int codigo = ++shop_.sales;
  const bool cancelled = prng_.percent(7);
  const QList<Line> lines = makeLines(cancelled);
  qint64 total = 0;
  // Voided lines are still written below, with state C, but add nothing to the total. If all are
  // voided the total is 0 and no payment is written.
  for (const Line &line : lines)
    if (!line.voided)
      total += line.total;
  loader_.insert(master_, {codigo, money(total), letter(cancelled ? 'C' : 'F'), day, session.lote,
                           session.conta, session.operador});
  for (const Line &line : lines)
    loader_.insert(lines_,
                   {nextLine_++, codigo, line.product->codigo, quantity(line.quantity),
                    money(line.product->priceCents), money(line.discount), money(line.total),
                    money(line.product->costCents), letter(cancelled || line.voided ? 'C' : 'F')});
  if (total > 0) {
    if (total >= 1000 && prng_.percent(18)) {
      // The second part is the remainder, so both add up to the total: 33 percent of 1490 is cut
      // to 491 and leaves 999.
      const qint64 first = total * prng_.between(20, 80) / 100;
      writePayment(codigo, first, cancelled, day, time, session);
      writePayment(codigo, total - first, cancelled, day, time, session);
    } else {
      writePayment(codigo, total, cancelled, day, time, session);
    }
  }
  if (prng_.percent(60)) {
    const char state = cancelled ? 'C' : prng_.percent(5) ? 'O' : 'T';
    loader_.insert(consumerNotes_, {nextConsumerNote_++, money(total), letter(state), day});
  }
}

void SalesWriter::writePayment(int sale, qint64 cents, bool cancelled, const QDate &day, QTime time,
                               Session &session) {
  const CatalogPaymentForm &form = pickForm(prng_);
  loader_.insert(payments_, {nextPayment_++, sale, form.codigo, money(cents), money(cents),
                             letter(form.tipo), letter(cancelled ? 'C' : 'F')});
  // A cancelled sale keeps its payment rows, with state C, but moves no cash and creates no debt.
  if (cancelled)
    return;
  // Cash is added twice: to the session for its closing movement and to the day for the cash book.
  if (form.tipo == 'D') {
    session.cashCents += cents;
    dayCashCents_ += cents;
    movement(session, cents, 0, time, QString::fromUtf8("VENDA Nº %1").arg(sale));
  } else if (form.tipo == 'T') {
    writeOnAccount(sale, cents, day);
  }
}

// Writes one payment as a debt due in 30 days, in the receivables and in the ledger, for the same
// random customer. Both keys come from shop_, because other steps of the fill number rows in these
// tables too.
void SalesWriter::writeOnAccount(int sale, qint64 cents, const QDate &day) {
  const int customer = shop_.customers[prng_.below(shop_.customers.size())];
  const QDate due = day.addDays(30);
  const bool received = due < today_ && prng_.percent(70);
  // The receipt falls near the due date but never after today: a debt due yesterday and drawn as
  // five days late is dated today.
  const QVariant receipt =
      received ? QVariant(std::min(due.addDays(prng_.between(-3, 5)), today_)) : noDate();
  loader_.insert(receivables_,
                 {shop_.nextReceivable++, customer,
                  shop_.sellers[prng_.below(shop_.sellers.size())],
                  QString::fromUtf8("VENDA Nº %1").arg(sale), money(cents),
                  money(received ? cents : 0), due, receipt, letter(received ? 'Q' : 'A')});
  loader_.insert(ledger_, {shop_.nextLedgerEntry++, customer, sale, QStringLiteral("VENDA A PRAZO"),
                           money(cents), money(0), due});
}

void SalesWriter::movement(const Session &session, qint64 in, qint64 out, QTime time,
                           const QString &text) {
  loader_.insert(movements_, {nextMovement_++, session.conta, money(in), money(out), time,
                              session.lote, text, session.operador});
}

void SalesWriter::closeDay(const QDate &day) {
  if (day == today_) {
    // The day is still going: change brought in on one register, a takings drop on the other.
    movement(session(day, kRegisterTwo), 5000, 0, QTime(9, 15), QStringLiteral("SUPRIMENTO"));
    movement(session(day, kRegisterOne), 0, 10000, QTime(12, 30), QStringLiteral("SANGRIA"));
  } else {
    for (const int conta : {kRegisterOne, kRegisterTwo, kClosedRegister}) {
      // Uses find and not session(), which would open a session for a register that sold nothing
      // that day.
      const auto found = sessions_.find(std::make_pair(day, conta));
      if (found == sessions_.end())
        continue;
      const Session &closed = found->second;
      // Takes out the opening amount and the cash sales, so the movements of the session cancel
      // out: 15000 opened and 8250 sold close with 23250 out.
      movement(closed, 0, closed.openingCents + closed.cashCents, kClosing,
               QStringLiteral("FECHAMENTO DE CAIXA"));
    }
    if (dayCashCents_ > 0)
      loader_.insert(cashBook_, {nextCashBook_++, QStringLiteral("VENDAS DO DIA"),
                                 money(dayCashCents_), money(0), day});
  }
  if (prng_.percent(25)) {
    const auto expenses = cashBookExpenses();
    loader_.insert(cashBook_, {nextCashBook_++, text(expenses[prng_.below(expenses.size())]),
                               money(0), money(prng_.between(3000, 60000)), day});
  }
}

// Must run last, since the register rows take their day, operator and lot from the latest session
// of each register.
void SalesWriter::writeRegisters() {
  RowInserter &contas =
      loader_.table(QStringLiteral("contas"), {"codigo", "descricao", "data_abertura", "id_usuario",
                                               "lote", "tipo", "situacao"});
  const auto registerRow = [&](int conta, const char *name, const Session &last, char state) {
    loader_.insert(contas, {conta, text(name), last.day, last.operador, last.lote, letter('S'),
                            letter(state)});
  };
  registerRow(kRegisterOne, "CAIXA 01", *lastSession_.at(kRegisterOne), 'A');
  registerRow(kRegisterTwo, "CAIXA 02", *lastSession_.at(kRegisterTwo), 'A');
  // A short history may never have used the third register; it is then written as closed, without
  // a lot.
  if (const auto found = lastSession_.find(kClosedRegister); found != lastSession_.end())
    registerRow(kClosedRegister, "CAIXA 03", *found->second, 'F');
  else
    loader_.insert(contas, {kClosedRegister, text("CAIXA 03"), QDate(today_.year(), 1, 1),
                            shop_.activeUsers.front(), noInteger(), letter('S'), letter('F')});
  loader_.insert(contas, {kBankAccount, text("BANCO - CONTA MOVIMENTO"), QDate(today_.year(), 1, 1),
                          noInteger(), noInteger(), letter('B'), letter('A')});
}

} // namespace pontelo::gendata
