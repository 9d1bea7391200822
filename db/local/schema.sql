/* Point-of-sale database: the tables and columns the synchroniser reads (and the sales it cleans
   up). Run by isql-fb after CREATE DATABASE ... DEFAULT CHARACTER SET WIN1252. */

/* One transaction for the whole schema: a commit after each statement costs a disk flush each. */
SET AUTODDL OFF;

CREATE DOMAIN D_FLAG AS CHAR(1);
CREATE DOMAIN D_MONEY AS NUMERIC(15, 2) DEFAULT 0;
CREATE DOMAIN D_QTY AS NUMERIC(15, 3) DEFAULT 0;
CREATE DOMAIN D_PRICE AS NUMERIC(15, 4) DEFAULT 0;

CREATE TABLE usuarios (
  codigo INTEGER NOT NULL PRIMARY KEY,
  login VARCHAR(30) NOT NULL,
  ativo D_FLAG DEFAULT 'S'
);

CREATE TABLE pessoa (
  codigo INTEGER NOT NULL PRIMARY KEY,
  razao VARCHAR(100),
  ativo D_FLAG DEFAULT 'S',
  cli D_FLAG DEFAULT 'N',
  forn D_FLAG DEFAULT 'N'
);

CREATE TABLE vendedores (
  codigo INTEGER NOT NULL PRIMARY KEY,
  nome VARCHAR(60)
);

CREATE TABLE produto (
  codigo INTEGER NOT NULL PRIMARY KEY,
  descricao VARCHAR(100),
  pr_custo2 D_PRICE,
  qtd_atual D_QTY,
  qtd_min D_QTY,
  ativo D_FLAG DEFAULT 'S',
  restautante D_FLAG DEFAULT 'N'
);

CREATE TABLE forma_pagamento (
  codigo INTEGER NOT NULL PRIMARY KEY,
  descricao VARCHAR(50)
);

CREATE TABLE vendas_master (
  codigo INTEGER NOT NULL PRIMARY KEY,
  total D_MONEY,
  situacao D_FLAG,
  data_emissao DATE,
  lote INTEGER,
  fk_caixa INTEGER,
  fk_usuario INTEGER
);
CREATE INDEX ix_vendas_master_emissao ON vendas_master (data_emissao);
CREATE INDEX ix_vendas_master_lote ON vendas_master (lote);
CREATE INDEX ix_vendas_master_usuario ON vendas_master (fk_usuario);
CREATE INDEX ix_vendas_master_caixa ON vendas_master (fk_caixa);

/* Lines and payments belong to their sale and go with it. */
CREATE TABLE vendas_detalhe (
  codigo INTEGER NOT NULL PRIMARY KEY,
  fkvenda INTEGER NOT NULL REFERENCES vendas_master (codigo) ON DELETE CASCADE,
  id_produto INTEGER,
  qtd D_QTY,
  preco D_PRICE,
  vdesconto D_MONEY,
  total D_MONEY,
  pr_custo D_PRICE,
  situacao D_FLAG
);
CREATE INDEX ix_vendas_detalhe_produto ON vendas_detalhe (id_produto);

CREATE TABLE vendas_fpg (
  codigo INTEGER NOT NULL PRIMARY KEY,
  vendas_master INTEGER NOT NULL REFERENCES vendas_master (codigo) ON DELETE CASCADE,
  id_forma INTEGER,
  total D_MONEY,
  valor D_MONEY,
  tipo D_FLAG,
  situacao D_FLAG
);
CREATE INDEX ix_vendas_fpg_forma ON vendas_fpg (id_forma);

CREATE TABLE nfce_master (
  codigo INTEGER NOT NULL PRIMARY KEY,
  total D_MONEY,
  situacao D_FLAG,
  data_emissao DATE
);
CREATE INDEX ix_nfce_master_emissao ON nfce_master (data_emissao);

CREATE TABLE nfe_master (
  codigo INTEGER NOT NULL PRIMARY KEY,
  total D_MONEY,
  situacao D_FLAG,
  data_emissao DATE,
  fk_usuario INTEGER
);
CREATE INDEX ix_nfe_master_emissao ON nfe_master (data_emissao);
CREATE INDEX ix_nfe_master_usuario ON nfe_master (fk_usuario);

