/*
 * Checks the sample data by running the real script and generator as child processes on database
 * files in temporary folders, then querying the results through a direct connection. Most of the
 * tests go the same way: create a file, fill it for a fixed day, open it, and compare either
 * single query results or one digest per table. Creating must come before filling, and a file that
 * already holds data is refused. One test concerns only the faked clock that another test relies
 * on to move the generator's today.
 */
#include "common/local_database.h"
#include "common/query.h"
#include "support/missing_service.h"
#include "support/preloaded_clock.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>
#include <optional>

namespace pontelo {
namespace {

// The day passed to the fills. The SQL and the expected values below spell out dates that follow
// from it, such as 2025-01-01 and 2025-06-30, so a change here must be made there too.
const QString kToday = QStringLiteral("2025-06-15");

// The output holds standard output and standard error together; the exit code is -1 when the
// process crashed or was killed.
struct ScriptRun {
  int exitCode;
  QString output;
};

// scripts/local-db.sh with the arguments, using the generator of this build.
ScriptRun localDb(const QStringList &arguments) {
  QProcess script;
  // The child gets a copy of this process's environment with one variable added, so the test's own
  // environment stays as it was.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PONTELO_BUILD_DIR"), QStringLiteral(PONTELO_BUILD_DIR));
  script.setProcessEnvironment(environment);
  // Merging the channels lets the tests look for a message without knowing which channel carried
  // it, and shows the whole output when a check fails.
  script.setProcessChannelMode(QProcess::MergedChannels);
  script.start(QStringLiteral("bash"),
               QStringList{QStringLiteral(PONTELO_SOURCE_DIR "/scripts/local-db.sh")} + arguments);
  // A wait of -1 has no time limit: a fill may take as long as it needs, where the default would
  // give up after 30 seconds.
  script.waitForFinished(-1);
  // The exit code means something only after a normal exit. The -1 keeps a crash from passing for
  // success, though it does satisfy a check that merely wants a code other than 0.
  return ScriptRun{script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1,
                   QString::fromUtf8(script.readAll())};
}

// An empty `today` leaves the day to the generator's clock, which `clock` moves when given.
QString createAndFill(const QTemporaryDir &folder, const QString &name, const QString &today,
                      const std::optional<test::StartingAt> &clock = std::nullopt) {
  const QString path = folder.filePath(name);
  const ScriptRun created = localDb({QStringLiteral("create"), path});
  // EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
  // returns one. After a failure the path is still returned, and the caller's own checks go on.
  EXPECT_EQ(created.exitCode, 0) << created.output.toStdString();
  // Declared outside the condition so that it lives until the function returns. It is built after
  // the create step, so just the fill starts while the clock is moved.
  std::optional<test::PreloadedClock> moved;
  if (clock)
    moved.emplace(*clock);
  // An empty day is still passed, as an empty last argument, rather than left out.
  const ScriptRun filled = localDb({QStringLiteral("fill"), path, QStringLiteral("small"), today});
  EXPECT_EQ(filled.exitCode, 0) << filled.output.toStdString();
  return path;
}

// Holds one open connection for its lifetime. The random name lets two of them be open at once, as
// the comparing tests need, because Qt would replace a connection added under a name already in
// use.
class Opened {
public:
  explicit Opened(const QString &path) : name_(QUuid::createUuid().toString()) {
    // The file is named by its path alone, with server, port and password left empty.
    db_ = connectLocalDatabase(LocalDatabaseParams{.userName = QStringLiteral("SYSDBA"),
                                                   .password = QString(),
                                                   .port = QString(),
                                                   .server = QString(),
                                                   .database = path},
                               name_);
  }
  ~Opened() {
    // The order matters: Qt wants no handle left on a connection when it is removed, so the member
    // is closed and then replaced by an empty one before the name is given up.
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
  }
  QSqlDatabase &db() { return db_; }

