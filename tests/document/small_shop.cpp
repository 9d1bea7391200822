/*
 * Supplies the insert statements that fill a point-of-sale database with one small shop, as a list
 * of SQL texts in a fixed order. Nothing is executed here: the caller runs the list against a
 * database that already has the tables. Rows refer to each other through literal codes: lines name
 * their sale or note, payments name their sale and movements name their account, so a changed code
 * has to change wherever it is used. Status letters, amounts and dates vary from row to row, so a
 * query with another filter or period tends to reach another sum.
 */
#include "small_shop.h"

namespace pontelo::test {

// Most entries are written as two or more adjacent string literals, which the compiler joins into
// one statement. The comma after the last piece is what ends an entry; without it two inserts
// would merge into one text that the server rejects. Rows that others point to come first: users,
// people and products before notes and sales, and each note or sale before its lines. Keep new
// codes below 901, because the tests in statement_forms_test.cpp append rows numbered from 901 to
// several of these tables.
QStringList smallShopRows() {
  // The amounts let a sum be traced back to its rows. In sale 1 the 'F' lines give 48.00 + 40.00 +
  // 12.00 = 100.00, the sale's total, and the 'C' line would make it 106.00. Its 'D' payments give
  // 60.00 by valor but 65.00 by total, because payment 3 has 5.00 in one column and 0.00 in the
  // other. The cash book of February 2024 balances to 1234.50 - 34.50 = 1200.00; taking in
  // February 2023 would give 1299.00. Unpaid payables due before 29/02/2024 are 25.25 + 7.00 =
  // 32.25, and including that day adds 10.00.
  return {
      // Users: two active.
      "insert into usuarios (codigo, login, ativo) values (1, 'ANA', 'S')",
      "insert into usuarios (codigo, login, ativo) values (2, 'BETO', 'S')",
      "insert into usuarios (codigo, login, ativo) values (3, 'CAIO', 'N')",
      // People: customers 1 and 4; suppliers 3, 4 and 5; 2 is inactive.
      "insert into pessoa (codigo, razao, ativo, cli, forn) values (1, 'C1', 'S', 'S', 'N')",
      "insert into pessoa (codigo, razao, ativo, cli, forn) values (2, 'C2', 'N', 'S', 'N')",
      "insert into pessoa (codigo, razao, ativo, cli, forn) values (3, 'F1', 'S', 'N', 'S')",
      "insert into pessoa (codigo, razao, ativo, cli, forn) values (4, 'CF', 'S', 'S', 'S')",
      "insert into pessoa (codigo, razao, ativo, cli, forn) values (5, 'F2', 'S', 'N', 'S')",
      // Products: 1 (below minimum) and 2 (at minimum) are short; 6 shares 1's description.
      "insert into produto (codigo, descricao, pr_custo2, qtd_atual, qtd_min, ativo, restautante) "
      "values (1, 'ARROZ', 3.00, 5, 10, 'S', 'S')",
      "insert into produto (codigo, descricao, pr_custo2, qtd_atual, qtd_min, ativo, restautante) "
      "values (2, 'FEIJAO', 4.00, 10, 10, 'S', 'S')",
      "insert into produto (codigo, descricao, pr_custo2, qtd_atual, qtd_min, ativo, restautante) "
      "values (3, 'CAFE', 10.00, 20, 5, 'S', 'S')",
      "insert into produto (codigo, descricao, pr_custo2, qtd_atual, qtd_min, ativo, restautante) "
      "values (4, 'ACUCAR', 2.00, 0, 5, 'S', 'N')",
      "insert into produto (codigo, descricao, pr_custo2, qtd_atual, qtd_min, ativo, restautante) "
      "values (5, 'LEITE', 1.00, 0, 5, 'N', 'S')",
      "insert into produto (codigo, descricao, pr_custo2, qtd_atual, qtd_min, ativo, restautante) "
      "values (6, 'ARROZ', 3.50, 50, 1, 'S', 'S')",
      "insert into produto (codigo, descricao, pr_custo2, qtd_atual, qtd_min, ativo, restautante) "
      "values (7, 'OLEO', 5.00, 0, 0, 'S', 'N')",
      // Consumer notes.
      "insert into nfce_master (codigo, total, situacao, data_emissao) "
      "values (1, 10.00, 'T', '2024-02-10')",
      "insert into nfce_master (codigo, total, situacao, data_emissao) "
      "values (2, 7.25, 'C', '2024-01-31')",
      "insert into nfce_master (codigo, total, situacao, data_emissao) "
      "values (3, 3.00, 'O', '2024-03-01')",
      "insert into nfce_master (codigo, total, situacao, data_emissao) "
      "values (4, 20.00, 'T', '2024-02-29')",
      "insert into nfce_master (codigo, total, situacao, data_emissao) "
      "values (5, 1.00, 'T', '2023-12-31')",
      "insert into nfce_master (codigo, total, situacao, data_emissao) "
      "values (6, 2.50, 'T', '2024-02-28')",
      // Fiscal notes.
      "insert into nfe_master (codigo, total, situacao, data_emissao, fk_usuario) "
      "values (1, 5.50, 'T', '2024-02-01', 1)",
      "insert into nfe_master (codigo, total, situacao, data_emissao, fk_usuario) "
      "values (2, 40.00, 'F', '2024-02-15', 2)",
      "insert into nfe_master (codigo, total, situacao, data_emissao, fk_usuario) "
      "values (3, 12.00, 'C', '2024-02-20', 1)",
      "insert into nfe_master (codigo, total, situacao, data_emissao, fk_usuario) "
      "values (4, 30.00, '2', '2024-02-29', 2)",
      "insert into nfe_master (codigo, total, situacao, data_emissao, fk_usuario) "
      "values (5, 8.00, '3', '2024-02-05', 1)",
      "insert into nfe_detalhe (codigo, fknfe, id_produto, qtd, preco, desconto, total) "
      "values (1, 4, 3, 2, 15.00, 1.00, 29.00)",
      "insert into nfe_detalhe (codigo, fknfe, id_produto, qtd, preco, desconto, total) "
      "values (2, 4, 7, 0.5, 8.00, 0, 4.00)",
      "insert into nfe_detalhe (codigo, fknfe, id_produto, qtd, preco, desconto, total) "
      "values (3, 5, 1, 1, 6.00, 0, 6.00)",
      // Sales: 1 today, 2 yesterday, 3 cancelled today, 4 cancelled with total 0, 5 on 31/01,
      // 6 on 01/03, 7 last year, 9 on register 2 without lines.
      "insert into vendas_master (codigo, total, situacao, data_emissao, lote, fk_caixa, "
      "fk_usuario) "
      "values (1, 100.00, 'F', '2024-02-29', 10, 1, 1)",
      "insert into vendas_master (codigo, total, situacao, data_emissao, lote, fk_caixa, "
      "fk_usuario) "
      "values (2, 50.00, 'F', '2024-02-28', 10, 1, 1)",
      "insert into vendas_master (codigo, total, situacao, data_emissao, lote, fk_caixa, "
      "fk_usuario) "
      "values (3, 25.00, 'C', '2024-02-29', 10, 1, 1)",
      "insert into vendas_master (codigo, total, situacao, data_emissao, lote, fk_caixa, "
      "fk_usuario) "
      "values (4, 0.00, 'C', '2024-02-10', 20, 2, 2)",
      "insert into vendas_master (codigo, total, situacao, data_emissao, lote, fk_caixa, "
      "fk_usuario) "
      "values (5, 70.00, 'F', '2024-01-31', 5, 1, 2)",
      "insert into vendas_master (codigo, total, situacao, data_emissao, lote, fk_caixa, "
      "fk_usuario) "
      "values (6, 15.00, 'F', '2024-03-01', 5, 1, 2)",
      "insert into vendas_master (codigo, total, situacao, data_emissao, lote, fk_caixa, "
      "fk_usuario) "
      "values (7, 9.00, 'F', '2023-02-15', 1, 1, 1)",
      "insert into vendas_master (codigo, total, situacao, data_emissao, lote, fk_caixa, "
      "fk_usuario) "
      "values (9, 20.00, 'F', '2024-02-15', 20, 2, 2)",
      "insert into vendas_detalhe (codigo, fkvenda, id_produto, qtd, preco, vdesconto, total, "
      "situacao) values (1, 1, 1, 10, 5.00, 2.00, 48.00, 'F')",
      "insert into vendas_detalhe (codigo, fkvenda, id_produto, qtd, preco, vdesconto, total, "
      "situacao) values (2, 1, 3, 2, 20.00, 0, 40.00, 'F')",
      "insert into vendas_detalhe (codigo, fkvenda, id_produto, qtd, preco, vdesconto, total, "
      "situacao) values (3, 1, 2, 2, 6.00, 0, 12.00, 'F')",
      "insert into vendas_detalhe (codigo, fkvenda, id_produto, qtd, preco, vdesconto, total, "
      "situacao) values (4, 1, 2, 1, 6.00, 0, 6.00, 'C')",
      "insert into vendas_detalhe (codigo, fkvenda, id_produto, qtd, preco, vdesconto, total, "
      "situacao) values (5, 2, 6, 4, 5.00, 0, 20.00, 'F')",
      "insert into vendas_detalhe (codigo, fkvenda, id_produto, qtd, preco, vdesconto, total, "
      "situacao) values (6, 2, 2, 5, 6.00, 0, 30.00, 'F')",
      "insert into vendas_detalhe (codigo, fkvenda, id_produto, qtd, preco, vdesconto, total, "
      "situacao) values (7, 2, 1, 0.5, 5.00, 0, 2.50, 'F')",
      "insert into vendas_detalhe (codigo, fkvenda, id_produto, qtd, preco, vdesconto, total, "
      "situacao) values (8, 3, 3, 1, 25.00, 0, 25.00, 'C')",
      "insert into vendas_detalhe (codigo, fkvenda, id_produto, qtd, preco, vdesconto, total, "
      "situacao) values (9, 4, 1, 3, 5.00, 0, 15.00, 'C')",
      "insert into vendas_detalhe (codigo, fkvenda, id_produto, qtd, preco, vdesconto, total, "
      "situacao) values (10, 4, 7, 1.5, 4.00, 0, 6.00, 'C')",
      "insert into vendas_detalhe (codigo, fkvenda, id_produto, qtd, preco, vdesconto, total, "
      "situacao) values (11, 5, 1, 10, 6.00, 0, 60.00, 'F')",
      "insert into vendas_detalhe (codigo, fkvenda, id_produto, qtd, preco, vdesconto, total, "
      "situacao) values (12, 5, 4, 5, 2.00, 0, 10.00, 'F')",
      "insert into vendas_detalhe (codigo, fkvenda, id_produto, qtd, preco, vdesconto, total, "
      "situacao) values (13, 6, 4, 5, 1.00, 0, 5.00, 'F')",
      "insert into vendas_detalhe (codigo, fkvenda, id_produto, qtd, preco, vdesconto, total, "
      "situacao) values (14, 7, 3, 1, 9.00, 0, 9.00, 'F')",
      // Payment lines.
      "insert into vendas_fpg (codigo, vendas_master, total, valor, tipo, situacao) "
      "values (1, 1, 60.00, 60.00, 'D', 'F')",
      "insert into vendas_fpg (codigo, vendas_master, total, valor, tipo, situacao) "
      "values (2, 1, 40.00, 40.00, 'E', 'F')",
      "insert into vendas_fpg (codigo, vendas_master, total, valor, tipo, situacao) "
      "values (3, 1, 5.00, 0.00, 'D', 'F')",
      "insert into vendas_fpg (codigo, vendas_master, total, valor, tipo, situacao) "
      "values (4, 3, 25.00, 25.00, 'C', 'F')",
      "insert into vendas_fpg (codigo, vendas_master, total, valor, tipo, situacao) "
      "values (5, 1, 10.00, 10.00, 'I', 'C')",
      "insert into vendas_fpg (codigo, vendas_master, total, valor, tipo, situacao) "
      "values (6, 2, 50.00, 50.00, 'D', 'F')",
      "insert into vendas_fpg (codigo, vendas_master, total, valor, tipo, situacao) "
      "values (8, 1, 7.50, 7.50, 'I', 'F')",
      "insert into vendas_fpg (codigo, vendas_master, total, valor, tipo, situacao) "
      "values (10, 9, 20.00, 20.00, 'C', 'F')",
      "insert into vendas_fpg (codigo, vendas_master, total, valor, tipo, situacao) "
      "values (11, 9, 3.33, 3.33, 'O', 'F')",
      // Registers: 1 and 2 open, 3 closed, 4 is not a register.
      "insert into contas (codigo, descricao, data_abertura, id_usuario, lote, tipo, situacao) "
      "values (1, 'CAIXA 01', '2024-02-28', 1, 10, 'S', 'A')",
      "insert into contas (codigo, descricao, data_abertura, id_usuario, lote, tipo, situacao) "
      "values (2, 'CAIXA 02', '2024-02-29', 2, 20, 'S', 'A')",
      "insert into contas (codigo, descricao, data_abertura, id_usuario, lote, tipo, situacao) "
      "values (3, 'CAIXA 03', '2024-02-01', 1, 30, 'S', 'F')",
      "insert into contas (codigo, descricao, data_abertura, id_usuario, lote, tipo, situacao) "
      "values (4, 'BANCO', '2024-01-01', 1, 40, 'B', 'A')",
      "insert into contas_movimento (codigo, id_conta, entrada, saida, hora, lote, historico, "
      "id_usuario) values (1, 1, 100.00, 0, '08:05:09', 10, 'ABERTURA DE CAIXA', 1)",
      "insert into contas_movimento (codigo, id_conta, entrada, saida, hora, lote, historico, "
      "id_usuario) values (2, 1, 110.00, 0, '12:00:00', 10, 'VENDA', 1)",
      "insert into contas_movimento (codigo, id_conta, entrada, saida, hora, lote, historico, "
      "id_usuario) values (3, 1, 0, 30.00, '13:00:00', 10, 'SANGRIA', 1)",
      "insert into contas_movimento (codigo, id_conta, entrada, saida, hora, lote, historico, "
      "id_usuario) values (4, 1, 5.00, 0, '13:30:00', 10, 'OUTRO', 2)",
      // Cash book: January cancels out, March is negative, last year is outside.
      "insert into caixa (codigo, entrada, saida, emissao) values (1, 1234.50, 0, '2024-02-01')",
      "insert into caixa (codigo, entrada, saida, emissao) values (2, 0, 34.50, '2024-02-29')",
      "insert into caixa (codigo, entrada, saida, emissao) values (3, 10.00, 10.00, '2024-01-31')",
      "insert into caixa (codigo, entrada, saida, emissao) values (4, 0, 75.00, '2024-03-01')",
      "insert into caixa (codigo, entrada, saida, emissao) values (6, 99.00, 0, '2023-02-15')",
      // Receivables.
      "insert into creceber (codigo, valor, vrecebido, dtvencimento, data_recebimento) "
      "values (1, 100.00, 0, '2024-02-29', null)",
      "insert into creceber (codigo, valor, vrecebido, dtvencimento, data_recebimento) "
      "values (2, 50.00, 45.00, '2024-01-15', '2024-01-20')",
      "insert into creceber (codigo, valor, vrecebido, dtvencimento, data_recebimento) "
      "values (3, 30.00, 30.00, '2024-03-10', '2024-04-02')",
      "insert into creceber (codigo, valor, vrecebido, dtvencimento, data_recebimento) "
      "values (4, 20.00, 0, '2024-02-28', null)",
      "insert into creceber (codigo, valor, vrecebido, dtvencimento, data_recebimento) "
      "values (5, 15.00, 0, '2024-02-10', '2024-02-12')",
      "insert into creceber (codigo, valor, vrecebido, dtvencimento, data_recebimento) "
      "values (6, 40.00, 35.00, '2024-02-05', '2024-02-06')",
      "insert into creceber (codigo, valor, vrecebido, dtvencimento, data_recebimento) "
      "values (7, 60.00, 0, '2024-12-31', null)",
      // Payables.
      "insert into cpagar (codigo, valor, dtvencimento, data_pagamento) "
      "values (1, 80.00, '2024-01-10', '2024-01-09')",
      "insert into cpagar (codigo, valor, dtvencimento, data_pagamento) "
      "values (2, 25.25, '2024-02-28', null)",
      "insert into cpagar (codigo, valor, dtvencimento, data_pagamento) "
      "values (3, 10.00, '2024-02-29', null)",
      "insert into cpagar (codigo, valor, dtvencimento, data_pagamento) "
      "values (4, 12.00, '2024-02-03', '2024-02-03')",
      "insert into cpagar (codigo, valor, dtvencimento, data_pagamento) "
      "values (5, 7.00, '2023-12-20', null)",
  };
}

} // namespace pontelo::test
