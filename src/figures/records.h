/*
 * Carries report figures as texts that are already formatted. The records have no constructors and
 * the report functions fill some of them by position, so a change in the order or number of fields
 * must be matched there.
 */
#pragma once

#include <QString>

namespace pontelo::uConsultas {

// One open cash register, as the document shows it.
struct caixasAbertos {
  QString usuario;
  QString horaAbertura;
  QString dataAbertura;
  QString saldoInicial;
  QString saldoAtual;
  QString Entradas;
  QString saidas;
  QString dinheiro;
  QString credito;
  QString debito;
  QString cheque;
  QString convenio;
  QString vRefeicao;
  QString vCombustivel;
};

// The six most-sold products of the month.
struct TopsProdutos {
  QString produto01, quantidade01;
  QString produto02, quantidade02;
  QString produto03, quantidade03;
  QString produto04, quantidade04;
  QString produto05, quantidade05;
  QString produto06, quantidade06;
};

struct Vendasconcluidas {
  QString valorVendas;
  QString quantidadeVendas;
  QString totalDescontos;
  QString totalLucros;
  QString TicketMedio;
  QString QuantidadeProdutosVendidos;
};

// Cancelled sales of the current month; LurosPerdidos is price less cost over the cancelled lines.
struct Vendascanceladas {
  QString valorVendas;
  QString LurosPerdidos;
  QString QuantidadeProdutosPerdidos;
  QString QuantidadeVendasPerdidas;
};

struct RelDiario {
  QString VendasDiarias;
  QString LucroDiario;
};

// The number fields start as "0" in VendaUsuarios, while usuario starts empty.
struct VendasUsuarios {
  QString usuario;
  QString totalVendas;
  QString comissoes;
  QString quantidadeVendas;
  QString quantidadeProdutos;
};

} // namespace pontelo::uConsultas
