/*
 * Builds the dashboard's JSON text from database figures inside one transaction. GerarJSON first
 * computes the product list and sales report into a Relatorio, then hands it to a Builder, whose
 * section methods run the remaining queries and append pieces to one DocumentWriter in document
 * order. Punctuation is spread over those methods: each section writes its own trailing comma or
 * blank, so their order in build() is part of the syntax. An Error or standard exception on the
 * way leaves no partial document: it is logged and an empty text is returned.
 */
#include "sync/document.h"

#include "common/error.h"
#include "figures/account_figures.h"
#include "figures/cash_figures.h"
#include "figures/json_text.h"
#include "figures/product_figures.h"
#include "figures/records.h"
#include "figures/sales_figures.h"
#include "figures/sales_report.h"
#include "sync/document_transaction.h"
#include "sync/document_writer.h"

#include <functional>

namespace pontelo {
namespace {

using namespace uConsultas;
using MonthFigure = std::function<QString(TMes)>;

// The product list and the sales report, computed before any part of the document is written.
struct Relatorio {
  TopsProdutos produtos;
  Vendasconcluidas concluidas;
  Vendascanceladas canceladas;
  VendasUsuarios usuarios;
  RelDiario diario;

  // Initialisers in braces run left to right, so the four reports use the shared qry one after
  // another, in the order written; the two daily figures follow.
  static Relatorio compute(Query &qry, const FigureContext &ctx) {
    Relatorio r{.produtos = topProdutos(qry, ctx),
                .concluidas = RelatorioVendasConcluidas(qry, ctx),
                .canceladas = RelatorioVendasCanceladas(qry, ctx),
                .usuarios = VendaUsuarios(qry, ctx),
                .diario = {}};
    r.diario.VendasDiarias = RelatorioVendasDiarias(qry, ctx);
    r.diario.LucroDiario = RelatorioVendasLucros(qry, ctx);
    return r;
  }
};

// An aggregate filled by position in GerarJSON, so the order of its fields matters there. It
// refers to qry and conexao without owning them, and both must outlive it.
struct Builder {
  Query &qry;
  const QSqlDatabase &conexao;
  const FigureContext ctx;
  const Relatorio relatorio;
  DocumentWriter w;

  // A member whose value is a month object; each figure runs right before its place.
  void monthObject(int depth, const QString &name, bool last, const MonthFigure &figure) {
    w.key(depth, name);
    w.openObject();
    for (const TMes mes : todosMeses) {
      w.key(depth + 1, chaveMes(mes));
      w.raw(figure(mes));
      w.endValue(mes == TMes::tmdezembro);
    }
    // closeObject takes the depth of the members, not of the key: a key at depth 2 has its months
    // at 3 and closes with 3.
    w.closeObject(depth + 1);
    w.endValue(last);
  }

  // The text goes in as it stands. A figure must therefore already be valid JSON, and a caller
  // with plain text passes it through jsonString first.
  void value(int depth, const QString &name, const QString &text, bool last) {
    w.key(depth, name);
    w.raw(text);
    w.endValue(last);
  }

  void notasFiscais() {
    // The document opens with three blanks, the brace and five blanks before the first tab.
    w.raw(QStringLiteral("   {     \t"));
    // The tab just written already stands before this key, so the usual indent is left out.
    w.keyWithoutIndent(QStringLiteral("notasFiscais"));
    w.openObject();
    const std::pair<const char *, SituacaoNota> situacoes[] = {
        {"TotalEnviadas", SituacaoNota::Transmitida},
        {"TotalCanceladas", SituacaoNota::Cancelada},
        {"TotalContigencia", SituacaoNota::Contingencia}};
    // With three entries, i + 1 equals the size only at i = 2, so TotalContigencia alone ends
    // without a comma.
    for (std::size_t i = 0; i < std::size(situacoes); ++i) {
      const SituacaoNota situacao = situacoes[i].second;
      monthObject(2, QLatin1StringView(situacoes[i].first), i + 1 == std::size(situacoes),
                  [&](TMes mes) { return NFsTotalMes(qry, ctx, mes, situacao); });
    }
    w.closeObject(2);
    w.endValue(false);
  }

