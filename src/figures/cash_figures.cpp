/*
 * Computes the cash book's balance, entries and exits for a month, and describes the open
 * registers as JSON text. The monthly figures differ only in statement and period, and share the
 * path through lerValor and textoFigura. For the registers, ListaCaixasAbertos finds the codes of
 * the open ones, CXAbertos reads each into a caixasAbertos record with one large statement, and
 * elemento writes the record out. CXAbertos reads that statement's columns by name, so an alias
 * and its read must change together.
 */
#include "figures/cash_figures.h"

#include "figures/figure_text.h"
#include "figures/json_text.h"
#include "figures/run_statement.h"

namespace pontelo::uConsultas {
namespace {

// Each sum is coalesced on its own: with entries of 500 and no exit values, the second sum is
// null, and 500 minus null would be null instead of 500.
const QString saldoCaixa =
    QStringLiteral("select (coalesce(sum(cx.entrada), 0) - coalesce(sum(cx.saida), 0)) saldo from "
                   "caixa cx where (cx.emissao between :dt1 and :dt2) ");
const QString entradaCaixa = QStringLiteral(
    "select coalesce(sum(cx.entrada), 0) entrada from caixa cx where (cx.emissao between :dt1 and "
    ":dt2) ");
// The column is named entrada here too; it is read by position.
const QString saidaCaixaMes = QStringLiteral(
    "select coalesce(sum(cx.saida), 0) entrada from caixa cx where (cx.emissao between :dt1 and "
    ":dt2) ");
const QString saidaCaixaAtual = QStringLiteral(
    "select coalesce(sum(cx.saida), 0) saida from caixa cx where (cx.emissao between :dt1 and "
    ":dt2) ");

// From the sale to its payments through an outer join, as in sale_lines.h. The opening's sales are
// found by their lote alone: the register's and the operator's indexes are kept out (+0), as each
// of them holds a large share of all sales.
QString pagamentos(const QString &coluna, FormaPagamento tipo) {
  // Testing vfpg.situacao in the where clause drops sales without a payment line, so the outer
  // join adds no rows to the sum. The aliases c and u belong to the enclosing statement, so this
  // text works only inside caixaStatement. coluna becomes the column name that CXAbertos reads.
  return QStringLiteral("(select coalesce(sum(vfpg.valor), 0) ") + coluna +
         QStringLiteral(" from vendas_master vm      left join vendas_fpg vfpg on "
                        "vfpg.vendas_master=vm.codigo      where (vm.lote=c.lote) and "
                        "(vm.situacao='F') and (vfpg.situacao='F')      and (vfpg.tipo=") +
         literalSql(codigo(tipo)) +
         QStringLiteral(") and (vm.fk_caixa+0=c.codigo) and (vm.fk_usuario+0=u.codigo))");
}

// The movements of the opening are found by their lote alone, as above for the operator's index.
QString caixaStatement() {
  const QStringList subSelects = {
      QStringLiteral("(select coalesce((sum(cm1.entrada)-(sum(cm1.saida))), 0) saldo from "
                     "contas_movimento cm1      where (cm1.id_usuario+0=u.codigo) and "
                     "(cm1.lote=c.lote))"),
      QStringLiteral("(select coalesce(sum(cm1.entrada), 0) entrada from contas_movimento cm1      "
                     "where (cm1.id_usuario+0=u.codigo) and (cm1.lote=c.lote))"),
      QStringLiteral("(select coalesce(sum(cm1.saida), 0) saida from contas_movimento cm1      "
                     "where (cm1.id_usuario+0=u.codigo) and (cm1.lote=c.lote))"),
      pagamentos(QStringLiteral("dinheiro"), FormaPagamento::Dinheiro),
      pagamentos(QStringLiteral("credito"), FormaPagamento::Credito),
      pagamentos(QStringLiteral("debito"), FormaPagamento::Debito),
      pagamentos(QStringLiteral("cheque"), FormaPagamento::Cheque),
      pagamentos(QStringLiteral("convenio"), FormaPagamento::Convenio),
      pagamentos(QStringLiteral("vale_refeicao"), FormaPagamento::ValeRefeicao),
      pagamentos(QStringLiteral("vale_combustivel"), FormaPagamento::ValeCombustivel),
  };
  // The opening movement is sought in the join condition, not in a where clause: a register
  // without one still gets its row, with saldo_inicial 0, and CXAbertos can append a where clause
  // of its own.
  return QStringLiteral("select u.login usuario, cm.hora hora_abertura, c.data_abertura, "
                        "coalesce(cm.entrada, 0) saldo_inicial,     ") +
         subSelects.join(QStringLiteral(",     ")) +
         QStringLiteral(" from contas c inner join usuarios u on c.id_usuario=u.codigo left join "
                        "contas_movimento cm on c.lote=cm.lote and cm.historico='ABERTURA DE "
                        "CAIXA' ");
}

const QString sVirgula = QStringLiteral(",");

// One open register as an array element; the indents are the element's own.
QString elemento(const caixasAbertos &cx) {
  const QString membro = QStringLiteral("   \t\t\"");
  const QString texto[] = {cx.usuario, cx.horaAbertura, cx.dataAbertura};
  const char *const chavesTexto[] = {"usuario", "horaAbertura", "dataAbertura"};
  // These texts go into the document without quotes, so each must already be a valid JSON number.
  // Values and keys are paired by index: a new figure goes at the same place in both arrays, and
  // the bounds 11 and 10 below grow with them.
  const QString numero[] = {cx.saldoInicial, cx.saldoAtual, cx.Entradas,    cx.saidas,
                            cx.dinheiro,     cx.credito,    cx.debito,      cx.cheque,
                            cx.convenio,     cx.vRefeicao,  cx.vCombustivel};
  const char *const chavesNumero[] = {"saldoInicial", "saldoAtual", "Entradas",    "saidas",
                                      "dinheiro",     "credito",    "debito",      "cheque",
                                      "convenio",     "vRefeicao",  "vCombustivel"};
  QString out = QStringLiteral("    { ");
  // Each text is followed by a comma, the third too, because the numbers come next. No quotes are
  // added around the value here, so jsonString has to supply them.
  for (int i = 0; i < 3; ++i)
    out += membro + QLatin1StringView(chavesTexto[i]) + QStringLiteral("\": ") +
           jsonString(texto[i]) + QStringLiteral(", ");
  for (int i = 0; i < 11; ++i)
    out += membro + QLatin1StringView(chavesNumero[i]) + QStringLiteral("\": ") + numero[i] +
           (i < 10 ? QStringLiteral(", ") : QStringLiteral(" "));
  out += QStringLiteral("    } ");
  return out;
}

} // namespace

QString CXSaldoMes(Query &Qry, const FigureContext &ctx, TMes Mes) {
  return textoFigura(lerValor(Qry, ctx, saldoCaixa, periodoMes(Mes, ctx.clock)));
}

QString CXEntradaMes(Query &Qry, const FigureContext &ctx, TMes Mes) {
  return textoFigura(lerValor(Qry, ctx, entradaCaixa, periodoMes(Mes, ctx.clock)));
}

QString CXSaidaMes(Query &Qry, const FigureContext &ctx, TMes Mes) {
  return textoFigura(lerValor(Qry, ctx, saidaCaixaMes, periodoMes(Mes, ctx.clock)));
}

QString CXValorAtual(Query &Qry, const FigureContext &ctx, ValorCaixa Tipo) {
  // Shares the balance and entry statements with the monthly functions; whatever is neither Saldo
  // nor Entrada gets the exits.
  const QString &sql = Tipo == ValorCaixa::Saldo     ? saldoCaixa
                       : Tipo == ValorCaixa::Entrada ? entradaCaixa
                                                     : saidaCaixaAtual;
  return textoFigura(lerValor(Qry, ctx, sql, mesAtual(ctx.clock)));
}

caixasAbertos CXAbertos(Query &Qry, int CodContas) {
  Qry.close();
  Qry.clearSql();
  Qry.addLine(caixaStatement());
  // A code of 0 or less adds no filter, and the record then comes from whichever row the database
  // returns first, as the statement has no order by. Whether the register is open is not tested
  // here; ListaCaixasAbertos does that when it picks the codes.
  if (CodContas > 0)
    Qry.addLine(QStringLiteral("where (c.codigo=") + QString::number(CodContas) + u')');
  Qry.open();
  caixasAbertos CXAberto;
  CXAberto.usuario = Qry.asText(QStringLiteral("usuario"));
  // The time comes from the opening movement, the date from the register itself. An invalid time
  // or date formats as an empty text.
  CXAberto.horaAbertura = Qry.asTime(QStringLiteral("hora_abertura")).toString(u"HH:mm:ss");
  CXAberto.dataAbertura = Qry.asDate(QStringLiteral("data_abertura")).toString(u"dd/MM/yyyy");
  CXAberto.saldoInicial = valorRelatorio(Qry.asFloat(QStringLiteral("saldo_inicial")));
  CXAberto.saldoAtual = valorRelatorio(Qry.asFloat(QStringLiteral("saldo")));
  CXAberto.Entradas = valorRelatorio(Qry.asFloat(QStringLiteral("entrada")));
  CXAberto.saidas = valorRelatorio(Qry.asFloat(QStringLiteral("saida")));
  CXAberto.dinheiro = valorRelatorio(Qry.asFloat(QStringLiteral("dinheiro")));
  CXAberto.credito = valorRelatorio(Qry.asFloat(QStringLiteral("credito")));
  CXAberto.debito = valorRelatorio(Qry.asFloat(QStringLiteral("debito")));
  CXAberto.cheque = valorRelatorio(Qry.asFloat(QStringLiteral("cheque")));
  CXAberto.convenio = valorRelatorio(Qry.asFloat(QStringLiteral("convenio")));
  CXAberto.vRefeicao = valorRelatorio(Qry.asFloat(QStringLiteral("vale_refeicao")));
  CXAberto.vCombustivel = valorRelatorio(Qry.asFloat(QStringLiteral("vale_combustivel")));
  return CXAberto;
}

QString ListaCaixasAbertos(const QSqlDatabase &Conexao) {
  // Two queries are needed: CXAbertos closes and refills the one it is given for each register,
  // which would lose the place in the list if both shared it.
  Query lista(Conexao);
  Query caixa(Conexao);
  QString elementos;
  abrir(lista, QStringLiteral("select c.codigo, c.descricao, c.data_abertura, c.id_usuario, "
                              "u.login usuario, c.lote from contas c inner join usuarios u on "
                              "c.id_usuario=u.codigo where (c.tipo='S') and (c.situacao='A') "));
  while (!lista.eof()) {
    elementos +=
        elemento(CXAbertos(caixa, static_cast<int>(lista.asInteger(QStringLiteral("codigo")))));
    lista.next();
    // The comma is decided after moving on, so it is written only when another register follows:
    // two registers give element, comma, element. The enclosing brackets are left to the caller.
    if (!lista.eof())
      elementos += sVirgula;
  }
  return elementos;
}

} // namespace pontelo::uConsultas
