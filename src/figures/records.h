#pragma once

#include <QString>
#include <array>
#include <utility>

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

// The six entries in rank order, each as its product and its quantity, for whoever fills or reads
// them in turn; T is TopsProdutos or const TopsProdutos.
template <typename T> auto entradasDe(T &produtos) {
  return std::array{std::pair{&produtos.produto01, &produtos.quantidade01},
                    std::pair{&produtos.produto02, &produtos.quantidade02},
                    std::pair{&produtos.produto03, &produtos.quantidade03},
                    std::pair{&produtos.produto04, &produtos.quantidade04},
                    std::pair{&produtos.produto05, &produtos.quantidade05},
                    std::pair{&produtos.produto06, &produtos.quantidade06}};
}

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