  void vendas() {
    w.key(1, QStringLiteral("vendas"));
    w.openObject();
    monthObject(2, QStringLiteral("canceladas"), false,
                [&](TMes mes) { return VendasTotalMes(qry, ctx, mes, SituacaoVenda::Cancelada); });
    monthObject(2, QStringLiteral("concluidas"), true,
                [&](TMes mes) { return VendasTotalMes(qry, ctx, mes, SituacaoVenda::Concluida); });
    w.closeObject(2);
    w.endValue(false);
  }

  void fPagamentos() {
    w.key(1, QStringLiteral("f_pagamentos"));
    w.openObject();
    const std::pair<const char *, FormaPagamento> tipos[] = {{"dinheiro", FormaPagamento::Dinheiro},
                                                             {"credito", FormaPagamento::Credito},
                                                             {"debito", FormaPagamento::Debito},
                                                             {"pix", FormaPagamento::Pix},
                                                             {"prazo", FormaPagamento::Prazo}};
    // One value for each payment form, with no month object. The array's order is the member order
    // and the comma follows the position, so a form can be added anywhere in the array.
    for (std::size_t i = 0; i < std::size(tipos); ++i)
      value(2, QLatin1StringView(tipos[i].first), VendasFPGTotalMes(qry, ctx, tipos[i].second),
            i + 1 == std::size(tipos));
    w.closeObject(2);
    w.endValue(false);
  }

  void caixa() {
    w.key(1, QStringLiteral("caixa"));
    w.openObject();
    monthObject(2, QStringLiteral("saldo"), false,
                [&](TMes mes) { return CXSaldoMes(qry, ctx, mes); });
    monthObject(2, QStringLiteral("entradas"), false,
                [&](TMes mes) { return CXEntradaMes(qry, ctx, mes); });
    monthObject(2, QStringLiteral("saidas"), false,
                [&](TMes mes) { return CXSaidaMes(qry, ctx, mes); });
    // After the three month objects come three single values. SaidaAtual is passed as the last
    // member, so one added after it must take over that flag.
    value(2, QStringLiteral("saldoAtual"), CXValorAtual(qry, ctx, ValorCaixa::Saldo), false);
    value(2, QStringLiteral("EntradaAtual"), CXValorAtual(qry, ctx, ValorCaixa::Entrada), false);
    value(2, QStringLiteral("SaidaAtual"), CXValorAtual(qry, ctx, ValorCaixa::Saida), true);
    w.closeObject(2);
    w.endValue(false);
  }

  void cadastros() {
    w.key(1, QStringLiteral("cadastros"));
    w.openObject();
    const std::pair<const char *, Cadastro> tipos[] = {{"produtos", Cadastro::ProdutosEmFalta},
                                                       {"clientes", Cadastro::Clientes},
                                                       {"usuarios", Cadastro::Usuarios},
                                                       {"fornecedores", Cadastro::Fornecedores}};
    // These counts are written as quoted strings, unlike the amounts in the sections above, which
    // go in as returned.
    for (std::size_t i = 0; i < std::size(tipos); ++i)
      value(2, QLatin1StringView(tipos[i].first), jsonString(QtdCadastros(qry, tipos[i].second)),
            i + 1 == std::size(tipos));
    w.closeObject(2);
    w.endValue(false);
  }

  // Current-moment figures: overdue, due this month, settled this month.
  void atuais(const std::function<QString(ContasAtuais)> &figure) {
    // pagasAtual ends the enclosing object, so a caller must run atuais after its other members
    // and close the object next.
    value(2, QStringLiteral("vencidasAtual"), figure(ContasAtuais::Vencidas), false);
    value(2, QStringLiteral("pendentesAtual"), figure(ContasAtuais::Pendentes), false);
    value(2, QStringLiteral("pagasAtual"), figure(ContasAtuais::Pagas), true);
  }

  void contasReceber() {
    w.key(1, QStringLiteral("contasReceber"));
    w.openObject();
    monthObject(2, QStringLiteral("receber"), false,
                [&](TMes mes) { return TotalCReceber(qry, ctx, mes); });
    monthObject(2, QStringLiteral("recebidas"), false,
                [&](TMes mes) { return TotalCRecebidas(qry, ctx, mes); });
    atuais([&](ContasAtuais tipo) { return TotalCReceberAtual(qry, ctx, tipo); });
    w.closeObject(2);
    w.endValue(false);
  }

