#include "mariadb_schema_steps.h"

#include "document_procedure.h"

namespace pontelo::service {

// MariaDB: each statement may run again after a step cut short, since its DDL commits at once.
// Binary collation: text compares as SQLite compares it.
#define PONTELO_TABLE_OPTIONS " ENGINE=InnoDB CHARACTER SET utf8mb4 COLLATE utf8mb4_bin"
const std::vector<SchemaStep> &mariadbSchemaSteps() {
  static const std::vector<SchemaStep> steps = {
      {1,
       {
           "CREATE TABLE IF NOT EXISTS empresas (email VARCHAR(254) PRIMARY KEY, cnpj TEXT,"
           " razao_social TEXT, fantasia TEXT, proprietario TEXT, senha TEXT NOT NULL,"
           " senha_inicial INTEGER NOT NULL, recebido VARCHAR(32) NOT NULL, chave VARCHAR(64),"
           " nova_instalacao_ate VARCHAR(32), cadastrada INTEGER NOT NULL DEFAULT 1)" //
           PONTELO_TABLE_OPTIONS,
           "CREATE TABLE IF NOT EXISTS documentos (id BIGINT AUTO_INCREMENT PRIMARY KEY,"
           " email VARCHAR(254) NOT NULL, recebido VARCHAR(32) NOT NULL, dia CHAR(10) NOT NULL,"
           " vendas_dia DOUBLE, corpo LONGBLOB NOT NULL, INDEX documentos_email (email, id),"
           " INDEX documentos_dia (email, dia, id))" PONTELO_TABLE_OPTIONS,
           "CREATE TABLE IF NOT EXISTS chegadas (id BIGINT AUTO_INCREMENT PRIMARY KEY,"
           " email VARCHAR(254) NOT NULL, recebido VARCHAR(32) NOT NULL, dia CHAR(10) NOT NULL,"
           " vendas_dia DOUBLE, lucro_dia DOUBLE, INDEX chegadas_email (email, id),"
           " INDEX chegadas_dia (email, dia, id))" PONTELO_TABLE_OPTIONS,
       }},
      {2,
       {
           "CREATE TABLE IF NOT EXISTS sessoes (token CHAR(64) PRIMARY KEY,"
           " email VARCHAR(254) NOT NULL, trocar_senha INTEGER NOT NULL, expira BIGINT NOT NULL,"
           " INDEX sessoes_email (email), INDEX sessoes_expira (expira))" PONTELO_TABLE_OPTIONS,
           "CREATE TABLE IF NOT EXISTS esperas_endereco (endereco VARCHAR(64) PRIMARY KEY,"
           " falhas INTEGER NOT NULL, proxima BIGINT NOT NULL,"
           " INDEX esperas_endereco_proxima (proxima))" PONTELO_TABLE_OPTIONS,
           "CREATE TABLE IF NOT EXISTS esperas_email (email CHAR(64) PRIMARY KEY,"
           " falhas INTEGER NOT NULL, proxima BIGINT NOT NULL, verificando_ate BIGINT NOT NULL,"
           " INDEX esperas_email_proxima (proxima))" PONTELO_TABLE_OPTIONS,
           "CREATE TABLE IF NOT EXISTS palpites (email CHAR(64) NOT NULL,"
           " endereco VARCHAR(64) NOT NULL, ultimo BIGINT NOT NULL, PRIMARY KEY (email, endereco),"
           " INDEX palpites_ultimo (ultimo))" PONTELO_TABLE_OPTIONS,
       }},
      {3,
       {
           "ALTER TABLE empresas ADD COLUMN IF NOT EXISTS rotulo CHAR(16)",
           "UPDATE empresas SET rotulo = left(sha2(concat(uuid(), email), 256), 16)"
           " WHERE rotulo IS NULL",
       }},
      // A post in one round trip to the server instead of one per statement.
      {4, {kSaveDocumentProcedure}},
      // As SQLite's step 4; the procedure is made again for what it now reads.
      {5,
       {
           "ALTER TABLE empresas ADD COLUMN IF NOT EXISTS chegadas_dia CHAR(10),"
           " ADD COLUMN IF NOT EXISTS chegadas_no_dia INTEGER",
           "ALTER TABLE documentos ADD COLUMN IF NOT EXISTS versao BIGINT NOT NULL DEFAULT 0",
           kSaveDocumentProcedure,
       }},
      // The procedure finds the day's document by its index alone, with no sort to plan.
      {6, {kSaveDocumentProcedure}},
      // As SQLite's step 5.
      {7,
       {
           "CREATE TABLE IF NOT EXISTS chaves_servico (nome VARCHAR(32) PRIMARY KEY,"
           " valor CHAR(64) NOT NULL)" PONTELO_TABLE_OPTIONS,
           "CREATE TABLE IF NOT EXISTS cadastros_novos (id BIGINT AUTO_INCREMENT PRIMARY KEY,"
           " endereco VARCHAR(64) NOT NULL, momento BIGINT NOT NULL,"
           " INDEX cadastros_novos_momento (momento),"
           " INDEX cadastros_novos_endereco (endereco, momento))" PONTELO_TABLE_OPTIONS,
           "DROP TABLE IF EXISTS palpites",
       }},
      // A cluster's nodes refuse a table without a primary key, which they could not replicate
      // row by row; a store made since has it from the start.
      {8, {"ALTER TABLE versao_esquema ADD PRIMARY KEY IF NOT EXISTS (versao)"}},
      // As SQLite's step 6.
      {9, {"ALTER TABLE empresas ADD COLUMN IF NOT EXISTS fuso VARCHAR(64)"}},
      // As SQLite's step 7.
      {10,
       {
           "CREATE TABLE IF NOT EXISTS avisos (email VARCHAR(254) PRIMARY KEY,"
           " alerta INTEGER NOT NULL DEFAULT 0, resumo INTEGER NOT NULL DEFAULT 0,"
           " hora_resumo INTEGER, endereco VARCHAR(254), endereco_pendente VARCHAR(254),"
           " pendente_ate VARCHAR(32), silencio_desde VARCHAR(32), resumo_dia CHAR(10))" //
           PONTELO_TABLE_OPTIONS,
           "CREATE TABLE IF NOT EXISTS mensagens (id BIGINT AUTO_INCREMENT PRIMARY KEY,"
           " email VARCHAR(254) NOT NULL, destino VARCHAR(254) NOT NULL, corpo LONGBLOB NOT NULL,"
           " criada BIGINT NOT NULL, proxima BIGINT NOT NULL, tentativas INTEGER NOT NULL"
           " DEFAULT 0, reivindicada BIGINT, enviada BIGINT,"
           " INDEX mensagens_proxima (enviada, proxima))" PONTELO_TABLE_OPTIONS,
       }},
      // A post sent again is kept once.
      {11, {kSaveDocumentProcedure}},
      // The company's row names the day's document and last headline, for the procedure's post.
      {12,
       {
           "ALTER TABLE empresas ADD COLUMN IF NOT EXISTS documento_do_dia BIGINT,"
           " ADD COLUMN IF NOT EXISTS ultima_chegada BIGINT",
           "UPDATE empresas e SET documento_do_dia = (SELECT max(id) FROM documentos d"
           " WHERE d.email = e.email AND d.dia = e.chegadas_dia), ultima_chegada ="
           " (SELECT max(id) FROM chegadas c WHERE c.email = e.email AND c.dia = e.chegadas_dia)",
           kSaveDocumentProcedure,
       }},
  };
  return steps;
}
#undef PONTELO_TABLE_OPTIONS

} // namespace pontelo::service
