#pragma once

#include <QString>

namespace pontelo::uConsultas {

// Status of a fiscal note, as the note tables record it.
enum class SituacaoNota { Transmitida, Cancelada, Contingencia };

// Status of a sale; the NF-e notes use the same codes when they stand in for sales.
enum class SituacaoVenda { Concluida, Cancelada };

// Payment forms of a sale's payment lines.
enum class FormaPagamento {
  Dinheiro,
  Credito,
  Debito,
  Pix,
  Prazo,
  Cheque,
  Convenio,
  ValeRefeicao,
  ValeCombustivel,
};

// The current month's cash book figures.
enum class ValorCaixa { Saldo, Entrada, Saida };

// Registrations the dashboard counts; products only those short of stock.
enum class Cadastro { ProdutosEmFalta, Clientes, Usuarios, Fornecedores };

// Receivables or payables now: overdue, due this month, settled this month.
enum class ContasAtuais { Vencidas, Pendentes, Pagas };

// The one-letter codes the database stores for them.
inline QString codigo(SituacaoNota s) {
  switch (s) {
  case SituacaoNota::Transmitida:
    return QStringLiteral("T");
  case SituacaoNota::Cancelada:
    return QStringLiteral("C");
  case SituacaoNota::Contingencia:
    return QStringLiteral("O");
  }
  Q_UNREACHABLE();
}

inline QString codigo(SituacaoVenda s) {
  return s == SituacaoVenda::Concluida ? QStringLiteral("F") : QStringLiteral("C");
}

inline QString codigo(FormaPagamento f) {
  switch (f) {
  case FormaPagamento::Dinheiro:
    return QStringLiteral("D");
  case FormaPagamento::Credito:
    return QStringLiteral("C");
  case FormaPagamento::Debito:
    return QStringLiteral("E");
  case FormaPagamento::Pix:
    return QStringLiteral("I");
  case FormaPagamento::Prazo:
    return QStringLiteral("T");
  case FormaPagamento::Cheque:
    return QStringLiteral("Q");
  case FormaPagamento::Convenio:
    return QStringLiteral("V");
  case FormaPagamento::ValeRefeicao:
    return QStringLiteral("R");
  case FormaPagamento::ValeCombustivel:
    return QStringLiteral("O");
  }
  Q_UNREACHABLE();
}

} // namespace pontelo::uConsultas
