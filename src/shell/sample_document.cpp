/*
 * Builds a fixed dashboard document in which the figures are zero and the lists are empty. The
 * object of twelve months is written once and put in wherever a month-by-month figure stands, so
 * the month names are spelled in one place.
 */
#include "shell/sample_document.h"

namespace pontelo {

QString sampleDocument() {
  const QString year = QStringLiteral(
      "{ \"janeiro\": 0, \"feveiro\": 0, \"marco\": 0, \"abril\": 0, \"maio\": 0, \"junho\": 0, "
      "\"julho\": 0, \"agosto\": 0, \"setembro\": 0, \"outubro\": 0, \"novembro\": 0, "
      "\"dezembro\": 0 }");
  // QString::arg replaces all occurrences of the lowest-numbered marker, so one call fills each
  // %1. A %2 added here would stay in the text and break the JSON unless a second arg came with
  // it.
  return QStringLiteral(
             "{ \"notasFiscais\": { \"nfce\": %1, \"nfe\": %1, \"total\": %1 }, "
             "\"vendas\": { \"concluidas\": %1, \"canceladas\": %1 }, "
             "\"f_pagamentos\": { \"dinheiro\": 0, \"credito\": 0, \"debito\": 0, \"pix\": 0, "
             "\"outros\": 0 }, "
             "\"caixa\": { \"entradas\": %1, \"saidas\": %1, \"saldo\": %1, \"entradasHoje\": 0, "
             "\"saidasHoje\": 0, \"saldoHoje\": 0 }, "
             "\"cadastros\": { \"clientes\": \"0\", \"fornecedores\": \"0\", \"produtos\": \"0\", "
             "\"usuarios\": \"0\" }, "
             "\"contasReceber\": { \"recebidas\": %1, \"aReceber\": %1, \"hoje\": 0, "
             "\"vencidas\": 0, \"total\": 0 }, "
             "\"contasPagar\": { \"pagas\": %1, \"aPagar\": %1, \"hoje\": 0, \"vencidas\": 0, "
             "\"total\": 0 }, "
             "\"caixasAbertos\": [], "
             "\"topProdutos\": [], "
             "\"lucrosPresumidos\": { \"ganhos\": %1, \"perdidos\": %1, \"relatorioVendas\": { "
             "\"concluidas\": [], \"canceladas\": [], \"diario\": {}, \"vendasUsuarios\": [] } } }")
      .arg(year);
}

} // namespace pontelo
