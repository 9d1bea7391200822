#include "shop_rows.h"

namespace pontelo::test {

// Sales of April 2025 worked through by hand; today is the 15th.
//   sale  total   status date   payment lines (form, type, status)
//   1     100.00  F      15/04  (1 V F)
//   2      50.00  F      15/04  (1 V F) (2 V F)      two lines: counted twice by the month
//   3      30.00  F      02/04  (2 V F)
//   4      70.00  C      15/04  (1 V C)              cancelled
//   5      20.00  F      31/03  (1 V F)              last month
//   6      40.00  F      15/04  (3 T F)              type T
//   7       0.00  F      15/04  (1 V F)              zero
//   8      25.00  F      15/04  none
//   9      10.00  F      15/04  (4 V F)              form 4 is also "Dinheiro"
//   10      5.00  F      15/04  (99 V F)             form no longer exists
//   11     15.00  F      15/04  (2 V C)              payment line cancelled
const QStringList salesRows{
    "insert into forma_pagamento values (1, 'Dinheiro')",
    "insert into forma_pagamento values (2, 'Cartão')",
    "insert into forma_pagamento values (3, 'Crediário')",
    "insert into forma_pagamento values (4, 'Dinheiro')",
    "insert into vendas_master (codigo, total, situacao, data_emissao) values "
    "(1, 100.00, 'F', '2025-04-15')",
    "insert into vendas_master (codigo, total, situacao, data_emissao) values "
    "(2, 50.00, 'F', '2025-04-15')",
    "insert into vendas_master (codigo, total, situacao, data_emissao) values "
    "(3, 30.00, 'F', '2025-04-02')",
    "insert into vendas_master (codigo, total, situacao, data_emissao) values "
    "(4, 70.00, 'C', '2025-04-15')",
    "insert into vendas_master (codigo, total, situacao, data_emissao) values "
    "(5, 20.00, 'F', '2025-03-31')",
    "insert into vendas_master (codigo, total, situacao, data_emissao) values "
    "(6, 40.00, 'F', '2025-04-15')",
    "insert into vendas_master (codigo, total, situacao, data_emissao) values "
    "(7, 0.00, 'F', '2025-04-15')",
    "insert into vendas_master (codigo, total, situacao, data_emissao) values "
    "(8, 25.00, 'F', '2025-04-15')",
    "insert into vendas_master (codigo, total, situacao, data_emissao) values "
    "(9, 10.00, 'F', '2025-04-15')",
    "insert into vendas_master (codigo, total, situacao, data_emissao) values "
    "(10, 5.00, 'F', '2025-04-15')",
    "insert into vendas_master (codigo, total, situacao, data_emissao) values "
    "(11, 15.00, 'F', '2025-04-15')",
    "insert into vendas_fpg (codigo, vendas_master, id_forma, tipo, situacao) values "
    "(1, 1, 1, 'V', 'F')",
    "insert into vendas_fpg (codigo, vendas_master, id_forma, tipo, situacao) values "
    "(2, 2, 1, 'V', 'F')",
    "insert into vendas_fpg (codigo, vendas_master, id_forma, tipo, situacao) values "
    "(3, 2, 2, 'V', 'F')",
    "insert into vendas_fpg (codigo, vendas_master, id_forma, tipo, situacao) values "
    "(4, 3, 2, 'V', 'F')",
    "insert into vendas_fpg (codigo, vendas_master, id_forma, tipo, situacao) values "
    "(5, 4, 1, 'V', 'C')",
    "insert into vendas_fpg (codigo, vendas_master, id_forma, tipo, situacao) values "
    "(6, 5, 1, 'V', 'F')",
    "insert into vendas_fpg (codigo, vendas_master, id_forma, tipo, situacao) values "
    "(7, 6, 3, 'T', 'F')",
    "insert into vendas_fpg (codigo, vendas_master, id_forma, tipo, situacao) values "
    "(8, 7, 1, 'V', 'F')",
    "insert into vendas_fpg (codigo, vendas_master, id_forma, tipo, situacao) values "
    "(9, 9, 4, 'V', 'F')",
    "insert into vendas_fpg (codigo, vendas_master, id_forma, tipo, situacao) values "
    "(10, 10, 99, 'V', 'F')",
    "insert into vendas_fpg (codigo, vendas_master, id_forma, tipo, situacao) values "
    "(11, 11, 2, 'V', 'C')",
    // Items: sale 1 earns 100 - 30 x 2 = 40, sale 2 earns 50 - 10 x 1 = 40 (counted once per
    // payment line, so 80), sale 3 earns 30 - 12.5 x 2 = 5; sales 6 (type T), 8 (no line) and
    // 5 (March) are left out.
    "insert into vendas_detalhe (codigo, fkvenda, total, pr_custo, qtd) values (1, 1, 100, 30, 2)",
    "insert into vendas_detalhe (codigo, fkvenda, total, pr_custo, qtd) values (2, 2, 50, 10, 1)",
    "insert into vendas_detalhe (codigo, fkvenda, total, pr_custo, qtd) values (3, 3, 30, 12.5, 2)",
    "insert into vendas_detalhe (codigo, fkvenda, total, pr_custo, qtd) values (4, 6, 40, 1, 1)",
    "insert into vendas_detalhe (codigo, fkvenda, total, pr_custo, qtd) values (5, 8, 25, 1, 1)",
    "insert into vendas_detalhe (codigo, fkvenda, total, pr_custo, qtd) values (6, 5, 20, 1, 1)",
    // Fiscal notes: today's of status T make 80.00 + 20.50.
    "insert into nfce_master values (1, 80.00, 'T', '2025-04-15')",
    "insert into nfce_master values (2, 20.50, 'T', '2025-04-15')",
    "insert into nfce_master values (3, 99.00, 'C', '2025-04-15')",
    "insert into nfce_master values (4, 11.00, 'T', '2025-04-14')",
};

// Today is 15 April 2025: the accounts window runs from 1 April to 30 May.
const QStringList peopleRows{
    "insert into pessoa (codigo, razao) values (1, 'Imobiliária Sol')",
    "insert into pessoa (codigo, razao) values (2, 'Companhia de Luz')",
    "insert into vendedores (codigo, nome) values (1, 'Ana')",
};

const QStringList payableRows{
    "insert into cpagar (codigo, fkfornece, historico, valor, dtvencimento, situacao) values "
    "(12, 1, 'ALUGUEL', 1500.00, '2025-04-10', 'A')",
    "insert into cpagar (codigo, fkfornece, historico, valor, dtvencimento, situacao) values "
    "(11, 2, 'Manutenção elétrica', 350.25, '2025-04-01', 'P')",
    // No description, no supplier, the last day of the window.
    "insert into cpagar (codigo, fkfornece, historico, valor, dtvencimento, situacao) values "
    "(13, null, null, 99.90, '2025-05-30', 'A')",
    // Outside: a day after the window, the day before it, settled, codes 0 and below, no status.
    "insert into cpagar (codigo, fkfornece, historico, valor, dtvencimento, situacao) values "
    "(14, 2, 'LUZ', 200.00, '2025-05-31', 'A')",
    "insert into cpagar (codigo, fkfornece, historico, valor, dtvencimento, situacao) values "
    "(15, 2, 'AGUA', 80.00, '2025-03-31', 'A')",
    "insert into cpagar (codigo, fkfornece, historico, valor, dtvencimento, situacao) values "
    "(16, 2, 'PAGO', 10.00, '2025-04-20', 'T')",
    "insert into cpagar (codigo, fkfornece, historico, valor, dtvencimento, situacao) values "
    "(0, 2, 'ZERO', 5.00, '2025-04-20', 'A')",
    "insert into cpagar (codigo, fkfornece, historico, valor, dtvencimento, situacao) values "
    "(-3, 2, 'NEGATIVO', 5.00, '2025-04-20', 'A')",
    "insert into cpagar (codigo, fkfornece, historico, valor, dtvencimento, situacao) values "
    "(17, 2, 'SEM SITUACAO', 5.00, '2025-04-20', null)",
};

const QStringList receivableRows{
    "insert into creceber (codigo, fkcliente, id_vendedor, historico, valor, dtvencimento, "
    "situacao) values (22, 1, null, 'PARCELA 2/3', 100.00, '2025-05-15', 'A')",
    "insert into creceber (codigo, fkcliente, id_vendedor, historico, valor, dtvencimento, "
    "situacao) values (21, 1, 1, 'PARCELA 1/3', 100.00, '2025-04-15', 'A')",
    "insert into creceber (codigo, fkcliente, id_vendedor, historico, valor, dtvencimento, "
    "situacao) values (23, 2, 1, 'RECEBIDA', 30.00, '2025-04-15', 'T')",
    "insert into creceber (codigo, fkcliente, id_vendedor, historico, valor, dtvencimento, "
    "situacao) values (24, 2, 1, 'JUNHO', 30.00, '2025-06-01', 'A')",
};

const QStringList ledgerRows{
    "insert into pessoa_conta (codigo, fkpessoa, fkvenda, historico, saida, data_vencimento) "
    "values (1, 1, 345, 'PARCELA 1', 120.00, '2025-04-05')",
    "insert into pessoa_conta (codigo, fkpessoa, fkvenda, historico, saida, data_vencimento) "
    "values (2, 1, 346, 'PARCELA 1', 50.00, '2025-04-10')",
    // Same sale: its row ends with the values of this entry, processed after the one above.
    "insert into pessoa_conta (codigo, fkpessoa, fkvenda, historico, saida, data_vencimento) "
    "values (3, 2, 346, 'PARCELA 2', 60.00, '2025-04-20')",
    // No sale: both share the row of fkvenda 0.
    "insert into pessoa_conta (codigo, fkpessoa, fkvenda, historico, saida, data_vencimento) "
    "values (4, 2, null, 'AVULSO', 10.00, '2025-04-15')",
    "insert into pessoa_conta (codigo, fkpessoa, fkvenda, historico, saida, data_vencimento) "
    "values (5, 3, null, null, 7.50, '2025-04-30')",
    // Outside the month, or without a due date.
    "insert into pessoa_conta (codigo, fkpessoa, fkvenda, historico, saida, data_vencimento) "
    "values (6, 1, 347, 'MAIO', 30.00, '2025-05-01')",
    "insert into pessoa_conta (codigo, fkpessoa, fkvenda, historico, saida, data_vencimento) "
    "values (7, 1, 348, 'MARCO', 30.00, '2025-03-31')",
    "insert into pessoa_conta (codigo, fkpessoa, fkvenda, historico, saida, data_vencimento) "
    "values (8, 1, 349, 'SEM DATA', 30.00, null)",
};

} // namespace pontelo::test
