/*
 * Checks which SQL statements one GerarJSON call sends to the database, with which dates and in
 * which order. expectedSequence builds the wanted list from the reference texts, while a tap on
 * the local database records what runs, turned back into reference form by ReferenceForms. Both
 * sides pass through step, so each statement becomes one string and a difference in a blank, a
 * date or the order shows as a plain string mismatch. A fixed clock makes the periods predictable,
 * and the option pair decides which sales and invoice statements belong in the list. A second test
 * builds twice and compares the two recordings.
 */
#include "common/log.h"
#include "common/query.h"
#include "settings/options.h"
#include "support/local_db.h"
#include "support/reference_forms.h"
#include "support/statement_taps.h"
#include "sync/document.h"

#include <functional>
#include <gtest/gtest.h>

namespace pontelo {
namespace {

// The statements in their reference form, blanks included. The dashboard runs each either exactly
// so or in a form that reference_forms.txt lists for it.
QString notas(const char *table, const char *situacao) {
  // The two-argument arg fills both markers in one pass: notas("nfe_master", "C") reads from
  // nfe_master nm with nm.situacao='C'. The :dt1 and :dt2 names stay in the text, because the
  // dates are recorded apart from it.
  return QStringLiteral("select coalesce(sum(nm.total), 0) total from %1 nm where "
                        "(nm.situacao='%2') and (nm.data_emissao between :dt1 and :dt2) ")
      .arg(QLatin1StringView(table), QLatin1StringView(situacao));
}

QString vendas(const char *situacao) {
  // The two blanks after where and the missing blank in "and(vm" belong to the compared text;
  // tidying them breaks the match.
  return QStringLiteral("select coalesce(sum(vm.total), 0) total from vendas_master vm where  "
                        "(vm.situacao='%1') and(vm.data_emissao between :dt1 and :dt2) ")
      .arg(QLatin1StringView(situacao));
}

QString pagamentos(const char *tipo) {
  // Adjacent literals are joined with nothing between them, so each piece must carry its own blank
  // at the end. The run of blanks after where is compared like any other character.
  return QStringLiteral("select coalesce(sum(fpg.total), 0) total from vendas_fpg fpg inner join "
                        "vendas_master vm on fpg.vendas_master=vm.codigo where    "
                        "(fpg.situacao='F') and  (fpg.valor <> 0) and (fpg.tipo='%1') and "
                        "(vm.data_emissao between :dt1 and :dt2) ")
      .arg(QLatin1StringView(tipo));
}

QString registerPayments(const char *column, const char *tipo) {
  // A bracketed subselect for the column list of caixaAberto. It uses the aliases c and u of that
  // outer statement, so it can't run alone. With "dinheiro" and "D" the sum is named dinheiro and
  // the filter is vfpg.tipo='D'.
  return QStringLiteral("(select coalesce(sum(vfpg.valor), 0) %1 from vendas_fpg vfpg      inner "
                        "join vendas_master vm on vfpg.vendas_master=vm.codigo      where "
                        "(vm.lote=c.lote) and (vm.situacao='F') and (vfpg.situacao='F')      and "
                        "(vfpg.tipo='%2') and (vm.fk_caixa=c.codigo) and (vm.fk_usuario=u.codigo))")
      .arg(QLatin1StringView(column), QLatin1StringView(tipo));
}

// "group by 2 order by 1" goes by column position: grouped by description, sorted by the count.
// Swapping the selected columns would change both.
const QString topProdutos = QStringLiteral(
    "select first 6 count(vd.qtd) qtd, p.descricao from vendas_detalhe vd inner join "
    "vendas_master vm on vd.fkvenda=vm.codigo inner join produto p on vd.id_produto=p.codigo "
    "where (vm.situacao='F') and (vd.situacao='F') and (vm.data_emissao between :dt1 and :dt2) "
    "group by 2 order by 1 desc ");
const QString vendasValor = QStringLiteral(
    "select coalesce(sum(vm.total), 0) ValorVendas from vendas_master vm where (vm.data_emissao "
    "between :dt1 and :dt2) and (vm.situacao='F')  ");
const QString nfeValor = QStringLiteral(
    "select coalesce(sum(nm.total), 0) ValorVendas from nfe_master nm where (nm.data_emissao "
    "between :dt1 and :dt2) and (nm.situacao='2') ");
// Profit is quantity times margin, less the discount: 2 units at 10 with a cost of 6 and a
// discount of 1 give 2*(10-6)-1 = 7. This text serves both the current month and the twelve-month
// series at the end of the sequence.
const QString vendasLucro = QStringLiteral(
    "select coalesce(sum((vd.qtd*(vd.preco-p.pr_custo2))-vd.vdesconto), 0) TotalLucro from "
    "vendas_detalhe vd inner join produto p on vd.id_produto=p.codigo inner join vendas_master vm "
    "on vd.fkvenda=vm.codigo where (vd.situacao='F') and (vm.situacao='F') and (vm.data_emissao "
    "between :dt1 and :dt2) ");
const QString nfeLucro = QStringLiteral(
    "select coalesce(sum((nd.qtd*(nd.preco-p.pr_custo2))-nd.desconto), 0) TotalLucro from "
    "nfe_detalhe nd inner join produto p on nd.id_produto=p.codigo inner join nfe_master nm on "
    "nd.fknfe=nm.codigo where (nm.situacao='2') and (nm.data_emissao between :dt1 and :dt2) ");
const QString vendasContagem = QStringLiteral(
    "select count(vm.codigo) qtdVendas, coalesce(sum(vd.qtd*(vd.preco-p.pr_custo2)) ,0) "
    "TotalLucro, coalesce(sum(vd.qtd) ,0) qtdProdVendidos from vendas_master vm left join "
    "vendas_detalhe vd on vd.fkvenda=vm.codigo and vd.situacao='F' inner join produto p on "
    "vd.id_produto=p.codigo where (vm.situacao='F') and (vm.data_emissao between :dt1 and :dt2) ");
const QString nfeContagem = QStringLiteral(
    "select count(nm.codigo) qtdVendas, coalesce(sum(nd.qtd*(nd.preco-p.pr_custo2)) ,0) "
    "TotalLucro, coalesce(sum(nd.qtd) ,0) qtdProdVendidos from nfe_master nm left join "
    "nfe_detalhe nd on nd.fknfe=nm.codigo inner join produto p on nd.id_produto=p.codigo where "
    "(nm.situacao='2') and (nm.data_emissao between :dt1 and :dt2) ");
// Same filter as vendasDia and the same day, but with another column name. Duplicates are judged
// by text, so both statements stay in the sequence.
const QString vendasHoje =
    QStringLiteral("select coalesce(sum(vm.total), 0) TotalDescontos from vendas_master vm where "
                   "(vm.data_emissao between :dt1 and :dt2) and (vm.situacao='F')  ");
// Reads nfce_master with status 'T', yet it is expected under the nfe option, next to the
// nfe_master statements that filter on '2'.
const QString nfceHoje = QStringLiteral(
    "select coalesce(sum(nm.total), 0) TotalDescontos from nfce_master nm where (nm.data_emissao "
    "between :dt1 and :dt2) and (nm.situacao='T') ");
const QString vendasCanceladas = QStringLiteral(
    "select coalesce(sum(vm.total), 0) ValorVendas, coalesce(sum(vd.qtd*(vd.preco-p.pr_custo2)) "
    ",0) TotalLucro, coalesce(sum(vd.qtd) ,0) qtdProdCancelados from vendas_master vm left join "
    "vendas_detalhe vd on vd.fkvenda=vm.codigo and vd.situacao='C' inner join produto p on "
    "vd.id_produto=p.codigo where (vm.situacao='C') and (vm.data_emissao between :dt1 and :dt2) ");
// The placeholders here are :data1 and :data2. The tap's callback receives the values without
// their names, so the date part of the entry looks like that of the other statements.
const QString vendasCanceladasContagem = QStringLiteral(
    "SELECT COUNT(CODIGO) AS qtdVendas FROM vendas_master WHERE situacao = 'C' AND data_emissao "
    "BETWEEN :data1 AND :data2 AND total > 0");
const QString nfeCanceladas = QStringLiteral(
    "select coalesce(sum(nm.total), 0) ValorVendas, coalesce(sum(nd.qtd*(nd.preco-p.pr_custo2)) "
    ",0) TotalLucro, coalesce(sum(nd.qtd) ,0) qtdProdCancelados, count(nm.codigo) qtdVendas from "
    "nfe_master nm left join nfe_detalhe nd on nd.fknfe=nm.codigo inner join produto p on "
    "nd.id_produto=p.codigo where (nm.situacao='3') and (nm.data_emissao between :dt1 and :dt2) ");
const QString vendasUsuario = QStringLiteral(
    "select u.login usuario, coalesce(sum(vm.total) ,0) TotalVendas, count(vm.codigo) qtdVendas, "
    "sum(vd.qtd) qtdProdVendidos from vendas_master vm inner join usuarios u on "
    "vm.fk_usuario=u.codigo inner join vendas_detalhe vd on vd.fkvenda=vm.codigo and "
    "vd.situacao='F' where (vm.situacao='F') and (vm.data_emissao between :dt1 and :dt2) group "
    "by u.login ");
const QString nfeUsuario = QStringLiteral(
    "select u.login usuario, coalesce(sum(nm.total) ,0) TotalVendas, count(nm.codigo) qtdVendas, "
    "sum(nd.qtd) qtdProdVendidos from nfe_master nm inner join usuarios u on "
    "nm.fk_usuario=u.codigo inner join nfe_detalhe nd on nd.fknfe=nm.codigo where "
    "(nm.situacao='2') and (nm.data_emissao between :dt1 and :dt2) group by u.login ");
const QString vendasDia = QStringLiteral(
    "select coalesce(sum(vm.total), 0) total from vendas_master vm where (vm.data_emissao between "
    ":dt1 and :dt2) and (vm.situacao='F') ");
const QString nfeDia = QStringLiteral(
    "select coalesce(sum(nm.total), 0) total from nfe_master nm where (nm.data_emissao between "
    ":dt1 and :dt2) and (nm.situacao='2') ");
// Starts from the line total instead of the price: a total of 20 for 2 units costing 6 gives 20-12
// = 8, cast to two decimals.
const QString vendasLucroDia = QStringLiteral(
    "select cast(coalesce(sum((vd.total)-(vd.qtd*pr.pr_custo2)), 0) as numeric(15,2)) "
    "lucroDiario from vendas_detalhe vd inner join vendas_master vm on vm.codigo=vd.fkvenda inner "
    "join produto pr on pr.codigo=vd.id_produto where (vm.situacao='F') and (vd.situacao='F') and "
    "(vm.data_emissao between :dt1 and :dt2) ");
const QString nfeLucroDia = QStringLiteral(
    "select cast(coalesce(sum((nd.total)-(nd.qtd*pr.pr_custo2)), 0) as numeric(15,2)) "
    "lucroDiario from nfe_detalhe nd inner join nfe_master nm on nm.codigo=nd.fknfe inner join "
    "produto pr on pr.codigo=nd.id_produto where (nm.situacao='2') and (nm.data_emissao between "
    ":dt1 and :dt2) ");
// Each sum has its own coalesce, since a null on either side would make the whole difference null.
// With 50 in and no outgoing values the result is 50-0 = 50.
const QString caixaSaldo = QStringLiteral(
    "select (coalesce(sum(cx.entrada), 0) - coalesce(sum(cx.saida), 0)) saldo from caixa cx "
    "where (cx.emissao between :dt1 and :dt2) ");
const QString caixaEntrada = QStringLiteral(
    "select coalesce(sum(cx.entrada), 0) entrada from caixa cx where (cx.emissao between :dt1 and "
    ":dt2) ");
// Differs from caixaSaidaAtual in the column name alone, which is enough to make it another
// statement: February's outgoings are expected once from each text.
const QString caixaSaidaMes = QStringLiteral(
    "select coalesce(sum(cx.saida), 0) entrada from caixa cx where (cx.emissao between :dt1 and "
    ":dt2) ");
const QString caixaSaidaAtual = QStringLiteral(
    "select coalesce(sum(cx.saida), 0) saida from caixa cx where (cx.emissao between :dt1 and "
    ":dt2) ");
// The array order is the expected run order. These statements take no dates, so their entries end
// right after the arrow.
const QString cadastros[] = {
    QStringLiteral("select count(*) qtd from produto where ativo='S' AND restautante = 'S' and "
                   "QTD_ATUAL <=  QTD_MIN"),
    QStringLiteral("select count(*) qtd from pessoa where ativo='S' and cli='S'"),
    QStringLiteral("select count(*) qtd from usuarios where ativo='S'"),
    QStringLiteral("select count(*) qtd from pessoa where ativo='S' and forn='S'"),
};
const QString receber = QStringLiteral(
    "select coalesce(sum(cr.valor), 0) total from creceber cr where (cr.data_recebimento is null) "
    "and (cr.dtvencimento between :dt1 and :dt2) ");
const QString recebidas = QStringLiteral(
    "select coalesce(sum(cr.vrecebido), 0) total from creceber cr where not (cr.data_recebimento "
    "is null) and (cr.dtvencimento between :dt1 and :dt2) ");
// Takes a single date and compares strictly: an amount due on the clock's own day is not counted.
const QString receberVencidas = QStringLiteral(
    "select coalesce(sum(cr.valor), 0) total from creceber cr where (cr.dtvencimento < :dt1)");
// The same two conditions as receber in the opposite order. The texts differ, so the February
// entry of receber does not replace this one.
const QString receberPendentes = QStringLiteral(
    "select coalesce(sum(cr.valor), 0) total from creceber cr where (cr.dtvencimento between :dt1 "
    "and :dt2) and (cr.data_recebimento is null)");
const QString receberPagas = QStringLiteral(
    "select coalesce(sum(cr.valor), 0) total from creceber cr where not (cr.data_recebimento is "
    "null ) and (cr.vrecebido > 0) and (cr.dtvencimento between :dt1 and :dt2) ");
const QString pagarPagas = QStringLiteral(
    "select coalesce(sum(cp.valor), 0) total from cpagar cp where not (cp.data_pagamento is null) "
    "and (cp.dtvencimento between :dt1 and :dt2) ");
const QString pagarPendentes = QStringLiteral(
    "select coalesce(sum(cp.valor), 0) total from cpagar cp where (cp.data_pagamento is null) and "
    "(cp.dtvencimento between :dt1 and :dt2) ");
const QString pagarVencidas = QStringLiteral(
    "select coalesce(sum(cp.valor), 0) total from cpagar cp where (cp.data_pagamento is null) and "
    "(cp.dtvencimento < :dt1) ");
// The codigo of a row found here is what caixaAberto puts into its text, so the sequence expects
// this statement first.
const QString listaCaixas = QStringLiteral(
    "select c.codigo, c.descricao, c.data_abertura, c.id_usuario, u.login usuario, c.lote from "
    "contas c inner join usuarios u on c.id_usuario=u.codigo where (c.tipo='S') and "
    "(c.situacao='A') ");

QString caixaAberto(int codigo) {
  // The member call binds tighter than +, so arg works on the last literal alone and fills its %1
  // with the register's code; registerPayments has filled its own markers by then. The code is
  // part of the text, not a parameter, so each register gives a different statement.
  return QStringLiteral("select u.login usuario, cm.hora hora_abertura, c.data_abertura, "
                        "coalesce(cm.entrada, 0) saldo_inicial,     (select "
                        "coalesce((sum(cm1.entrada)-(sum(cm1.saida))), 0) saldo from "
                        "contas_movimento cm1      where (cm1.id_usuario=u.codigo) and "
                        "(cm1.lote=c.lote)),     (select coalesce(sum(cm1.entrada), 0) entrada "
                        "from contas_movimento cm1      where (cm1.id_usuario=u.codigo) and "
                        "(cm1.lote=c.lote)),     (select coalesce(sum(cm1.saida), 0) saida from "
                        "contas_movimento cm1      where (cm1.id_usuario=u.codigo) and "
                        "(cm1.lote=c.lote)),     ") +
         registerPayments("dinheiro", "D") + QStringLiteral(",     ") +
         registerPayments("credito", "C") + QStringLiteral(",     ") +
         registerPayments("debito", "E") + QStringLiteral(",     ") +
         registerPayments("cheque", "Q") + QStringLiteral(",     ") +
         registerPayments("convenio", "V") + QStringLiteral(",     ") +
         registerPayments("vale_refeicao", "R") + QStringLiteral(",     ") +
         registerPayments("vale_combustivel", "O") +
         QStringLiteral(" from contas c inner join usuarios u on c.id_usuario=u.codigo left join "
                        "contas_movimento cm on c.lote=cm.lote and cm.historico='ABERTURA DE "
                        "CAIXA' \nwhere (c.codigo=%1)")
             .arg(codigo);
}

// One statement as run: its text, then its date parameters.
QString step(const QString &sql, const QStringList &dates = {}) {
  // Dates are joined with a comma: text X for February gives "X <- 2024-02-01,2024-02-29", and
  // without dates "X <- ". Expected and recorded entries must both be made here to be comparable.
  return sql + QStringLiteral(" <- ") + dates.join(u',');
}

QString month(int m) {
  // The last day is found by going one month on and one day back, which copes with leap years and
  // the year's end: month 2 gives 2024-03-01, then 2024-02-29; month 12 gives 2025-01-01, then
  // 2024-12-31. The year must match the test's clock.
  const QDate first(2024, m, 1);
  return first.toString(u"yyyy-MM-dd") + u',' +
         first.addMonths(1).addDays(-1).toString(u"yyyy-MM-dd");
}

// Lists the statements in document order, repeats included, and drops the repeats at the end. That
// keeps each block readable as the document asks for it. Statements without a condition on sv or
// nfe are expected under every option pair.
QStringList expectedSequence(bool sv, bool nfe) {
  const QString today = QStringLiteral("2024-02-29");
  // A single day is a period too: between includes both ends, so the same date is given twice.
  const QStringList day = {today, today};
  const QStringList thisMonth = month(2).split(u',');
  QStringList s;
  const auto perMonth = [&](const QString &sql) {
    // Covers January to December, including the months after the clock's date.
    for (int m = 1; m <= 12; ++m)
      s << step(sql, month(m).split(u','));
  };
  s << step(topProdutos, thisMonth);
  if (sv)
    s << step(vendasValor, thisMonth);
  if (nfe)
    s << step(nfeValor, thisMonth);
  if (sv)
    s << step(vendasLucro, thisMonth);
  if (nfe)
    s << step(nfeLucro, thisMonth);
  if (sv)
    s << step(vendasContagem, thisMonth) << step(vendasHoje, day);
  if (nfe)
    s << step(nfeContagem, thisMonth) << step(nfceHoje, day);
  if (sv)
    s << step(vendasCanceladas, thisMonth) << step(vendasCanceladasContagem, thisMonth);
  if (nfe)
    s << step(nfeCanceladas, thisMonth);
  if (sv)
    s << step(vendasUsuario, thisMonth);
  if (nfe)
    s << step(nfeUsuario, thisMonth);
  if (sv)
    s << step(vendasDia, day);
  if (nfe)
    s << step(nfeDia, day);
  if (sv)
    s << step(vendasLucroDia, day);
  if (nfe)
    s << step(nfeLucroDia, day);

  // Status is the outer loop, then month, with nfce_master before nfe_master in each month: 3
  // statuses, 12 months and 2 tables make 72 entries.
  for (const char *situacao : {"T", "C", "O"})
    for (int m = 1; m <= 12; ++m)
      s << step(notas("nfce_master", situacao), month(m).split(u','))
        << step(notas("nfe_master", situacao), month(m).split(u','));
  // With nfe on, the twelve nfe_master entries for status 'C' repeat those of the loop above and
  // drop out later, while those for 'F' are new. With both options on, 36 of the 48 entries added
  // here remain.
  for (const char *situacao : {"C", "F"})
    for (int m = 1; m <= 12; ++m) {
      if (sv)
        s << step(vendas(situacao), month(m).split(u','));
      if (nfe)
        s << step(notas("nfe_master", situacao), month(m).split(u','));
    }
  for (const char *tipo : {"D", "C", "E", "I", "T"})
    s << step(pagamentos(tipo), day);
  perMonth(caixaSaldo);
  perMonth(caixaEntrada);
  perMonth(caixaSaidaMes);
  // The February balance and income were already listed by perMonth, so of these three entries
  // caixaSaidaAtual is the one that survives.
  s << step(caixaSaldo, thisMonth) << step(caixaEntrada, thisMonth)
    << step(caixaSaidaAtual, thisMonth);
  for (const QString &sql : cadastros)
    s << step(sql);
  perMonth(receber);
  perMonth(recebidas);
  // All three survive, since none of their texts occurs in the monthly series above.
  s << step(receberVencidas, {today}) << step(receberPendentes, thisMonth)
    << step(receberPagas, thisMonth);
  perMonth(pagarPagas);
  perMonth(pagarPendentes);
  // Here the pending and paid entries repeat February of the two series above, so pagarVencidas
  // alone remains.
  s << step(pagarVencidas, {today}) << step(pagarPendentes, thisMonth)
    << step(pagarPagas, thisMonth);
  s << step(listaCaixas) << step(caixaAberto(7));
  // Expected even with sv off. With sv on, February was listed near the top, so this adds eleven
  // entries instead of twelve.
  perMonth(vendasLucro);
  // A statement the document needs again with the same text and dates is not run again.
  s.removeDuplicates();
  // The first occurrence keeps its place and later ones go, which matches a build that runs a
  // statement when it is first needed.
  return s;
}

struct OptionCase {
  bool vendas;
  bool nfe;
};

// Carries the parameter and no state; the test body creates its own database, options and log.
class StatementSequence : public ::testing::TestWithParam<OptionCase> {};

// What a tap of the local database records of each statement: its reference form and its dates.
std::function<void(const QString &, const QVariantList &)>
recordingInto(QStringList &ran, const test::ReferenceForms &forms) {
  // Both captures are references, so the list and the forms must outlive the tap that holds this
  // callback. The tests ensure it by declaring the tap after them.
  return [&ran, &forms](const QString &sql, const QVariantList &parameters) {
    QStringList dates;
    // Each parameter is read as a date. A value that is no date becomes an empty string and so
    // fails the comparison instead of passing unseen.
    for (const QVariant &p : parameters)
      dates << p.toDate().toString(u"yyyy-MM-dd");
    ran << step(forms.referenceOf(sql), dates);
  };
}

// Every statement of a document, in document order, with its text and its periods; a text that
// differs from its reference form is one that reference_forms.txt lists, exactly.
TEST_P(StatementSequence, IsTheDocumentOrderWithExactTexts) {
  const test::ReferenceForms forms = test::ReferenceForms::load();
  test::LocalDb local;
  // The register must meet the filter of listaCaixas (tipo 'S', situacao 'A') and its user must
  // exist for the inner join; otherwise no row comes back and caixaAberto(7) has nothing to ask
  // for.
  local.exec({"insert into usuarios (codigo, login) values (1, 'ANA')",
              "insert into contas (codigo, data_abertura, id_usuario, lote, tipo, situacao) "
              "values (7, '2024-02-29', 1, 3, 'S', 'A')"});
  Query qryAux(local.db());
  Options options;
  options.set(option::SincVendas, GetParam().vendas);
  options.set(option::SincNFe, GetParam().nfe);
  // The last day of a leap February: expectedSequence has this date and its month written in, so
  // the two must change together.
  const FixedClock clock(QDateTime(QDate(2024, 2, 29), QTime(10, 0)));
  MemoryLog log;
  QStringList ran;
  QString document;
  {
    // The inner block limits the tap to the build itself.
    const test::LocalStatementTap tap(local.db(), recordingInto(ran, forms));
    document = GerarJSON(qryAux, local.db(), options, clock, log);
  }

  ASSERT_FALSE(document.isEmpty()) << log.lines().join(u'\n').toStdString();
  const QStringList expected = expectedSequence(GetParam().vendas, GetParam().nfe);
  // Stops the test on a length mismatch, because the loop below indexes expected by the positions
  // of ran.
  ASSERT_EQ(ran.size(), expected.size());
  for (qsizetype i = 0; i < ran.size(); ++i)
    EXPECT_EQ(ran[i].toStdString(), expected[i].toStdString()) << "statement " << i;
}

// In January the month's report and January's figures ask the same statements with the same
// dates: each runs once in a build, and again in the next build, which reads the database afresh.
TEST(RepeatedStatements, RunOncePerBuild) {
  const test::ReferenceForms forms = test::ReferenceForms::load();
  test::LocalDb local;
  Query qryAux(local.db());
  Options options;
  options.set(option::SincVendas, true);
  options.set(option::SincNFe, true);
  // The month must be January: the report's period, 2025-01-01 to 2025-01-31, then equals the
  // first period of the twelve-month series.
  const FixedClock clock(QDateTime(QDate(2025, 1, 4), QTime(10, 0)));
  MemoryLog log;
  QList<QStringList> builds;
  for (int build = 0; build < 2; ++build) {
    // A new list and tap for each round, so the second recording starts empty and holds the second
    // build alone.
    QStringList ran;
    const test::LocalStatementTap tap(local.db(), recordingInto(ran, forms));
    ASSERT_FALSE(GerarJSON(qryAux, local.db(), options, clock, log).isEmpty())
        << log.lines().join(u'\n').toStdString();
    builds << ran;
  }
  // vendasLucro is needed by the month's report and again by the yearly series, which makes it a
  // real case of a repeated request.
  const QString januaryProfit =
      step(vendasLucro, {QStringLiteral("2025-01-01"), QStringLiteral("2025-01-31")});
  for (const QStringList &ran : builds) {
    QStringList distinct = ran;
    distinct.removeDuplicates();
    // Equal sizes mean that nothing ran twice. An empty recording would pass this too, so the
    // count below also proves that the repeated statement did run.
    EXPECT_EQ(distinct.size(), ran.size());
    EXPECT_EQ(ran.count(januaryProfit), 1);
  }
  // If results were carried over from the first build, the second list would be shorter.
  EXPECT_EQ(builds[0], builds[1]);
}

INSTANTIATE_TEST_SUITE_P(OptionCombinations, StatementSequence,
                         ::testing::Values(OptionCase{true, true}, OptionCase{true, false},
                                           OptionCase{false, true}, OptionCase{false, false}),
                         [](const auto &info) {
                           // Names the case after its options, so {true, false} becomes
                           // VendasSemNFe. GoogleTest needs these names to be unique and free of
                           // blanks and punctuation.
                           return std::string(info.param.vendas ? "Vendas" : "SemVendas") +
                                  (info.param.nfe ? "NFe" : "SemNFe");
                         });

} // namespace
} // namespace pontelo
