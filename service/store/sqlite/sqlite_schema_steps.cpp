#include "sqlite_schema_steps.h"

namespace pontelo::service {

// SQLite: version 1 is the layout the files of earlier releases have; those files kept their
// version in PRAGMA user_version, which is read when the version table is new.
const std::vector<SchemaStep> &sqliteSchemaSteps() {
  static const std::vector<SchemaStep> steps = {
      {1,
       {
           "CREATE TABLE IF NOT EXISTS empresas (email TEXT PRIMARY KEY, cnpj TEXT,"
           " razao_social TEXT, fantasia TEXT, proprietario TEXT, senha TEXT NOT NULL,"
           " senha_inicial INTEGER NOT NULL, recebido TEXT NOT NULL)",
           "CREATE TABLE IF NOT EXISTS documentos (id INTEGER PRIMARY KEY, email TEXT NOT NULL,"
           " recebido TEXT NOT NULL, dia TEXT NOT NULL, vendas_dia REAL, corpo BLOB NOT NULL)",
           "CREATE INDEX IF NOT EXISTS documentos_email ON documentos (email, id)",
           "ALTER TABLE empresas ADD COLUMN chave TEXT",
           "ALTER TABLE empresas ADD COLUMN nova_instalacao_ate TEXT",
           "ALTER TABLE empresas ADD COLUMN cadastrada INTEGER NOT NULL DEFAULT 1",
           "CREATE INDEX documentos_dia ON documentos (email, dia, id)",
           "CREATE TABLE chegadas (id INTEGER PRIMARY KEY, email TEXT NOT NULL, recebido TEXT NOT"
           " NULL, dia TEXT NOT NULL, vendas_dia REAL, lucro_dia REAL)",
           "INSERT INTO chegadas (email, recebido, dia, vendas_dia) SELECT email, recebido, dia,"
           " vendas_dia FROM documentos ORDER BY id",
           "CREATE INDEX chegadas_email ON chegadas (email, id)",
           "CREATE INDEX chegadas_dia ON chegadas (email, dia, id)",
       }},
      // Sessions and login waits move out of the process, so that any process serves any request.
      {2,
       {
           "CREATE TABLE sessoes (token TEXT PRIMARY KEY, email TEXT NOT NULL,"
           " trocar_senha INTEGER NOT NULL, expira INTEGER NOT NULL)",
           "CREATE INDEX sessoes_email ON sessoes (email)",
           "CREATE INDEX sessoes_expira ON sessoes (expira)",
           "CREATE TABLE esperas_endereco (endereco TEXT PRIMARY KEY, falhas INTEGER NOT NULL,"
           " proxima INTEGER NOT NULL)",
           "CREATE INDEX esperas_endereco_proxima ON esperas_endereco (proxima)",
           "CREATE TABLE esperas_email (email TEXT PRIMARY KEY, falhas INTEGER NOT NULL,"
           " proxima INTEGER NOT NULL, verificando_ate INTEGER NOT NULL)",
           "CREATE INDEX esperas_email_proxima ON esperas_email (proxima)",
           "CREATE TABLE palpites (email TEXT NOT NULL, endereco TEXT NOT NULL,"
           " ultimo INTEGER NOT NULL, PRIMARY KEY (email, endereco))",
           "CREATE INDEX palpites_ultimo ON palpites (ultimo)",
       }},
      // A label per company for the metrics, which never show the e-mail.
      {3,
       {
           "ALTER TABLE empresas ADD COLUMN rotulo TEXT",
           "UPDATE empresas SET rotulo = lower(hex(randomblob(8)))",
       }},
      // A post's cost no longer grows with the day's posts: the company's row counts the day's
      // headlines, and a day's document is rewritten in place under a new version.
      {4,
       {
           "ALTER TABLE empresas ADD COLUMN chegadas_dia TEXT",
           "ALTER TABLE empresas ADD COLUMN chegadas_no_dia INTEGER",
           "ALTER TABLE documentos ADD COLUMN versao INTEGER NOT NULL DEFAULT 0",
       }},
      // Pairing by proof: a signing key every process shares, a count of the companies open
      // registration created in the last hour, and an e-mail's wait that holds every address.
      {5,
       {
           "CREATE TABLE IF NOT EXISTS chaves_servico (nome TEXT PRIMARY KEY, valor TEXT NOT NULL)",
           "CREATE TABLE IF NOT EXISTS cadastros_novos (id INTEGER PRIMARY KEY,"
           " endereco TEXT NOT NULL, momento INTEGER NOT NULL)",
           "CREATE INDEX IF NOT EXISTS cadastros_novos_momento ON cadastros_novos (momento)",
           "CREATE INDEX IF NOT EXISTS cadastros_novos_endereco ON cadastros_novos"
           " (endereco, momento)",
           "DROP TABLE IF EXISTS palpites",
       }},
      // Each shop's own zone, chosen by its owner; none: the service's.
      {6, {"ALTER TABLE empresas ADD COLUMN fuso TEXT"}},
      // The owner's e-mails: the choices and where they stand, and the messages waiting to go,
      // each claimed by one process before it is sent.
      {7,
       {
           "CREATE TABLE IF NOT EXISTS avisos (email TEXT PRIMARY KEY, alerta INTEGER NOT NULL "
           "DEFAULT 0,"
           " resumo INTEGER NOT NULL DEFAULT 0, hora_resumo INTEGER, endereco TEXT,"
           " endereco_pendente TEXT, pendente_ate TEXT, silencio_desde TEXT, resumo_dia TEXT)",
           "CREATE TABLE IF NOT EXISTS mensagens (id INTEGER PRIMARY KEY, email TEXT NOT NULL,"
           " destino TEXT NOT NULL, corpo BLOB NOT NULL, criada INTEGER NOT NULL,"
           " proxima INTEGER NOT NULL, tentativas INTEGER NOT NULL DEFAULT 0,"
           " reivindicada INTEGER, enviada INTEGER)",
           "CREATE INDEX IF NOT EXISTS mensagens_proxima ON mensagens (enviada, proxima)",
       }},
  };
  return steps;
}

} // namespace pontelo::service
