/*
 * Checks how LeDados turns the stored config row into the parameters of the app connection. Each
 * case inserts a row built from plain and enciphered values, opens the parameter query on it, lets
 * LeDados read it, and compares the connection and the log with what the case expects. Other tests
 * hand over a query that was never opened, and run a real job through a connection that LeDados
 * has filled. The same key enciphers the stored values and is passed to LeDados, so the two sides
 * must keep sharing it.
 */
#include "mirror/crypt.h"
#include "mirror/le_dados.h"
#include "mirror_run.h"
#include "settings/defaults.h"
#include "support/sql_text.h"

#include <gtest/gtest.h>

namespace pontelo::test {
namespace {

// Loaded on the first call and kept for the whole run, so the stored values and LeDados work with
// one and the same key.
const QString &key() {
  static const QString k = Defaults::load(QStringLiteral(PONTELO_SOURCE_DIR)).cipherKey;
  return k;
}

QString enciphered(const QString &plain) {
  return Crypt(CryptMode::Cifrar, plain, key());
}

// A config value as a Firebird literal; null for a null.
QString literal(const std::optional<QString> &value) {
  // A null becomes the bare word null, while an empty text is still quoted and stored as a value;
  // the cases rely on that difference.
  return value ? test::sqlQuoted(*value) : QStringLiteral("null");
}

// One config row and the connection it must lead to.
struct ConfigCase {
  const char *name;
  std::optional<QString> servidor, database, usuario, senha; // as stored; no row when all absent
  // Not optional: a missing or blank server is expected as an empty text, whereas the three fields
  // below tell unset from set.
  QString server;
  std::optional<QString> expectedDatabase, expectedUser, expectedPassword;
  // True when one of the enciphered values can't be read; the parameters set before that value are
  // still expected.
  bool logsError;
};

// GoogleTest finds this by argument-dependent lookup, so a failure shows the case name instead of
// the raw bytes of the struct.
void PrintTo(const ConfigCase &c, std::ostream *os) {
  *os << c.name;
}

class LeDadosConfig : public testing::TestWithParam<ConfigCase> {};

TEST_P(LeDadosConfig, SetsTheParametersOfTheAppConnection) {
  const ConfigCase &c = GetParam();
  LocalDb local;
  // With all four values absent the table stays empty, so LeDados meets an open query without a
  // record. A single present value, even a blank one, is enough for a row.
  if (c.servidor || c.database || c.usuario || c.senha)
    local.exec(
        QStringLiteral("insert into config (codigo, servidor_app, database_app, "
                       "usuario_app, senha_app) values (1, %1, %2, %3, %4)")
            .arg(literal(c.servidor), literal(c.database), literal(c.usuario), literal(c.senha)));
  Query qryParametro(local.db());
  qryParametro.setSql(qryParametroSql);
  qryParametro.open();
  AppConnection conexaoApp(QStringLiteral("le-dados"));
  MemoryLog log;
  const FixedClock clock(testNow());

  LeDados(qryParametro, conexaoApp, key(), log, clock);

  EXPECT_EQ(conexaoApp.server(), c.server);
  EXPECT_EQ(conexaoApp.database(), c.expectedDatabase);
  EXPECT_EQ(conexaoApp.userName(), c.expectedUser);
  EXPECT_EQ(conexaoApp.password(), c.expectedPassword);
  // LeDados sets parameters only: the port keeps its zero and no connection is opened.
  EXPECT_EQ(conexaoApp.port(), 0);
  EXPECT_FALSE(conexaoApp.connected());
  EXPECT_EQ(log.lines(), c.logsError ? entry("Erro na sicronização de Vendas.") : QStringList());
}

// A tab between blanks: as a stored user it must count as blank, not as unreadable cipher text.
const QString tab = QStringLiteral(" \t ");

// The server is stored as plain text, the other three enciphered. Database, user and password are
// read in that order and the first unreadable one ends the reading: with the user "XYZ123" the
// database "loja_app" stays set, but the valid password after it is not. Wholly blank values are
// left unset without an error, yet a single blank before good cipher text is one.
INSTANTIATE_TEST_SUITE_P(
    Rows, LeDadosConfig,
    testing::Values(ConfigCase{"all_set", "db.loja.example", enciphered("loja_app"),
                               enciphered("vendedor"), enciphered("sénha çÁ"), "db.loja.example",
                               "loja_app", "vendedor", "sénha çÁ", false},
                    ConfigCase{"no_row", {}, {}, {}, {}, "", {}, {}, {}, false},
                    ConfigCase{"blank_server_and_nulls", "   ", {}, {}, {}, "", {}, {}, {}, false},
                    ConfigCase{
                        "blank_and_control_characters", "", "", tab, "  ", "", {}, {}, {}, false},
                    ConfigCase{"server_kept_with_its_blanks",
                               " 127.0.0.1 ",
                               {},
                               {},
                               {},
                               " 127.0.0.1 ",
                               {},
                               {},
                               {},
                               false},
                    // The offset pair alone: the server stays set, nothing after it is.
                    ConfigCase{"database_offset_only",
                               "db.loja.example",
                               "80",
                               enciphered("vendedor"),
                               enciphered("senha"),
                               "db.loja.example",
                               {},
                               {},
                               {},
                               true},
                    ConfigCase{"user_not_hexadecimal",
                               "db.loja.example",
                               enciphered("loja_app"),
                               "XYZ123",
                               enciphered("senha"),
                               "db.loja.example",
                               "loja_app",
                               {},
                               {},
                               true},
                    ConfigCase{"password_with_blanks_around",
                               "db.loja.example",
                               {},
                               {},
                               " " + enciphered("senha"),
                               "db.loja.example",
                               {},
                               {},
                               {},
                               true}),
    [](const auto &info) { return std::string(info.param.name); });

// The query has neither a statement nor an open result. The failure must end up in the log rather
// than leave LeDados as an exception.
TEST(LeDados, AClosedParameterQueryIsLoggedAndSetsNothing) {
  LocalDb local;
  Query qryParametro(local.db());
  AppConnection conexaoApp(QStringLiteral("le-dados"));
  MemoryLog log;
  const FixedClock clock(testNow());

  LeDados(qryParametro, conexaoApp, key(), log, clock);

  EXPECT_EQ(conexaoApp.server(), QString());
  EXPECT_EQ(conexaoApp.database(), std::nullopt);
  EXPECT_EQ(log.lines(), entry("Erro na sicronização de Vendas."));
}

// The stored credentials, deciphered (the password holds letters beyond ASCII), reach the server.
TEST(LeDados, TheStoredCredentialsOpenTheAppDatabase) {
  PONTELO_REQUIRE_APP_SERVER(server);
  MirrorRun run;
  AppDb app(server);
  run.local.exec(QStringLiteral("insert into config (codigo, servidor_app, database_app, "
                                "usuario_app, senha_app) values (1, %1, %2, %3, %4)")
                     .arg(literal(server.host), literal(enciphered(app.name())),
                          literal(enciphered(server.user)), literal(enciphered(server.password))));
  Query qryParametro(run.local.db());
  qryParametro.setSql(qryParametroSql);
  qryParametro.open();
  LeDados(qryParametro, run.conexaoApp, key(), run.log, run.clock);
  // The program sets no port; the test server listens on its own.
  run.conexaoApp.setPort(server.port);

  // The job uses the connection LeDados has just filled, so its success shows that the deciphered
  // values are accepted by the server. The local database holds no sales, hence the total of 0 in
  // row 1.
  run.jobs.TotalVendas();

  EXPECT_EQ(run.log.lines(), entry("sicronização de Vendas foi feita com sucesso."));
  EXPECT_EQ(app.rows("SELECT codigo, total, data, fiscal FROM vendas"),
            QStringList({"1|0|2025-04-15|N"}));
}

} // namespace
} // namespace pontelo::test