  void contasPagar() {
    w.key(1, QStringLiteral("contasPagar"));
    w.openObject();
    monthObject(2, QStringLiteral("pagas"), false,
                [&](TMes mes) { return TotalCPagar(qry, ctx, mes); });
    monthObject(2, QStringLiteral("pendendentes"), false,
                [&](TMes mes) { return TotalCPagarPendentes(qry, ctx, mes); });
    atuais([&](ContasAtuais tipo) { return TotalCPagarAtual(qry, ctx, tipo); });
    w.closeObject(2);
    w.endValue(false);
  }

  // The elements carry their own blanks; the bracket opens right on the first one.
  void caixasAbertos() {
    w.key(1, QStringLiteral("caixasAbertos"));
    // The closing piece brings its own comma, so no endValue follows; adding one would put two
    // commas before topProdutos.
    w.raw(u'[' + ListaCaixasAbertos(conexao) + QStringLiteral(" ], "));
  }

  // Unindented key; members indented by four blanks alone; objects joined by "}, { ".
  void produtos() {
    const TopsProdutos &TProdutos = relatorio.produtos;
    w.keyWithoutIndent(QStringLiteral("topProdutos"));
    w.raw(QStringLiteral("[{ "));
    bool first = true;
    // The separator is written before every entry but the first, so no entry needs to know whether
    // it is the last. Entries A and B come out as [{ A }, { B } ]; an empty list comes out as [{ }
    // ], an array with one empty object.
    for (const auto &[produto, quantidade] : entradasDe(TProdutos)) {
      if (!first)
        w.raw(QStringLiteral("}, { "));
      first = false;
      w.raw(QStringLiteral("    \"produto\": ") + jsonString(*produto) +
            QStringLiteral(",     \"quantidade\": ") + jsonString(*quantidade) + u' ');
    }
    w.raw(QStringLiteral("} ], "));
  }

  // Writes values already held in relatorio and runs no query. The key stands at depth 3 because
  // the call comes inside relatorioVendas, itself at depth 2.
  void concluidas() {
    const Vendasconcluidas &VConcluidas = relatorio.concluidas;
    w.key(3, QStringLiteral("concluidas"));
    w.openObject();
    value(4, QStringLiteral("valorVendas"), VConcluidas.valorVendas, false);
    value(4, QStringLiteral("quantidadeVendas"), VConcluidas.quantidadeVendas, false);
    value(4, QStringLiteral("totalDescontos"), VConcluidas.totalDescontos, false);
    value(4, QStringLiteral("totalLucros"), VConcluidas.totalLucros, false);
    value(4, QStringLiteral("TicketMedio"), VConcluidas.TicketMedio, false);
    // A fixed text, not a figure: no time is computed for it.
    value(4, QStringLiteral("TempoMedioAtendimento"), jsonString(QStringLiteral("00:00:00")),
          false);
    value(4, QStringLiteral("QuantidadeProdutosVendidos"), VConcluidas.QuantidadeProdutosVendidos,
          true);
    w.closeObject(4);
    w.endValue(false);
  }

  // Like concluidas, this only lays out precomputed values, which must be ready JSON; its final
  // comma leads to diario.
  void canceladas() {
    const Vendascanceladas &VCanceladas = relatorio.canceladas;
    w.key(3, QStringLiteral("canceladas"));
    w.openObject();
    value(4, QStringLiteral("valorVendas"), VCanceladas.valorVendas, false);
    value(4, QStringLiteral("LurosPerdidos"), VCanceladas.LurosPerdidos, false);
    value(4, QStringLiteral("QuantidadeProdutosPerdidos"), VCanceladas.QuantidadeProdutosPerdidos,
          false);
    value(4, QStringLiteral("QuantidadeVendasPerdidas"), VCanceladas.QuantidadeVendasPerdidas,
          true);
    w.closeObject(4);
    w.endValue(false);
  }

  // Laid out apart from the rest of the document: tabs before blanks, no blank after the colon
  // and the brace, none between its members, none after it.
  void diario() {
    const RelDiario &vRelDiario = relatorio.diario;
    // One piece holds the whole member, brace and comma included, so neither closeObject nor
    // endValue is called. Both values are inserted unquoted and must already be JSON.
    w.raw(QStringLiteral("\t\t\t    \"diario\":{\t\t\t\t  \"vendasDia\": ") +
          vRelDiario.VendasDiarias + QStringLiteral(",\t\t\t\t  \"lucroDia\": ") +
          vRelDiario.LucroDiario + QStringLiteral("\t\t\t  },"));
  }