  // Gives the first column of the first row, trimmed because fixed-width CHAR columns come back
  // padded with spaces. Meant for queries that yield a single value.
  QString text(const QString &sql) {
    Query q(db_);
    q.setSql(sql);
    q.open();
    return q.asText(0).trimmed();
  }

  // Every row of every table, in key order, boiled down to one digest per table.
  QMap<QString, QByteArray> digests() {
    // A table takes part in the comparisons only if it is listed here. It needs a codigo column to
    // sort by and at least one row after a small fill.
    static const QStringList tables = {
        "cidade",     "empresa",          "config",          "usuarios",      "vendedores",
        "pessoa",     "produto",          "forma_pagamento", "vendas_master", "vendas_detalhe",
        "vendas_fpg", "nfce_master",      "nfe_master",      "nfe_detalhe",   "caixa",
        "contas",     "contas_movimento", "creceber",        "cpagar",        "pessoa_conta"};
    QMap<QString, QByteArray> result;
    for (const QString &table : tables) {
      QCryptographicHash hash(QCryptographicHash::Sha256);
      QSqlQuery q(db_);
      q.setForwardOnly(true);
      // Without the order the engine could return equal rows in a different sequence, and the
      // digests would differ.
      EXPECT_TRUE(q.exec(QStringLiteral("select * from %1 order by codigo").arg(table)));
      const int columns = q.record().count();
      int rows = 0;
      while (q.next()) {
        ++rows;
        // The bar marks where a value ends: "ab" and "c" give "ab|c|" while "a" and "bc" give
        // "a|bc|". A null reads as an empty text here, so the two hash alike.
        for (int i = 0; i < columns; ++i)
          hash.addData((q.value(i).toString() + u'|').toUtf8());
      }
      // Two empty tables would have equal digests, so a comparison would pass without having
      // compared anything.
      EXPECT_GT(rows, 0) << table.toStdString();
      result.insert(table, hash.result());
    }
    return result;
  }

private:
  QString name_;
  QSqlDatabase db_;
};

// Two separate files are filled with the same arguments, so a value drawn from an unseeded random
// source or from the time of the run would show as a differing digest. The check goes table by
// table, and a failure names the table.
TEST(SampleData, SameDayGivesTheSameRows) {
  QTemporaryDir folder;
  const QString first = createAndFill(folder, QStringLiteral("a.fdb"), kToday);
  const QString second = createAndFill(folder, QStringLiteral("b.fdb"), kToday);
  Opened a(first);
  Opened b(second);
  const auto digestsA = a.digests();
  const auto digestsB = b.digests();
  for (auto it = digestsA.cbegin(); it != digestsA.cend(); ++it)
    EXPECT_EQ(it.value().toHex(), digestsB.value(it.key()).toHex()) << it.key().toStdString();
}

// The benchmarks' shops are made for a day of their own: the same rows in January as in June,
// and the same as the generator makes when that day is its clock's today.
TEST(SampleData, AGivenDayGivesTheSameRowsWhateverTheClock) {
  if (!test::PreloadedClock::installed())
    PONTELO_MISSING_SERVICE("libfaketime is not installed (scripts/install-deps.sh)");
  QTemporaryDir folder;
  // The first shop is given the day while its clock stands in January 2027; the second is given no
  // day and has to take it from a clock set to that evening.
  const QString inJanuary = createAndFill(folder, QStringLiteral("a.fdb"), kToday,
                                          test::StartingAt{"2027-01-04 09:00:00"});
  const QString onTheDay = createAndFill(folder, QStringLiteral("b.fdb"), QString(),
                                         test::StartingAt{"2025-06-15 22:30:00"});
  Opened a(inJanuary);
  Opened b(onTheDay);
  // Equal digests alone could also mean that both shops were dated wrongly in the same way, so the
  // latest sale is pinned to the expected day first.
  EXPECT_EQ(a.text(QStringLiteral("select max(data_emissao) from vendas_master")),
            QStringLiteral("2025-06-15"));
  const auto digestsA = a.digests();
  const auto digestsB = b.digests();
  for (auto it = digestsA.cbegin(); it != digestsA.cend(); ++it)
    EXPECT_EQ(it.value().toHex(), digestsB.value(it.key()).toHex()) << it.key().toStdString();
}

// A process under the faked clock shares nothing through /dev/shm: one killed there leaves no
// file behind, which a later process given the same pid would meet and die of.
TEST(PreloadedClock, AKilledProcessLeavesNoFileForALaterOne) {
  if (!test::PreloadedClock::installed())
    PONTELO_MISSING_SERVICE("libfaketime is not installed (scripts/install-deps.sh)");
  const test::PreloadedClock clock(test::StartingAt{QStringLiteral("2027-01-04 09:00:00")});
  QProcess killed;
  // The shell prints the date, then kills itself: $$ is its own process id, the same one QProcess
  // reports. SIGKILL cannot be caught, so no clean-up code gets to run in the shell.
  killed.start(QStringLiteral("bash"),
               {QStringLiteral("-c"), QStringLiteral("date +%F; kill -KILL $$")});
  ASSERT_TRUE(killed.waitForStarted());
  // Read while the process still counts as running, since QProcess reports 0 once it has seen the
  // end.
  const qint64 pid = killed.processId();
  ASSERT_TRUE(killed.waitForFinished(10000));
  // Shows that the faked clock was really in force; otherwise the missing file below would prove
  // nothing.
  EXPECT_EQ(killed.readAllStandardOutput().trimmed(), "2027-01-04");
  EXPECT_EQ(killed.exitStatus(), QProcess::CrashExit);
  EXPECT_FALSE(QFile::exists(QStringLiteral("/dev/shm/sem.faketime_sem_%1").arg(pid)));
}

// What the demo, the tests and the benchmarks rely on in a small fill made on 15 June 2025.
TEST(SampleData, SmallShopIsDatedFromToday) {
  QTemporaryDir folder;
  Opened shop(createAndFill(folder, QStringLiteral("shop.fdb"), kToday));
  // One row per promise: a label, a query that yields a single value, and that value as text.
  struct Check {
    const char *what;
    const char *sql;
    const char *expected;
  };
  // Rules that must hold for all rows count the offenders and expect 0; ranges are turned into S
  // or N. Where a sum is compared, coalesce makes a sale without lines or payments count as 0
  // instead of null, which would never differ and so hide it. A cancelled sale adds up all its
  // lines, others just those in situation F. Where a minimum of 0 and a maximum of 1 are asked
  // for, both kinds of row must be present. "1/1" reads as one row in total and one row matching.
  const Check checks[] = {
      {"sales only from 1 January to today",
       "select count(*) from vendas_master where data_emissao not between '2025-01-01' and "
       "'2025-06-15'",
       "0"},
      {"hundreds of sales in the year",
       "select iif(count(*) between 200 and 999, 'S', 'N') from vendas_master", "S"},
      {"today has sales",
       "select iif(count(*) >= 10, 'S', 'N') from vendas_master"
       " where data_emissao = '2025-06-15'",
       "S"},
      {"completed and cancelled sales",
       "select count(distinct situacao) from vendas_master where situacao in ('F', 'C')", "2"},
      {"a sale's total is the sum of its lines that were not taken back",
       "select count(*) from vendas_master vm where vm.total <> (select coalesce(sum(vd.total), 0)"
       " from vendas_detalhe vd where vd.fkvenda = vm.codigo"
       " and (vd.situacao = 'F' or vm.situacao = 'C'))",
       "0"},
      {"payments add up to the sale",
       "select count(*) from vendas_master vm where vm.total <> (select coalesce(sum(f.total), 0)"
       " from vendas_fpg f where f.vendas_master = vm.codigo)",
       "0"},
      {"every line names a product",
       "select count(*) from vendas_detalhe vd where not exists (select 1 from produto p"
       " where p.codigo = vd.id_produto)",
       "0"},
      {"two registers opened today, each with its opening movement",
       "select count(*) from contas c join contas_movimento cm on cm.lote = c.lote"
       " and cm.historico = 'ABERTURA DE CAIXA' where c.tipo = 'S' and c.situacao = 'A'"
       " and c.data_abertura = '2025-06-15'",
       "2"},
      {"the first open register is joão's",
       "select u.login from contas c join usuarios u on u.codigo = c.id_usuario"
       " where c.codigo = 1",
       "joão"},
      {"today's sales are taken on the open registers",
       "select count(*) from vendas_master vm where vm.data_emissao = '2025-06-15' and not exists"
       " (select 1 from contas c where c.codigo = vm.fk_caixa and c.lote = vm.lote"
       " and c.situacao = 'A')",
       "0"},
      {"an accented product", "select count(*) from produto where descricao = 'PÃO FRANCÊS'", "1"},
      {"kitchen products short of stock",
       "select iif(count(*) > 0, 'S', 'N') from produto where ativo = 'S' and restautante = 'S'"
       " and qtd_atual <= qtd_min",
       "S"},
      {"one config row, every value empty",
       "select count(*) || '/' || sum(iif(servidor_app = '' and usuario_app = ''"
       " and senha_app = '' and database_app = '', 1, 0)) from config",
       "1/1"},
      {"one company with its city",
       "select count(*) || '/' || max(cid.uf) from empresa emp join cidade cid"
       " on cid.codigo = emp.id_cidade",
       "1/SP"},
      {"NF-e in every status",
       "select count(distinct situacao) from nfe_master where situacao in ('T', 'C', 'O', '2',"
       " '3')",
       "5"},
      {"an authorised NF-e today",
       "select iif(count(*) > 0, 'S', 'N') from nfe_master where situacao = '2'"
       " and data_emissao = '2025-06-15'",
       "S"},
      {"NFC-e sent, cancelled and in contingency",
       "select count(distinct situacao) from nfce_master where situacao in ('T', 'C', 'O')", "3"},
      {"receivables around this month, received and not",
       "select iif(min(iif(data_recebimento is null, 0, 1)) = 0 and"
       " max(iif(data_recebimento is null, 0, 1)) = 1, 'S', 'N') from creceber"
       " where dtvencimento between '2025-05-01' and '2025-07-31'",
       "S"},
      {"payables around this month, paid and not",
       "select iif(min(iif(data_pagamento is null, 0, 1)) = 0 and"
       " max(iif(data_pagamento is null, 0, 1)) = 1, 'S', 'N') from cpagar"
       " where dtvencimento between '2025-05-01' and '2025-07-31'",
       "S"},
      {"nothing received or paid after today",
       "select (select count(*) from creceber where data_recebimento > '2025-06-15') +"
       " (select count(*) from cpagar where data_pagamento > '2025-06-15') from rdb$database",
       "0"},
      {"ledger entries of this month",
       "select iif(count(*) > 0, 'S', 'N') from pessoa_conta"
       " where data_vencimento between '2025-06-01' and '2025-06-30'",
       "S"},
      {"cash book entries this month and none after today",
       "select iif(sum(iif(emissao >= '2025-06-01', 1, 0)) > 0 and"
       " max(emissao) <= '2025-06-15', 'S', 'N') from caixa",
       "S"},
      {"active customers and suppliers",
       "select iif(sum(iif(ativo = 'S' and cli = 'S', 1, 0)) > 0 and"
       " sum(iif(ativo = 'S' and forn = 'S', 1, 0)) > 0, 'S', 'N') from pessoa",
       "S"},
  };
  for (const Check &c : checks) {
    // The label goes into the failure message, since the checks share one line of code.
    SCOPED_TRACE(c.what);
    // The queries and expected values contain accented letters, so both are decoded as UTF-8.
    EXPECT_EQ(shop.text(QString::fromUtf8(c.sql)), QString::fromUtf8(c.expected));
  }
}

// Runs the generator itself instead of going through the script, so that a test can pass its
// options, such as the number of years, directly.
ScriptRun generator(const QStringList &arguments) {
  QProcess gendata;
  gendata.setProcessChannelMode(QProcess::MergedChannels);
  gendata.start(QStringLiteral(PONTELO_BUILD_DIR "/tools/gendata/pontelo-gendata"), arguments);
  gendata.waitForFinished(-1);
  return ScriptRun{gendata.exitStatus() == QProcess::NormalExit ? gendata.exitCode() : -1,
                   QString::fromUtf8(gendata.readAll())};
}

// Several years of history at the yearly rate of one: the benchmarks' growing shops.
TEST(SampleData, YearsOfHistoryKeepTheYearlyRate) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("shop.fdb"));
  ASSERT_EQ(localDb({QStringLiteral("create"), path}).exitCode, 0);
  // Zero, eleven and a word must each be refused with the message about years. They name the same
  // database that is filled next, so that fill also shows the refusals left it usable.
  for (const char *wrong : {"0", "11", "três"}) {
    const ScriptRun refused = generator(
        {QStringLiteral("--database"), path, QStringLiteral("--years"), QString::fromUtf8(wrong)});
    EXPECT_NE(refused.exitCode, 0) << wrong;
    EXPECT_TRUE(refused.output.contains(QStringLiteral("Anos inválidos")))
        << refused.output.toStdString();
  }
  // Three years ending on 15 June 2025 are the calendar years 2023 and 2024 and the begun 2025, so
  // the history starts on 1 January 2023.
  const ScriptRun filled = generator({QStringLiteral("--database"), path, QStringLiteral("--today"),
                                      kToday, QStringLiteral("--years"), QStringLiteral("3")});
  ASSERT_EQ(filled.exitCode, 0) << filled.output.toStdString();