CREATE TABLE nfe_detalhe (
  codigo INTEGER NOT NULL PRIMARY KEY,
  fknfe INTEGER NOT NULL REFERENCES nfe_master (codigo) ON DELETE CASCADE,
  id_produto INTEGER,
  qtd D_QTY,
  preco D_PRICE,
  desconto D_MONEY,
  total D_MONEY
);
CREATE INDEX ix_nfe_detalhe_produto ON nfe_detalhe (id_produto);

CREATE TABLE caixa (
  codigo INTEGER NOT NULL PRIMARY KEY,
  historico VARCHAR(100),
  entrada D_MONEY,
  saida D_MONEY,
  emissao DATE
);
CREATE INDEX ix_caixa_emissao ON caixa (emissao);

CREATE TABLE contas (
  codigo INTEGER NOT NULL PRIMARY KEY,
  descricao VARCHAR(60),
  data_abertura DATE,
  id_usuario INTEGER,
  lote INTEGER,
  tipo D_FLAG,
  situacao D_FLAG
);
CREATE INDEX ix_contas_usuario ON contas (id_usuario);
CREATE INDEX ix_contas_lote ON contas (lote);

CREATE TABLE contas_movimento (
  codigo INTEGER NOT NULL PRIMARY KEY,
  id_conta INTEGER,
  entrada D_MONEY,
  saida D_MONEY,
  hora TIME,
  lote INTEGER,
  historico VARCHAR(100),
  id_usuario INTEGER
);
CREATE INDEX ix_contas_movimento_lote ON contas_movimento (lote);
CREATE INDEX ix_contas_movimento_conta ON contas_movimento (id_conta);
CREATE INDEX ix_contas_movimento_usuario ON contas_movimento (id_usuario);

CREATE TABLE creceber (
  codigo INTEGER NOT NULL PRIMARY KEY,
  fkcliente INTEGER,
  id_vendedor INTEGER,
  historico VARCHAR(100),
  valor D_MONEY,
  vrecebido D_MONEY,
  dtvencimento DATE,
  data_recebimento DATE,
  situacao D_FLAG
);
CREATE INDEX ix_creceber_vencimento ON creceber (dtvencimento);
CREATE INDEX ix_creceber_cliente ON creceber (fkcliente);
CREATE INDEX ix_creceber_vendedor ON creceber (id_vendedor);

CREATE TABLE cpagar (
  codigo INTEGER NOT NULL PRIMARY KEY,
  fkfornece INTEGER,
  historico VARCHAR(100),
  valor D_MONEY,
  dtvencimento DATE,
  data_pagamento DATE,
  situacao D_FLAG
);
CREATE INDEX ix_cpagar_vencimento ON cpagar (dtvencimento);
CREATE INDEX ix_cpagar_fornecedor ON cpagar (fkfornece);

CREATE TABLE pessoa_conta (
  codigo INTEGER NOT NULL PRIMARY KEY,
  fkpessoa INTEGER,
  fkvenda INTEGER,
  historico VARCHAR(100),
  saida D_MONEY,
  entrada D_MONEY,
  data_vencimento DATE
);
CREATE INDEX ix_pessoa_conta_vencimento ON pessoa_conta (data_vencimento);
CREATE INDEX ix_pessoa_conta_pessoa ON pessoa_conta (fkpessoa);
CREATE INDEX ix_pessoa_conta_venda ON pessoa_conta (fkvenda);

CREATE TABLE cidade (
  codigo INTEGER NOT NULL PRIMARY KEY,
  nome VARCHAR(60),
  coduf INTEGER,
  uf CHAR(2)
);

CREATE TABLE empresa (
  codigo INTEGER NOT NULL PRIMARY KEY,
  fantasia VARCHAR(50) NOT NULL,
  razao VARCHAR(50) NOT NULL,
  cnpj VARCHAR(18) NOT NULL,
  responsavel_empresa VARCHAR(50),
  email VARCHAR(100),
  id_cidade INTEGER
);
CREATE INDEX ix_empresa_cidade ON empresa (id_cidade);

CREATE TABLE config (
  codigo INTEGER NOT NULL PRIMARY KEY,
  servidor_app VARCHAR(100),
  usuario_app VARCHAR(100),
  senha_app VARCHAR(100),
  database_app VARCHAR(100)
);

COMMIT;