  // One object in the array, opened together with it; closed by its brace, a blank, and the
  // bracket at the indent of the array's key.
  void vendasUsuarios() {
    const VendasUsuarios &VUsuarios = relatorio.usuarios;
    w.key(3, QStringLiteral("vendasUsuarios"));
    w.raw(QStringLiteral("[{ "));
    // usuario, totalVendas and comissoes are quoted through jsonString, while the two quantities
    // go in as returned. All come from a single VendasUsuarios record, not from a loop.
    value(5, QStringLiteral("usuario"), jsonString(VUsuarios.usuario), false);
    value(5, QStringLiteral("totalVendas"), jsonString(VUsuarios.totalVendas), false);
    value(5, QStringLiteral("comissoes"), jsonString(VUsuarios.comissoes), false);
    value(5, QStringLiteral("quantidadeVendas"), VUsuarios.quantidadeVendas, false);
    value(5, QStringLiteral("quantidadeProdutos"), VUsuarios.quantidadeProdutos, false);
    value(5, QStringLiteral("tempoAtendimento"), jsonString(QStringLiteral("00:00:00")), true);
    w.closeObject(5);
    // As the last member of relatorioVendas, the array ends in a blank, not a comma.
    w.raw(u' ' + DocumentWriter::indent(3) + QStringLiteral("] "));
  }

  // Unindented key; its members follow the regular layout.
  void lucrosPresumidos() {
    w.keyWithoutIndent(QStringLiteral("lucrosPresumidos"));
    w.openObject();
    monthObject(2, QStringLiteral("ganhos"), false,
                [&](TMes mes) { return LucrosPresumidosGanhos(qry, ctx, mes); });
    // A constant 0 for each month: no query runs for perdidos.
    monthObject(2, QStringLiteral("perdidos"), false, [](TMes) { return QStringLiteral("0"); });
    w.key(2, QStringLiteral("relatorioVendas"));
    w.openObject();
    concluidas();
    canceladas();
    diario();
    vendasUsuarios();
    // closeObject(3) ends relatorioVendas and closeObject(2) ends lucrosPresumidos. Both are the
    // last member of their parent, so a blank follows each, not a comma.
    w.closeObject(3);
    w.endValue(true);
    w.closeObject(2);
    w.endValue(true);
  }

  // notasFiscais must run first, since it writes the document's opening brace, and
  // lucrosPresumidos last, since it ends without a comma. The pieces are not cleared, so a second
  // call on the same Builder would append a second document to the first.
  QString build() {
    notasFiscais();
    vendas();
    fPagamentos();
    caixa();
    cadastros();
    contasReceber();
    contasPagar();
    caixasAbertos();
    produtos();
    lucrosPresumidos();
    w.closeObject(1);
    w.endValue(true);
    return w.join();
  }
};

} // namespace

QString GerarJSON(Query &qryAux, const QSqlDatabase &Conexao, const Options &options,
                  const Clock &clock, LogPane &log) {
  const QString falha = QStringLiteral("Falha ao Criar JSON - ");
  try {
    // Declared first in the block, so it outlives the Builder. When an exception leaves the block,
    // a transaction it owns is rolled back before the handler logs the failure.
    DocumentTransaction transaction(Conexao);
    // A new one for each call, so nothing held in it carries over to the next document.
    ValuesRead valuesRead;
    const FigureContext ctx{clock, options, valuesRead};
    // Relatorio::compute finishes before any section is written; the empty braces at the end are
    // the DocumentWriter.
    Builder builder{qryAux, Conexao, ctx, Relatorio::compute(qryAux, ctx), {}};
    const QString document = builder.build();
    // The query is closed while its transaction is still open. The commit comes before the return,
    // so if it throws, the finished text is dropped and the failure is logged.
    qryAux.close();
    transaction.commit();
    return document;
  } catch (const Error &e) {
    logFailure(log, clock, falha, e.message());
  } catch (const std::exception &e) {
    logFailure(log, clock, falha, QString::fromUtf8(e.what()));
  }
  // Reached only after a logged failure; a caller tells it from success by the empty text.
  return {};
}

} // namespace pontelo