  Opened shop(path);
  EXPECT_EQ(shop.text(QStringLiteral("select count(*) from vendas_master where data_emissao < "
                                     "'2023-01-01' or data_emissao > '2025-06-15'")),
            QStringLiteral("0"));
  // Just the two complete years are measured; 2025 stops in June, and the first query has already
  // bounded it.
  for (const char *year : {"2023", "2024"}) {
    SCOPED_TRACE(year);
    const QString from = QString::fromUtf8(year) + QStringLiteral("-01-01");
    const QString to = QString::fromUtf8(year) + QStringLiteral("-12-31");
    // The same bounds as for the single year of the small shop: more history must add years, not
    // thin out or crowd the sales within one.
    EXPECT_EQ(shop.text(QStringLiteral("select iif(count(*) between 200 and 999, 'S', 'N') from "
                                       "vendas_master where data_emissao between '%1' and '%2'")
                            .arg(from, to)),
              QStringLiteral("S"));
    EXPECT_EQ(shop.text(QStringLiteral("select iif(count(*) > 0, 'S', 'N') from nfe_master where "
                                       "data_emissao between '%1' and '%2'")
                            .arg(from, to)),
              QStringLiteral("S"));
  }
}

TEST(SampleData, NeverOverwritesOrRefills) {
  QTemporaryDir folder;
  const QString path = createAndFill(folder, QStringLiteral("shop.fdb"), kToday);
  // The temporary connection ends with this statement, so the file is closed again before the
  // script is run on it.
  const auto before = Opened(path).digests();

  const ScriptRun recreated = localDb({QStringLiteral("create"), path});
  // The exit code and the message are both checked, so that a failure for some other reason does
  // not pass as the refusal.
  EXPECT_NE(recreated.exitCode, 0);
  EXPECT_TRUE(recreated.output.contains(QStringLiteral("already exists")))
      << recreated.output.toStdString();
  const ScriptRun refilled =
      localDb({QStringLiteral("fill"), path, QStringLiteral("small"), kToday});
  EXPECT_NE(refilled.exitCode, 0);
  EXPECT_TRUE(refilled.output.contains(QStringLiteral("já tem dados")))
      << refilled.output.toStdString();

  // Compares table names and digests together: neither refused run may have changed a row in the
  // listed tables.
  EXPECT_EQ(Opened(path).digests(), before);
}

} // namespace
} // namespace pontelo
