/*
 * Runs the figure functions against a small database and compares the text they return, mostly at
 * the edges of a day, month or year. Row helpers build insert statements, and the fixture lists
 * combine them around a turning date. Factories wrap each figure function, with its enum argument
 * if it takes one, into one common signature. A single parameterised test then loads a case's
 * rows, fixes the clock and the two sync options, calls the figure and checks the string. A new
 * case needs only rows, a moment and an expected text.
 */
#include "common/query.h"
#include "figures/account_figures.h"
#include "figures/cash_figures.h"
#include "figures/product_figures.h"
#include "figures/records.h"
#include "figures/sales_figures.h"
#include "figures/sales_report.h"
#include "settings/options.h"
#include "support/local_db.h"

#include <functional>
#include <gtest/gtest.h>

namespace pontelo::uConsultas {
namespace {

// The hour matters only at the ends of a day: the cases pass 0 for the first hour of 1 January and
// 23 for the last of 29 February.
QDateTime at(int y, int m, int d, int h = 9) {
  return QDateTime(QDate(y, m, d), QTime(h, 0));
}

using Figure = std::function<QString(Query &, const FigureContext &)>;

// One row of the table at the end: the state of the database and the clock, the figure to call and
// the text it must give.
struct FigureCase {
  const char *name;
  // The moment the figure takes as the present; the rows' dates are chosen around it, so the two
  // must be changed together.
  QDateTime now;
  bool sincVendas;
  bool sincNFe;
  QStringList rows;
  Figure figure;
  // Compared as exact text, so the format counts too: an empty payment total is "0", while other
  // figures carry two decimals.
  const char *expected;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// FigureCase; without it a failure would print the bytes of the struct.
void PrintTo(const FigureCase &c, std::ostream *os) {
  *os << c.name;
}

class FigureOnDatabase : public ::testing::TestWithParam<FigureCase> {};

TEST_P(FigureOnDatabase, GivesTheFigureForItsPeriod) {
  const FigureCase &c = GetParam();
  // Built anew for each case, which lets the fixtures reuse the codes 1, 2, 3 without clashing.
  test::LocalDb local;
  local.exec(c.rows);
  Query qry(local.db());
  Options options;
  options.set(option::SincVendas, c.sincVendas);
  options.set(option::SincNFe, c.sincNFe);
  const FixedClock clock(c.now);
  ValuesRead valuesRead;
  const FigureContext ctx{clock, options, valuesRead};

  EXPECT_EQ(c.figure(qry, ctx).toStdString(), c.expected);
}

// The total is fixed at 10.00, and the default user 1 is the code given to ANA in salesOnly.
QString sale(int codigo, const char *situacao, const char *date, int user = 1) {
  return QStringLiteral("insert into vendas_master (codigo, total, situacao, data_emissao, "
                        "lote, fk_caixa, fk_usuario) values (%1, 10.00, '%2', '%3', 1, 1, %4)")
      .arg(codigo)
      .arg(QLatin1StringView(situacao), QLatin1StringView(date))
      .arg(user);
}

// A payment row has no date of its own, so its period comes from the sale it points to. %3 appears
// twice, so valor fills both amount columns. Type "D" is what the cases read as Dinheiro.
QString payment(int codigo, int venda, const char *valor, const char *tipo) {
  return QStringLiteral("insert into vendas_fpg (codigo, vendas_master, total, valor, tipo, "
                        "situacao) values (%1, %2, %3, %3, '%4', 'F')")
      .arg(codigo)
      .arg(venda)
      .arg(QLatin1StringView(valor), QLatin1StringView(tipo));
}

QString cashBook(int codigo, const char *entrada, const char *saida, const char *date) {
  return QStringLiteral(
             "insert into caixa (codigo, entrada, saida, emissao) values (%1, %2, %3, '%4')")
      .arg(codigo)
      .arg(QLatin1StringView(entrada), QLatin1StringView(saida), QLatin1StringView(date));
}

// A null pointer for received means not received yet. The quotation marks for that date come with
// the argument and not from the template, so that SQL null stays unquoted.
QString receivable(int codigo, const char *valor, const char *recebido, const char *due,
                   const char *received) {
  return QStringLiteral("insert into creceber (codigo, valor, vrecebido, dtvencimento, "
                        "data_recebimento) values (%1, %2, %3, '%4', %5)")
      .arg(codigo)
      .arg(QLatin1StringView(valor), QLatin1StringView(recebido), QLatin1StringView(due),
           received ? u'\'' + QLatin1StringView(received) + u'\'' : QStringLiteral("null"));
}

// A null paid date writes SQL null, the mark of a bill still open, in the same way as
// receivable().
QString payable(int codigo, const char *valor, const char *due, const char *paid) {
  return QStringLiteral("insert into cpagar (codigo, valor, dtvencimento, data_pagamento) "
                        "values (%1, %2, '%3', %4)")
      .arg(codigo)
      .arg(QLatin1StringView(valor), QLatin1StringView(due),
           paid ? u'\'' + QLatin1StringView(paid) + u'\'' : QStringLiteral("null"));
}

// The description goes between the quotation marks as it is, so it must hold no apostrophe.
QString product(int codigo, const QString &descricao) {
  return QStringLiteral("insert into produto (codigo, descricao, pr_custo2) values (%1, '%2', 1)")
      .arg(codigo)
      .arg(descricao);
}

// The quantity is always 1, so a product's quantity sold equals its number of lines. The period
// comes from the sale, as a line has no date.
QString line(int codigo, int venda, int produto) {
  return QStringLiteral("insert into vendas_detalhe (codigo, fkvenda, id_produto, qtd, preco, "
                        "vdesconto, total, situacao) values (%1, %2, %3, 1, 2, 0, 2, 'F')")
      .arg(codigo)
      .arg(venda)
      .arg(produto);
}

// Name and quantity alternate in rank order. Unfilled ranks stay as empty fields, so there are
// always eleven bars: one product gives "JANEIRO|1" followed by ten bars.
QString topSix(const TopsProdutos &t) {
  return QStringList{t.produto01, t.quantidade01, t.produto02, t.quantidade02,
                     t.produto03, t.quantidade03, t.produto04, t.quantidade04,
                     t.produto05, t.quantidade05, t.produto06, t.quantidade06}
      .join(u'|');
}

// The fields run name, sales total, commission, number of sales, number of products. For
// salesOnly, one sale of 10.00 with two lines, the expected text is "ANA|20.00|0|2|2": the amount
// and the sales count both grow with the lines.
QString user(const VendasUsuarios &u) {
  return QStringList{u.usuario, u.totalVendas, u.comissoes, u.quantidadeVendas,
                     u.quantidadeProdutos}
      .join(u'|');
}

// The lambda captures tipo by value because it runs in the test body, long after this call has
// returned; the factories below do the same.
Figure payments(FormaPagamento tipo) {
  return [tipo](Query &q, const FigureContext &ctx) { return VendasFPGTotalMes(q, ctx, tipo); };
}

Figure cashNow(ValorCaixa tipo) {
  return [tipo](Query &q, const FigureContext &ctx) { return CXValorAtual(q, ctx, tipo); };
}

// Only the month is given; the year comes from the clock, as the februaryCash cases show.
Figure cashIn(TMes mes) {
  return [mes](Query &q, const FigureContext &ctx) { return CXEntradaMes(q, ctx, mes); };
}

Figure receivablesNow(ContasAtuais tipo) {
  return [tipo](Query &q, const FigureContext &ctx) { return TotalCReceberAtual(q, ctx, tipo); };
}

Figure payablesNow(ContasAtuais tipo) {
  return [tipo](Query &q, const FigureContext &ctx) { return TotalCPagarAtual(q, ctx, tipo); };
}

Figure topProducts() {
  return [](Query &q, const FigureContext &ctx) { return topSix(topProdutos(q, ctx)); };
}

Figure userReport() {
  return [](Query &q, const FigureContext &ctx) { return user(VendaUsuarios(q, ctx)); };
}

const QStringList newYearPayments = {sale(1, "F", "2024-12-31"), sale(2, "F", "2025-01-01"),
                                     payment(1, 1, "5.00", "D"), payment(2, 2, "7.00", "D")};
// Read from both sides: on 1 March the figure is 7.00, and late on 29 February it is 5.00, so
// neither yesterday's month nor tomorrow's sale may leak in.
const QStringList monthTurnPayments = {sale(1, "F", "2024-02-29"), sale(2, "F", "2024-03-01"),
                                       payment(1, 1, "5.00", "D"), payment(2, 2, "7.00", "D")};
// January alone gives 4.00 in, 1.00 out and a balance of 3.00. Counting December would make the
// balance 6.00, and the 100.00 of February would stand out at once.
const QStringList newYearCash = {cashBook(1, "3.00", "0", "2024-12-31"),
                                 cashBook(2, "4.00", "1.00", "2025-01-01"),
                                 cashBook(3, "100.00", "0", "2025-02-01")};
// The amounts show which row slipped in. For February 2023 the answer is 1.00; running on into 1
// March gives 3.00, and ignoring the year gives 1.00 + 4.00 + 1.00 = 6.00.
const QStringList februaryCash = {
    cashBook(1, "1.00", "0", "2023-02-28"), cashBook(2, "2.00", "0", "2023-03-01"),
    cashBook(3, "4.00", "0", "2022-02-28"), cashBook(4, "1.00", "0", "2024-02-29"),
    cashBook(5, "2.00", "0", "2024-03-01"), cashBook(6, "4.00", "0", "2024-01-31")};
// Seen from 1 January 2025, the overdue 15.00 is row 1 plus row 3, which counts although it was
// received in June. Pending is row 2, due that very day, without the received row 4; paid is row 4
// alone.
const QStringList newYearReceivables = {receivable(1, "10.00", "0", "2024-12-31", nullptr),
                                        receivable(2, "20.00", "0", "2025-01-01", nullptr),
                                        receivable(3, "5.00", "5.00", "2024-06-01", "2024-06-02"),
                                        receivable(4, "8.00", "8.00", "2025-01-31", "2025-01-01")};
// Unlike the receivables, a paid bill is not overdue: row 2 is left out and 10.00 remains. Row 4
// was paid in December but is due in January, and it makes up January's paid 40.00, so the due
// date decides the month.
const QStringList newYearPayables = {
    payable(1, "10.00", "2024-12-31", nullptr), payable(2, "20.00", "2024-12-30", "2024-12-30"),
    payable(3, "30.00", "2025-01-01", nullptr), payable(4, "40.00", "2025-01-15", "2024-12-28")};

QStringList sevenProducts() {
  // Product n is sold on n lines this month; product 8 only last month.
  QStringList rows = {sale(1, "F", "2024-02-10"), sale(2, "F", "2024-01-31")};
  // Runs on across all products, since each line needs its own code; it ends at 28 + 9 = 37.
  int codigo = 0;
  for (int p = 1; p <= 8; ++p) {
    rows << product(p, QStringLiteral("P%1").arg(p));
    // With nine lines product 8 would lead the ranking if January were counted. Product 1, with a
    // single line, is the seventh of February and must drop off the list of six.
    for (int n = 0; n < (p == 8 ? 9 : p); ++n)
      rows << line(++codigo, p == 8 ? 2 : 1, p);
  }
  return rows;
}

// DEZEMBRO has two lines against one for JANEIRO, so it would come first if the period let
// December in.
const QStringList newYearProducts = {sale(1, "F", "2024-12-31"),
                                     sale(2, "F", "2025-01-01"),
                                     product(1, "DEZEMBRO"),
                                     product(2, "JANEIRO"),
                                     line(1, 1, 1),
                                     line(2, 1, 1),
                                     line(3, 2, 2)};

// Completed sales by ANA this month, and no fiscal note.
const QStringList salesOnly = {"insert into usuarios (codigo, login) values (1, 'ANA')",
                               sale(1, "F", "2024-02-10"), product(1, "P1"), line(1, 1, 1),
                               line(2, 1, 1)};

// The two flags are sincVendas and sincNFe, in that order. Only the last two cases switch sales
// off, and their texts differ: "0.00" as total with the note source on but empty, "0" with both
// off. The last argument names each test after its case, so names must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Periods, FigureOnDatabase,
    ::testing::Values(
        FigureCase{"PaymentsOnFirstOfJanuary", at(2025, 1, 1, 0), true, true, newYearPayments,
                   payments(FormaPagamento::Dinheiro), "7.00"},
        FigureCase{"PaymentsOnFirstOfMonthLeaveYesterdayOut", at(2024, 3, 1), true, true,
                   monthTurnPayments, payments(FormaPagamento::Dinheiro), "7.00"},
        FigureCase{"PaymentsOnLeapDayLeaveTomorrowOut", at(2024, 2, 29, 23), true, true,
                   monthTurnPayments, payments(FormaPagamento::Dinheiro), "5.00"},
        FigureCase{"PaymentsOfOtherFormsLeftOut", at(2025, 1, 1), true, true, newYearPayments,
                   payments(FormaPagamento::Pix), "0"},
        FigureCase{"CashInOfCurrentMonthOnFirstOfJanuary", at(2025, 1, 1), true, true, newYearCash,
                   cashNow(ValorCaixa::Entrada), "4.00"},
        FigureCase{"CashBalanceOfCurrentMonthOnFirstOfJanuary", at(2025, 1, 1), true, true,
                   newYearCash, cashNow(ValorCaixa::Saldo), "3.00"},
        FigureCase{"CashOutOfCurrentMonthOnFirstOfJanuary", at(2025, 1, 1), true, true, newYearCash,
                   cashNow(ValorCaixa::Saida), "1.00"},
        FigureCase{"FebruaryOfCommonYearEndsOn28th", at(2023, 6, 15), true, true, februaryCash,
                   cashIn(TMes::tmfeveiro), "1.00"},
        FigureCase{"MarchOfCommonYearStartsOn1st", at(2023, 6, 15), true, true, februaryCash,
                   cashIn(TMes::tmmarco), "2.00"},
        FigureCase{"FebruaryOfLeapYearEndsOn29th", at(2024, 6, 15), true, true, februaryCash,
                   cashIn(TMes::tmfeveiro), "1.00"},
        FigureCase{"JanuaryOfLeapYear", at(2024, 6, 15), true, true, februaryCash,
                   cashIn(TMes::tmjaneiro), "4.00"},
        FigureCase{"OverdueReceivablesAreDueBeforeToday", at(2025, 1, 1), true, true,
                   newYearReceivables, receivablesNow(ContasAtuais::Vencidas), "15.00"},
        FigureCase{"PendingReceivablesOfFirstOfJanuary", at(2025, 1, 1), true, true,
                   newYearReceivables, receivablesNow(ContasAtuais::Pendentes), "20.00"},
        FigureCase{"PaidReceivablesCountTheirAmountDue", at(2025, 1, 1), true, true,
                   newYearReceivables, receivablesNow(ContasAtuais::Pagas), "8.00"},
        FigureCase{"OverduePayablesLeavePaidOnesOut", at(2025, 1, 1), true, true, newYearPayables,
                   payablesNow(ContasAtuais::Vencidas), "10.00"},
        FigureCase{"PendingPayablesOfFirstOfJanuary", at(2025, 1, 1), true, true, newYearPayables,
                   payablesNow(ContasAtuais::Pendentes), "30.00"},
        FigureCase{"PaidPayablesByDueMonth", at(2025, 1, 1), true, true, newYearPayables,
                   payablesNow(ContasAtuais::Pagas), "40.00"},
        FigureCase{"TopProductsKeepTheSixMostSold", at(2024, 2, 29), true, true, sevenProducts(),
                   topProducts(), "P7|7|P6|6|P5|5|P4|4|P3|3|P2|2"},
        FigureCase{"TopProductsOnFirstOfJanuaryLeaveDecemberOut", at(2025, 1, 1), true, true,
                   newYearProducts, topProducts(), "JANEIRO|1||||||||||"},
        FigureCase{"UserOfSalesWhenNoFiscalNoteWasIssued", at(2024, 2, 29), true, true, salesOnly,
                   userReport(), "ANA|20.00|0|2|2"},
        FigureCase{"NoUserWhenOnlyTheEmptyNoteSourceIsOn", at(2024, 2, 29), false, true, salesOnly,
                   userReport(), "|0.00|0|0|0"},
        FigureCase{"NoUserWhenBothSourcesAreOff", at(2024, 2, 29), false, false, salesOnly,
                   userReport(), "|0|0|0|0"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace pontelo::uConsultas
